#pragma once
// Builders for icon groups and bitmap entries that the tests feed to the icon loader.
#include <array>
#include <cstdint>
#include <vector>

namespace icon_fixtures {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& out, std::uint32_t v) {
  out.push_back(v & 0xff);
  out.push_back((v >> 8) & 0xff);
}
inline void put32(Bytes& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

// A bitmap entry. `pixels` run top to bottom: palette indices for 4 and 8 bits, else
// 0xAARRGGBB (24-bit entries drop the alpha). `mask` runs top to bottom, 1 = transparent;
// an empty mask leaves the mask rows out entirely.
struct Dib {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t bit_count = 32;
  std::vector<std::uint32_t> palette = {};  // 0x00RRGGBB
  std::vector<std::uint32_t> pixels = {};
  std::vector<std::uint8_t> mask = {};
  bool declare_palette_size = true;  // else the header says 0: all 2^bit_count colours
};

inline Bytes encode(const Dib& dib) {
  Bytes out;
  put32(out, 40);
  put32(out, dib.width);
  put32(out, dib.height * 2);
  put16(out, 1);
  put16(out, dib.bit_count);
  for (int i = 0; i < 4; ++i) put32(out, 0);  // compression, image size, resolution
  put32(out, dib.declare_palette_size ? std::uint32_t(dib.palette.size()) : 0);
  put32(out, 0);
  for (std::uint32_t rgb : dib.palette) put32(out, rgb);
  const auto pad = [&out] {
    while (out.size() % 4 != 0) out.push_back(0);
  };
  for (std::uint32_t row = dib.height; row-- > 0;) {  // bottom row first
    std::uint32_t bits = 0, filled = 0;
    for (std::uint32_t x = 0; x < dib.width; ++x) {
      const std::uint32_t v = dib.pixels[row * dib.width + x];
      if (dib.bit_count == 32) {
        put32(out, v);
      } else if (dib.bit_count == 24) {
        out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16)});
      } else {
        bits = (bits << dib.bit_count) | v;
        filled += dib.bit_count;
        if (filled == 8) {
          out.push_back(std::uint8_t(bits));
          bits = filled = 0;
        }
      }
    }
    if (filled != 0) out.push_back(std::uint8_t(bits << (8 - filled)));
    pad();
  }
  if (dib.mask.empty()) return out;
  for (std::uint32_t row = dib.height; row-- > 0;) {
    std::uint8_t byte = 0;
    for (std::uint32_t x = 0; x < dib.width; ++x) {
      byte |= std::uint8_t((dib.mask[row * dib.width + x] & 1) << (7 - x % 8));
      if (x % 8 == 7 || x + 1 == dib.width) {
        out.push_back(byte);
        byte = 0;
      }
    }
    pad();
  }
  return out;
}

struct Entry {
  std::uint32_t width;  // 256 is written as 0
  std::uint32_t height;
  std::uint16_t bit_count;
  Bytes image;
};

// An .ico file: the directory, then the images in order.
inline Bytes group(const std::vector<Entry>& entries) {
  Bytes out;
  put16(out, 0);
  put16(out, 1);
  put16(out, std::uint32_t(entries.size()));
  std::uint32_t offset = 6 + 16 * std::uint32_t(entries.size());
  for (const Entry& e : entries) {
    out.push_back(std::uint8_t(e.width & 0xff));
    out.push_back(std::uint8_t(e.height & 0xff));
    out.push_back(0);  // palette size
    out.push_back(0);
    put16(out, 1);  // planes
    put16(out, e.bit_count);
    put32(out, std::uint32_t(e.image.size()));
    put32(out, offset);
    offset += std::uint32_t(e.image.size());
  }
  for (const Entry& e : entries) out.insert(out.end(), e.image.begin(), e.image.end());
  return out;
}

}  // namespace icon_fixtures
