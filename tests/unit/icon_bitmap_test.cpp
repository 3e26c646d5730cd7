// Bitmap entries of an icon group: colours, row order, palettes and transparency from the
// alpha bytes or, where there are none, from the mask.
#include <gtest/gtest.h>

#include "icon_support/icon_fixtures.hpp"
#include "ui_shell/icon_group.hpp"

namespace {

using icon_fixtures::Bytes;
using icon_fixtures::Dib;

// RGBA bytes of a pixel list given as 0xRRGGBBAA, top row first.
Bytes rgba(std::initializer_list<std::uint32_t> pixels) {
  Bytes out;
  for (std::uint32_t p : pixels) {
    out.insert(out.end(), {std::uint8_t(p >> 24), std::uint8_t(p >> 16), std::uint8_t(p >> 8),
                           std::uint8_t(p)});
  }
  return out;
}

ui_shell::IconImage decode_ok(const Dib& dib) {
  auto image = ui_shell::decode_icon_image(icon_fixtures::encode(dib));
  EXPECT_TRUE(image) << image.error().message;
  return image ? image.value() : ui_shell::IconImage{};
}

// 3 x 2 pixels: the odd width makes every depth pad its rows, the two rows show the order.
TEST(IconBitmap, ThirtyTwoBitKeepsItsOwnAlphaAndIgnoresTheMask) {
  const Dib dib{.width = 3,
                .height = 2,
                .bit_count = 32,
                .pixels = {0xff102030, 0x80405060, 0x00708090,  //
                           0x01a0b0c0, 0xffd0e0f0, 0x7f000000},
                .mask = {1, 1, 1, 0, 0, 0}};
  const ui_shell::IconImage image = decode_ok(dib);
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  EXPECT_EQ(image.pixels, rgba({0x102030ff, 0x40506080, 0x70809000,  //
                                0xa0b0c001, 0xd0e0f0ff, 0x0000007f}));
}

TEST(IconBitmap, AllZeroAlphaTakesTransparencyFromTheMask) {
  const Dib dib{.width = 3,
                .height = 2,
                .bit_count = 32,
                .pixels = {0x00102030, 0x00405060, 0x00708090,  //
                           0x00a0b0c0, 0x00d0e0f0, 0x00000000},
                .mask = {0, 1, 0,  //
                         1, 0, 1}};
  EXPECT_EQ(decode_ok(dib).pixels, rgba({0x102030ff, 0x40506000, 0x708090ff,  //
                                         0xa0b0c000, 0xd0e0f0ff, 0x00000000}));
}

TEST(IconBitmap, LowerDepthsUseTheMaskForTransparency) {
  const std::vector<std::uint32_t> palette = {0x000000, 0xff0000, 0x00ff00, 0x0000ff};
  const std::vector<std::uint8_t> mask = {0, 0, 1, 1, 0, 0};
  const Bytes expected = rgba({0x0000ffff, 0xff0000ff, 0x00ff0000,  //
                               0x00000000, 0x00ff00ff, 0x0000ffff});
  const struct {
    const char* name;
    Dib dib;
  } cases[] = {
      {"24-bit",
       {3, 2, 24, {}, {0x0000ff, 0xff0000, 0x00ff00, 0x000000, 0x00ff00, 0x0000ff}, mask}},
      {"8-bit", {3, 2, 8, palette, {3, 1, 2, 0, 2, 3}, mask}},
      {"4-bit", {3, 2, 4, palette, {3, 1, 2, 0, 2, 3}, mask}},
      {"8-bit, palette size left to the depth",
       {3, 2, 8, std::vector<std::uint32_t>(256, 0x0000ff), {}, mask, false}},
  };
  for (auto c : cases) {
    if (c.dib.pixels.empty()) {
      // Indices near the top of a full 256-entry palette.
      c.dib.palette[255] = 0xff0000;
      c.dib.palette[254] = 0x00ff00;
      c.dib.palette[0] = 0x000000;
      c.dib.pixels = {253, 255, 254, 0, 254, 253};
    }
    EXPECT_EQ(decode_ok(c.dib).pixels, expected) << c.name;
  }
}

TEST(IconBitmap, WideRowsCarryTheirMaskBitsAcrossBytes) {
  // 10 pixels: the mask row spans two bytes; only pixel 9 is transparent.
  Dib dib{.width = 10, .height = 1, .bit_count = 24};
  dib.pixels.assign(10, 0x336699);
  dib.mask = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  const ui_shell::IconImage image = decode_ok(dib);
  for (std::uint32_t x = 0; x < 10; ++x) {
    EXPECT_EQ(image.pixels[x * 4 + 3], x == 9 ? 0 : 255) << "pixel " << x;
    EXPECT_EQ(image.pixels[x * 4], 0x33) << "pixel " << x;
  }
}

TEST(IconBitmap, RefusesWhatItCannotShow) {
  const Dib two_by_two{
      .width = 2, .height = 2, .bit_count = 32, .pixels = {0, 0, 0, 0}, .mask = {0, 0, 0, 0}};
  const Bytes good = icon_fixtures::encode(two_by_two);
  const auto changed = [&good](std::size_t at, std::uint8_t value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  Dib without_mask = two_by_two;
  without_mask.mask.clear();
  Dib bad_index{
      .width = 1, .height = 1, .bit_count = 8, .palette = {0x112233}, .pixels = {1}, .mask = {0}};

  const struct {
    const char* name;
    Bytes bytes;
    const char* error;
  } cases[] = {
      {"monochrome", changed(14, 1), "monochrome icons are not supported"},
      {"16-bit", changed(14, 16), "16-bit colour is not supported"},
      {"compressed", changed(16, 3), "compressed"},
      {"two planes", changed(12, 2), "compressed or planar"},
      {"odd height", changed(8, 3), "no icon size"},
      {"zero width", changed(4, 0), "no icon size"},
      {"negative height", changed(11, 0xff), "no icon size"},
      {"huge width", changed(6, 0x10), "no icon size"},
      {"unknown header", changed(0, 12), "unknown header"},
      {"header only", Bytes(good.begin(), good.begin() + 40), "colour rows cut short"},
      {"cut inside the header", Bytes(good.begin(), good.begin() + 39), "shorter than its header"},
      {"mask needed but missing", icon_fixtures::encode(without_mask), "mask rows cut short"},
      {"index past the palette", icon_fixtures::encode(bad_index), "outside the palette"},
  };
  for (const auto& c : cases) {
    auto image = ui_shell::decode_icon_image(c.bytes);
    ASSERT_FALSE(image) << c.name;
    EXPECT_NE(image.error().message.find(c.error), std::string::npos)
        << c.name << ": " << image.error().message;
  }
}

}  // namespace
