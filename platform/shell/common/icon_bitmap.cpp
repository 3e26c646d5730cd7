// Classic bitmap images of an icon group: a BITMAPINFOHEADER, a palette for the paletted
// depths, the colour rows and then the 1-bit transparency mask, rows bottom to top, each
// row padded to 4 bytes. The header's height counts both the colour rows and the mask rows.
#include <algorithm>
#include <string>

#include "little_endian.hpp"
#include "ui_shell/icon_group.hpp"

namespace ui_shell {
namespace {

constexpr std::size_t info_header_size = 40;
constexpr std::uint32_t uncompressed = 0;  // BI_RGB

os::Error bitmap_error(const std::string& what) { return os::Error::other("icon bitmap: " + what); }

std::size_t row_stride(std::uint32_t width, std::uint32_t bit_count) {
  return (std::size_t{width} * bit_count + 31) / 32 * 4;
}

struct BitmapLayout {
  std::uint32_t width, height, bit_count;
  std::span<const std::uint8_t> palette;  // 4 bytes an entry: blue, green, red, unused
  std::span<const std::uint8_t> colour;   // height rows, bottom row first
  std::span<const std::uint8_t> mask;     // height rows, or empty when the data stops early
};

os::Result<BitmapLayout> read_layout(std::span<const std::uint8_t> dib) {
  if (dib.size() < info_header_size) return bitmap_error("shorter than its header");
  const std::uint32_t header_size = read_u32_le(dib, 0);
  const std::int32_t width = read_i32_le(dib, 4);
  const std::int32_t doubled_height = read_i32_le(dib, 8);
  const std::uint16_t planes = read_u16_le(dib, 12);
  const std::uint16_t bit_count = read_u16_le(dib, 14);
  const std::uint32_t compression = read_u32_le(dib, 16);
  const std::uint32_t colours_used = read_u32_le(dib, 32);

  if (header_size < info_header_size || header_size > dib.size()) {
    return bitmap_error("unknown header of " + std::to_string(header_size) + " bytes");
  }
  // The colour rows and the mask rows each take half of the height.
  if (width <= 0 || doubled_height <= 0 || doubled_height % 2 != 0 ||
      static_cast<std::uint32_t>(width) > max_icon_side ||
      static_cast<std::uint32_t>(doubled_height / 2) > max_icon_side) {
    return bitmap_error("size " + std::to_string(width) + " x " + std::to_string(doubled_height) +
                        " is no icon size");
  }
  if (planes != 1 || compression != uncompressed) return bitmap_error("compressed or planar");
  if (bit_count == 1) return bitmap_error("monochrome icons are not supported");
  if (bit_count != 4 && bit_count != 8 && bit_count != 24 && bit_count != 32) {
    return bitmap_error(std::to_string(bit_count) + "-bit colour is not supported");
  }

  // Paletted depths always carry a palette (all 2^n entries unless fewer are declared);
  // the direct depths may carry an unused one.
  const std::uint64_t palette_entries =
      colours_used != 0 ? colours_used : (bit_count <= 8 ? 1u << bit_count : 0);
  if (bit_count <= 8 && palette_entries > (1u << bit_count)) {
    return bitmap_error("palette larger than its depth allows");
  }
  const std::uint32_t w = static_cast<std::uint32_t>(width);
  const std::uint32_t h = static_cast<std::uint32_t>(doubled_height / 2);
  const std::uint64_t palette_end = header_size + palette_entries * 4;
  const std::uint64_t colour_end = palette_end + std::uint64_t{row_stride(w, bit_count)} * h;
  const std::uint64_t mask_end = colour_end + std::uint64_t{row_stride(w, 1)} * h;
  if (colour_end > dib.size()) return bitmap_error("colour rows cut short");

  return BitmapLayout{
      .width = w,
      .height = h,
      .bit_count = bit_count,
      .palette = dib.subspan(header_size, static_cast<std::size_t>(palette_end - header_size)),
      .colour = dib.subspan(static_cast<std::size_t>(palette_end),
                            static_cast<std::size_t>(colour_end - palette_end)),
      .mask = mask_end <= dib.size() ? dib.subspan(static_cast<std::size_t>(colour_end),
                                                   static_cast<std::size_t>(mask_end - colour_end))
                                     : std::span<const std::uint8_t>{},
  };
}

// Writes the colour rows top to bottom as RGBA; alpha is the bitmap's own for 32-bit
// images and 0 otherwise.
os::Status read_colours(const BitmapLayout& bmp, std::vector<std::uint8_t>& out) {
  const std::size_t stride = row_stride(bmp.width, bmp.bit_count);
  const std::size_t palette_entries = bmp.palette.size() / 4;
  for (std::uint32_t y = 0; y < bmp.height; ++y) {
    const auto row = bmp.colour.subspan((bmp.height - 1 - y) * stride, stride);
    std::uint8_t* px = out.data() + std::size_t{y} * bmp.width * 4;
    for (std::uint32_t x = 0; x < bmp.width; ++x, px += 4) {
      const std::uint8_t* bgra;
      std::uint8_t alpha = 0;
      if (bmp.bit_count == 32) {
        bgra = &row[x * 4];
        alpha = bgra[3];
      } else if (bmp.bit_count == 24) {
        bgra = &row[x * 3];
      } else {
        const std::size_t per_byte = 8 / bmp.bit_count;
        const std::size_t shift = (per_byte - 1 - x % per_byte) * bmp.bit_count;
        const std::size_t index = (row[x / per_byte] >> shift) & ((1u << bmp.bit_count) - 1);
        if (index >= palette_entries) return bitmap_error("colour index outside the palette");
        bgra = &bmp.palette[index * 4];
      }
      px[0] = bgra[2];
      px[1] = bgra[1];
      px[2] = bgra[0];
      px[3] = alpha;
    }
  }
  return os::success();
}

// Opaque where the mask bit is 0, transparent where it is 1.
void apply_mask(const BitmapLayout& bmp, std::vector<std::uint8_t>& out) {
  const std::size_t stride = row_stride(bmp.width, 1);
  for (std::uint32_t y = 0; y < bmp.height; ++y) {
    const auto row = bmp.mask.subspan((bmp.height - 1 - y) * stride, stride);
    std::uint8_t* px = out.data() + std::size_t{y} * bmp.width * 4;
    for (std::uint32_t x = 0; x < bmp.width; ++x, px += 4) {
      const bool transparent = (row[x / 8] >> (7 - x % 8)) & 1;
      px[3] = transparent ? 0 : 255;
    }
  }
}

}  // namespace

os::Result<IconImage> decode_icon_bitmap(std::span<const std::uint8_t> dib) {
  auto layout = read_layout(dib);
  if (!layout) return layout.error();
  const BitmapLayout& bmp = layout.value();

  IconImage image{std::vector<std::uint8_t>(std::size_t{bmp.width} * bmp.height * 4), bmp.width,
                  bmp.height};
  if (auto read = read_colours(bmp, image.pixels); !read) return read.error();

  // A bitmap without any alpha (every lower depth, and 32-bit images whose alpha bytes
  // are all 0) takes its transparency from the mask.
  bool has_alpha = false;
  for (std::size_t i = 3; i < image.pixels.size() && !has_alpha; i += 4) {
    has_alpha = image.pixels[i] != 0;
  }
  if (!has_alpha) {
    if (bmp.mask.empty()) return bitmap_error("mask rows cut short");
    apply_mask(bmp, image.pixels);
  }
  return image;
}

}  // namespace ui_shell
