#include "ui_shell/icon_group.hpp"

#include <algorithm>
#include <string>
#include <tuple>

#include "little_endian.hpp"

namespace ui_shell {
namespace {

constexpr std::size_t directory_header_size = 6;
constexpr std::size_t directory_entry_size = 16;
constexpr std::uint16_t icon_resource_type = 1;  // 2 would be a cursor group

os::Error group_error(const std::string& what) { return os::Error::other("icon group: " + what); }

// A directory stores 256 as 0: the field is one byte.
std::uint32_t directory_side(std::uint8_t stored) { return stored == 0 ? 256 : stored; }

std::uint64_t area(const IconGroupEntry& entry) {
  return std::uint64_t{entry.width} * entry.height;
}

}  // namespace

std::uint32_t standard_icon_side(int reported) {
  return reported <= 0 ? default_icon_side : static_cast<std::uint32_t>(reported);
}

os::Result<std::vector<IconGroupEntry>> parse_icon_group(std::span<const std::uint8_t> group) {
  if (group.size() < directory_header_size) return group_error("shorter than its header");
  if (read_u16_le(group, 0) != 0 || read_u16_le(group, 2) != icon_resource_type) {
    return group_error("not an icon directory");
  }
  const std::size_t count = read_u16_le(group, 4);
  if (count == 0) return group_error("holds no image");
  if (group.size() < directory_header_size + count * directory_entry_size) {
    return group_error("directory cut short");
  }

  std::vector<IconGroupEntry> entries;
  entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = directory_header_size + i * directory_entry_size;
    const std::uint64_t size = read_u32_le(group, at + 8);
    const std::uint64_t offset = read_u32_le(group, at + 12);
    if (size == 0 || offset + size > group.size()) {
      return group_error("image " + std::to_string(i + 1) + " is empty or lies outside the group");
    }
    entries.push_back(IconGroupEntry{
        .width = directory_side(group[at]),
        .height = directory_side(group[at + 1]),
        .bit_count = read_u16_le(group, at + 6),
        .image = group.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size)),
    });
  }
  return entries;
}

std::size_t choose_icon_entry(std::span<const IconGroupEntry> entries, std::uint32_t width,
                              std::uint32_t height) {
  // Ranks: 0 exact size, 1 larger in both directions (closest first), 2 anything else
  // (largest first). Lower tuples win; deeper colour and then directory order break ties.
  const auto rank = [&](const IconGroupEntry& e) {
    const int kind = (e.width == width && e.height == height)   ? 0
                     : (e.width >= width && e.height >= height) ? 1
                                                                : 2;
    const std::int64_t size_order =
        kind == 1 ? static_cast<std::int64_t>(area(e)) : -static_cast<std::int64_t>(area(e));
    return std::tuple(kind, kind == 0 ? 0 : size_order, -int{e.bit_count});
  };
  std::size_t best = 0;
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (rank(entries[i]) < rank(entries[best])) best = i;
  }
  return best;
}

os::Result<IconImage> decode_icon_image(std::span<const std::uint8_t> image) {
  static constexpr std::uint8_t png_signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (image.size() >= sizeof png_signature &&
      std::equal(std::begin(png_signature), std::end(png_signature), image.begin())) {
    return decode_png_image(image);
  }
  return decode_icon_bitmap(image);
}

os::Result<IconImage> icon_from_group(std::span<const std::uint8_t> group, std::uint32_t width,
                                      std::uint32_t height) {
  auto entries = parse_icon_group(group);
  if (!entries) return entries.error();
  const IconGroupEntry& entry = entries.value()[choose_icon_entry(entries.value(), width, height)];
  auto image = decode_icon_image(entry.image);
  if (!image) return image.error();
  if (image.value().width == width && image.value().height == height) return image;
  return scale_icon_image(image.value(), width, height);
}

}  // namespace ui_shell
