// The icon group's directory, the choice of an entry for a wanted size, and the standard
// icon size.
#include "ui_shell/icon_group.hpp"

#include <gtest/gtest.h>

#include "icon_support/icon_fixtures.hpp"

namespace {

using icon_fixtures::Bytes;
using ui_shell::IconGroupEntry;

TEST(IconStandardSide, NothingOrNonsenseReportedBecomes32) {
  const struct {
    int reported;
    std::uint32_t side;
  } cases[] = {{-2147483647 - 1, 32}, {-1, 32}, {0, 32}, {1, 1}, {32, 32}, {48, 48}};
  for (const auto& c : cases) {
    EXPECT_EQ(ui_shell::standard_icon_side(c.reported), c.side) << "reported " << c.reported;
  }
}

TEST(IconGroupDirectory, ReadsEveryEntryWith256StoredAsZero) {
  const Bytes group = icon_fixtures::group(
      {{16, 16, 32, Bytes(5, 0xa1)}, {256, 256, 32, Bytes(7, 0xb2)}, {48, 24, 8, Bytes(1, 0xc3)}});
  auto entries = ui_shell::parse_icon_group(group);
  ASSERT_TRUE(entries) << entries.error().message;
  ASSERT_EQ(entries.value().size(), 3u);
  const struct {
    std::uint32_t width, height;
    std::uint16_t bits;
    Bytes image;
  } expected[] = {
      {16, 16, 32, Bytes(5, 0xa1)}, {256, 256, 32, Bytes(7, 0xb2)}, {48, 24, 8, Bytes(1, 0xc3)}};
  for (std::size_t i = 0; i < 3; ++i) {
    const IconGroupEntry& e = entries.value()[i];
    EXPECT_EQ(e.width, expected[i].width);
    EXPECT_EQ(e.height, expected[i].height);
    EXPECT_EQ(e.bit_count, expected[i].bits);
    EXPECT_EQ(Bytes(e.image.begin(), e.image.end()), expected[i].image);
  }
}

TEST(IconGroupDirectory, RefusesDamagedGroups) {
  const Bytes good = icon_fixtures::group({{16, 16, 32, Bytes(4, 1)}, {32, 32, 32, Bytes(4, 2)}});
  const auto changed = [&good](std::size_t at, std::uint8_t value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  const struct {
    const char* name;
    Bytes bytes;
    const char* error;
  } cases[] = {
      {"empty", {}, "shorter than its header"},
      {"header only", Bytes(good.begin(), good.begin() + 5), "shorter than its header"},
      {"cursor group", changed(2, 2), "not an icon directory"},
      {"reserved field set", changed(0, 1), "not an icon directory"},
      {"no image", changed(4, 0), "holds no image"},
      {"directory cut short", Bytes(good.begin(), good.begin() + 6 + 16 + 8), "cut short"},
      {"image past the end", changed(6 + 16 + 8, 200), "image 2 is empty or lies outside"},
      {"offset wraps around", changed(6 + 12 + 3, 0xff), "image 1 is empty or lies outside"},
      {"empty image", changed(6 + 8, 0), "image 1 is empty or lies outside"},
      {"last byte missing", Bytes(good.begin(), good.end() - 1),
       "image 2 is empty or lies outside"},
  };
  for (const auto& c : cases) {
    auto entries = ui_shell::parse_icon_group(c.bytes);
    ASSERT_FALSE(entries) << c.name;
    EXPECT_NE(entries.error().message.find(c.error), std::string::npos)
        << c.name << ": " << entries.error().message;
  }
}

IconGroupEntry entry(std::uint32_t w, std::uint32_t h, std::uint16_t bits = 32) {
  return IconGroupEntry{w, h, bits, {}};
}

TEST(IconEntryChoice, ExactElseNearestLargerElseLargest) {
  // The application's own group, in its own order.
  const std::vector<IconGroupEntry> ours = {entry(16, 16), entry(24, 24), entry(32, 32),
                                            entry(48, 48), entry(64, 64), entry(256, 256)};
  const struct {
    std::uint32_t width, height;
    std::size_t chosen;
  } cases[] = {
      {32, 32, 2},   {16, 16, 0},     {256, 256, 5},  // exact
      {20, 20, 1},   {40, 40, 3},     {1, 1, 0},      // the nearest larger one
      {100, 100, 5}, {65, 65, 5},                     // only one is larger
      {300, 300, 5}, {1024, 1024, 5},                 // none is larger: the largest
      {32, 16, 2},   {16, 40, 3},                     // not square: larger in both directions
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui_shell::choose_icon_entry(ours, c.width, c.height), c.chosen)
        << c.width << " x " << c.height;
  }
}

TEST(IconEntryChoice, DeeperColourThenEarlierEntryBreaksTies) {
  const std::vector<IconGroupEntry> entries = {
      entry(48, 48, 8), entry(32, 32, 4), entry(32, 32, 32), entry(48, 48, 32), entry(32, 32, 32)};
  EXPECT_EQ(ui_shell::choose_icon_entry(entries, 32, 32), 2u);
  EXPECT_EQ(ui_shell::choose_icon_entry(entries, 40, 40), 3u);
  EXPECT_EQ(ui_shell::choose_icon_entry(entries, 64, 64), 3u);
}

}  // namespace
