// The default window icon: the executable's application icon group at the system's standard
// icon size.
#include <windows.h>

#include <string_view>

#include "gdi_handles.hpp"
#include "icon_loader.hpp"
#include "ui_shell/icon.hpp"
#include "ui_shell/log.hpp"

namespace ui_shell {
namespace win32 {

int standard_icon_side(int reported) { return reported > 0 ? reported : 32; }

IconLoad load_icon_group(HMODULE module, int width, int height) {
  // Default flags: the system picks the group's image for this size and scales it to exactly
  // this size.
  const OwnedIcon icon(static_cast<HICON>(
      LoadImageW(module, MAKEINTRESOURCEW(application_icon_group), IMAGE_ICON, width, height, 0)));
  if (!icon) {
    return {std::nullopt,
            "the module has no application icon group, or its image cannot be "
            "loaded (error " +
                std::to_string(GetLastError()) + ")"};
  }
  return read_icon_pixels(icon.get(), width, height);
}

}  // namespace win32

namespace {

constexpr std::string_view image_log_target = "ui_shell::image";

}  // namespace

std::optional<IconImage> load_window_icon_from_resource() {
  const int width = win32::standard_icon_side(GetSystemMetrics(SM_CXICON));
  const int height = win32::standard_icon_side(GetSystemMetrics(SM_CYICON));
  const HMODULE module = GetModuleHandleW(nullptr);
  auto icon = module != nullptr ? win32::load_icon_group(module, width, height)
                                : win32::IconLoad{std::nullopt, "no module handle"};
  if (!icon.image) {
    if (log::enabled(log::Level::warn)) {
      log::write(log::Level::warn, image_log_target,
                 "failed to load the default window icon from the application icon resource: " +
                     icon.error);
    }
    return std::nullopt;
  }
  return std::move(icon.image);
}

}  // namespace ui_shell
