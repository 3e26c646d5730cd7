#include "webview_context.hpp"

#include <utility>

namespace ui_shell::win32 {

WebviewSetup webview_setup_from_context(const AppContext& context, std::string window_label,
                                        HWND parent, std::filesystem::path data_folder,
                                        std::string url) {
  WebviewSetup setup;
  setup.parent = parent;
  setup.data_folder = std::move(data_folder);
  setup.url = std::move(url);
  setup.serve_asset = [&context](std::string_view request) -> os::Result<AssetResponse> {
    if (!context.assets) return os::Error::other("asset not found: " + asset_request_path(request));
    return serve_asset_request(*context.assets, context.configuration, request);
  };
  setup.answer_command = [&context, label = std::move(window_label)](std::string_view command,
                                                                     const CommandOrigin& origin) {
    return dispatch_command(context.authority, CommandRequest{command, label, label, origin});
  };
  if (context.configuration.app.security.freeze_prototype) {
    setup.page_scripts.emplace_back("Object.freeze(Object.prototype)");
  }
  if (context.extra_page_scripts) {
    for (const std::string_view script : *context.extra_page_scripts) {
      setup.page_scripts.emplace_back(script);
    }
  }
  return setup;
}

}  // namespace ui_shell::win32
