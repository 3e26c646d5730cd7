// Resampling icons to the wanted size with an alpha-weighted box filter.
#include <gtest/gtest.h>

#include <array>

#include "ui_shell/icon_group.hpp"

namespace {

using ui_shell::IconImage;

IconImage solid(std::uint32_t w, std::uint32_t h, std::array<std::uint8_t, 4> px) {
  IconImage image{{}, w, h};
  for (std::uint32_t i = 0; i < w * h; ++i)
    image.pixels.insert(image.pixels.end(), px.begin(), px.end());
  return image;
}

std::array<std::uint8_t, 4> at(const IconImage& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = &image.pixels[(std::size_t{y} * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

TEST(IconScale, SameSizeIsUntouched) {
  IconImage image{{1, 2, 3, 4, 5, 6, 7, 8}, 2, 1};
  EXPECT_EQ(ui_shell::scale_icon_image(image, 2, 1).pixels, image.pixels);
}

TEST(IconScale, DeliversExactlyTheWantedSize) {
  const struct {
    std::uint32_t from_w, from_h, to_w, to_h;
  } cases[] = {{256, 256, 32, 32}, {48, 48, 40, 40}, {24, 24, 20, 20},
               {16, 16, 33, 33},   {32, 32, 32, 16}, {3, 7, 5, 2}};
  for (const auto& c : cases) {
    const IconImage scaled =
        ui_shell::scale_icon_image(solid(c.from_w, c.from_h, {10, 200, 30, 255}), c.to_w, c.to_h);
    EXPECT_EQ(scaled.width, c.to_w);
    EXPECT_EQ(scaled.height, c.to_h);
    ASSERT_EQ(scaled.pixels.size(), std::size_t{c.to_w} * c.to_h * 4);
    // A uniform picture stays uniform at any size.
    for (std::uint32_t y = 0; y < c.to_h; ++y) {
      for (std::uint32_t x = 0; x < c.to_w; ++x) {
        ASSERT_EQ(at(scaled, x, y), (std::array<std::uint8_t, 4>{10, 200, 30, 255}))
            << c.from_w << "x" << c.from_h << " -> " << c.to_w << "x" << c.to_h << " at " << x
            << "," << y;
      }
    }
  }
}

TEST(IconScale, HalvingAveragesEachTwoByTwoBlock) {
  // 4 x 2: a chequered black/white block and a red/blue block.
  IconImage image{{0,   0,   0,   255, 254, 254, 254, 255, 254, 0, 0, 255, 0, 0, 254, 255,  //
                   254, 254, 254, 255, 0,   0,   0,   255, 254, 0, 0, 255, 0, 0, 254, 255},
                  4,
                  2};
  const IconImage half = ui_shell::scale_icon_image(image, 2, 1);
  EXPECT_EQ(at(half, 0, 0), (std::array<std::uint8_t, 4>{127, 127, 127, 255}));
  EXPECT_EQ(at(half, 1, 0), (std::array<std::uint8_t, 4>{127, 0, 127, 255}));
}

TEST(IconScale, ThreeToTwoSharesTheMiddlePixel) {
  // Each new pixel covers one and a half old ones: 2/3 of its own and 1/3 of the middle.
  IconImage image{{0, 0, 0, 255, 90, 90, 90, 255, 255, 255, 255, 255}, 3, 1};
  const IconImage scaled = ui_shell::scale_icon_image(image, 2, 1);
  EXPECT_EQ(at(scaled, 0, 0), (std::array<std::uint8_t, 4>{30, 30, 30, 255}));
  EXPECT_EQ(at(scaled, 1, 0), (std::array<std::uint8_t, 4>{200, 200, 200, 255}));
}

TEST(IconScale, TransparentColourDoesNotBleedIntoTheEdge) {
  // An opaque red pixel next to a fully transparent green one: the average is half
  // covered and wholly red; a plain average would turn it brown.
  IconImage image{{255, 0, 0, 255, 0, 255, 0, 0}, 2, 1};
  EXPECT_EQ(at(ui_shell::scale_icon_image(image, 1, 1), 0, 0),
            (std::array<std::uint8_t, 4>{255, 0, 0, 128}));
  // Nothing but transparency leaves no colour behind.
  IconImage clear{{9, 9, 9, 0, 200, 1, 1, 0}, 2, 1};
  EXPECT_EQ(at(ui_shell::scale_icon_image(clear, 1, 1), 0, 0),
            (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

TEST(IconScale, EnlargingRepeatsPixelsAndBlendsOnlyAtSharedBorders) {
  // 2 -> 3: the middle new pixel straddles both old ones equally.
  IconImage image{{0, 0, 0, 255, 200, 100, 50, 255}, 2, 1};
  const IconImage scaled = ui_shell::scale_icon_image(image, 3, 1);
  EXPECT_EQ(at(scaled, 0, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
  EXPECT_EQ(at(scaled, 1, 0), (std::array<std::uint8_t, 4>{100, 50, 25, 255}));
  EXPECT_EQ(at(scaled, 2, 0), (std::array<std::uint8_t, 4>{200, 100, 50, 255}));
}

}  // namespace
