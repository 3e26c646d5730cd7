#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ui_shell {

// An RGBA image: rows top to bottom, 4 bytes a pixel (red, green, blue, alpha).
struct IconImage {
  std::vector<std::uint8_t> pixels;  // exactly width * height * 4 bytes
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The icon group that the application compiles into its executable (Linux executables have
// no resource section): the bytes of an .ico file. The application defines it; in an
// executable that defines none, the loader finds no group.
std::span<const std::uint8_t> embedded_icon_group();

// The executable's own default icon, at the platform's standard icon size; absent on
// any failure (the warning goes only to the shell's log, which is off). Each backend reads
// the group where its platform keeps it.
std::optional<IconImage> load_window_icon_from_resource();

}  // namespace ui_shell
