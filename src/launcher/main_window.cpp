#include "launcher/main_window.hpp"

#include "launcher/server_process.hpp"
#include "os/fatal.hpp"

namespace melvora_desktop {

std::string server_url_text(std::uint16_t port) {
  return "http://127.0.0.1:" + std::to_string(port) + "/";
}

ui_shell::Url server_url(std::uint16_t port) {
  return os::expect(ui_shell::parse_absolute_url(server_url_text(port)), "valid server URL");
}

void on_main_window_event(const ui_shell::App& app, const ui_shell::WindowEvent& event) {
  if (std::holds_alternative<ui_shell::WindowEvent::Destroyed>(event.kind)) {
    terminate_server_process(app.state<ServerProcess>());
  }
}

os::Status open_main_window(ui_shell::App& app, const ui_shell::Url& url) {
  auto window = ui_shell::WebviewWindowBuilder(app, main_window_label,
                                               ui_shell::WebviewUrl::external(url.text()))
                    .title(main_window_title)
                    .inner_size(main_window_inner_width, main_window_inner_height)
                    .min_inner_size(main_window_min_inner_width, main_window_min_inner_height)
                    .build();
  if (!window.ok()) return window.error();
  window.value().on_window_event([handle = app.handle()](const ui_shell::WindowEvent& event) {
    on_main_window_event(handle, event);
  });
  return os::success();
}

}  // namespace melvora_desktop
