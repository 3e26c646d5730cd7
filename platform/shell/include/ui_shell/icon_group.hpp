#pragma once
// Icon groups: the layout of an .ico file (a directory of images, each a PNG or a device-
// independent bitmap with its transparency mask), and how the shell picks one image of a
// group for a wanted size and delivers it at exactly that size.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "os/error.hpp"
#include "ui_shell/icon.hpp"

namespace ui_shell {

// The largest side of an image that the shell decodes from a group. Icons stop at 256; the
// margin keeps a damaged header from asking for gigabytes.
inline constexpr std::uint32_t max_icon_side = 1024;

// The side used where the platform reports no standard icon size.
inline constexpr std::uint32_t default_icon_side = 32;

// A reported side of 0 or less (nothing reported, or nonsense) becomes `default_icon_side`.
std::uint32_t standard_icon_side(int reported);

struct IconGroupEntry {
  std::uint32_t width = 0;  // as the directory states it; 256 is stored as 0 there
  std::uint32_t height = 0;
  std::uint16_t bit_count = 0;
  std::span<const std::uint8_t> image;  // the entry's bytes inside the group
};

// Reads the directory of a group. Every entry's bytes lie inside `group`.
os::Result<std::vector<IconGroupEntry>> parse_icon_group(std::span<const std::uint8_t> group);

// The entry to show at width × height: one of exactly that size, else the smallest one that
// is larger in both directions (to be scaled down), else the largest. Among entries of the
// same size the deepest colour wins, then the earlier one. `entries` must not be empty.
std::size_t choose_icon_entry(std::span<const IconGroupEntry> entries, std::uint32_t width,
                              std::uint32_t height);

// Decodes one entry's image, a PNG or a bitmap with its mask, to RGBA at its own size.
os::Result<IconImage> decode_icon_image(std::span<const std::uint8_t> image);
os::Result<IconImage> decode_png_image(std::span<const std::uint8_t> png);
os::Result<IconImage> decode_icon_bitmap(std::span<const std::uint8_t> dib);

// The image resampled to exactly width × height. Shrinking averages the area that each new
// pixel covers, weighting colours by their alpha so that transparent pixels do not bleed.
IconImage scale_icon_image(const IconImage& image, std::uint32_t width, std::uint32_t height);

// The group's image chosen for width × height, decoded and delivered at that size.
os::Result<IconImage> icon_from_group(std::span<const std::uint8_t> group, std::uint32_t width,
                                      std::uint32_t height);

// What the loader does with a group, or with none: the icon at width × height, or absent
// after a warning to the shell's log.
std::optional<IconImage> load_window_icon(std::optional<std::span<const std::uint8_t>> group,
                                          std::uint32_t width, std::uint32_t height);

}  // namespace ui_shell
