#pragma once
// The steps of the default window icon loader, apart so that they can be run on icons and
// modules other than the executable's own.
#include <windows.h>

#include <optional>
#include <string>

#include "ui_shell/icon.hpp"

namespace ui_shell::win32 {

// The icon group of the application icon.
inline constexpr WORD application_icon_group = 32512;

// An image, or the reason there is none.
struct IconLoad {
  std::optional<IconImage> image;
  std::string error;
};

// A side of the standard icon size as the system reports it; 0 or less becomes 32.
int standard_icon_side(int reported);

// The RGBA pixels of `icon` as a width × height image. An icon whose pixels are all fully
// transparent takes its transparency from its mask.
IconLoad read_icon_pixels(HICON icon, int width, int height);

// The application icon group of `module` at width × height, the system choosing the image.
IconLoad load_icon_group(HMODULE module, int width, int height);

}  // namespace ui_shell::win32
