// The default window icon loader, on the application's own icon group and on groups that
// stand in for damaged, missing or bitmap-based ones.
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "context/app_context.hpp"
#include "context/embedded_assets.hpp"
#include "icon_support/icon_fixtures.hpp"
#include "ui_shell/icon.hpp"
#include "ui_shell/icon_group.hpp"
#include "ui_shell/log.hpp"

namespace {

using icon_fixtures::Bytes;
using ui_shell::IconImage;

const std::string icons_dir = MELVORA_ICONS_DIR;

Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The source image as an independent decoder reads it: GdkPixbuf's PNG loader.
IconImage reference_png(std::uint32_t side) {
  const std::string path =
      icons_dir + "/" + std::to_string(side) + "x" + std::to_string(side) + ".png";
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
  if (!pixbuf) {
    ADD_FAILURE() << path << ": " << error->message;
    g_error_free(error);
    return {};
  }
  EXPECT_TRUE(gdk_pixbuf_get_has_alpha(pixbuf));
  EXPECT_EQ(gdk_pixbuf_get_n_channels(pixbuf), 4);
  IconImage image{{},
                  std::uint32_t(gdk_pixbuf_get_width(pixbuf)),
                  std::uint32_t(gdk_pixbuf_get_height(pixbuf))};
  const guint8* rows = gdk_pixbuf_read_pixels(pixbuf);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const guint8* row = rows + std::size_t{y} * gdk_pixbuf_get_rowstride(pixbuf);
    image.pixels.insert(image.pixels.end(), row, row + image.width * 4);
  }
  g_object_unref(pixbuf);
  return image;
}

// Everything this process writes to its standard output and error while it lives.
class OutputCapture {
 public:
  OutputCapture() {
    std::fflush(nullptr);
    file_ = std::tmpfile();
    saved_out_ = dup(STDOUT_FILENO);
    saved_err_ = dup(STDERR_FILENO);
    dup2(fileno(file_), STDOUT_FILENO);
    dup2(fileno(file_), STDERR_FILENO);
  }
  ~OutputCapture() { finish(); }

  std::string finish() {
    if (!file_) return text_;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    dup2(saved_out_, STDOUT_FILENO);
    dup2(saved_err_, STDERR_FILENO);
    close(saved_out_);
    close(saved_err_);
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) text_.push_back(char(c));
    std::fclose(file_);
    file_ = nullptr;
    return text_;
  }

 private:
  std::FILE* file_ = nullptr;
  int saved_out_ = -1, saved_err_ = -1;
  std::string text_;
};

TEST(IconLoader, TheExecutableCarriesTheCommittedGroup) {
  const std::span<const std::uint8_t> embedded = ui_shell::embedded_icon_group();
  EXPECT_EQ(Bytes(embedded.begin(), embedded.end()), read_file(icons_dir + "/icon.ico"));
}

TEST(IconLoader, StandardSizeGivesThe32PixelSourceImageSilently) {
  OutputCapture capture;
  const std::optional<IconImage> icon = ui_shell::load_window_icon_from_resource();
  EXPECT_EQ(capture.finish(), "");
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width, 32u);
  EXPECT_EQ(icon->height, 32u);
  ASSERT_EQ(icon->pixels.size(), 4096u);
  const IconImage source = reference_png(32);
  EXPECT_TRUE(icon->pixels == source.pixels) << "the icon differs from icons/32x32.png";
}

TEST(IconLoader, TheApplicationContextCarriesTheIconUnchanged) {
  OutputCapture capture;
  const melvora_desktop::AppContext context =
      melvora_desktop::build_app_context(melvora_desktop::embedded_asset_table());
  EXPECT_EQ(capture.finish(), "");
  ASSERT_TRUE(context.default_window_icon.has_value());
  EXPECT_EQ(context.default_window_icon->width, 32u);
  EXPECT_EQ(context.default_window_icon->height, 32u);
  EXPECT_TRUE(context.default_window_icon->pixels == reference_png(32).pixels);
}

TEST(IconLoader, OtherSizesPickTheRightEntryAndScaleIt) {
  const struct {
    std::uint32_t width, height, source_side;
  } cases[] = {
      {16, 16, 16},    {24, 24, 24}, {48, 48, 48}, {256, 256, 256},  // exact entries
      {20, 20, 24},    {40, 40, 48}, {50, 50, 64}, {128, 128, 256},  // nearest larger
      {300, 300, 256}, {32, 16, 32},                                 // largest; not square
  };
  for (const auto& c : cases) {
    const std::optional<IconImage> icon =
        ui_shell::load_window_icon(ui_shell::embedded_icon_group(), c.width, c.height);
    ASSERT_TRUE(icon.has_value()) << c.width;
    const IconImage expected =
        ui_shell::scale_icon_image(reference_png(c.source_side), c.width, c.height);
    EXPECT_EQ(icon->width, c.width);
    EXPECT_EQ(icon->height, c.height);
    EXPECT_TRUE(icon->pixels == expected.pixels)
        << c.width << " x " << c.height << " should come from the " << c.source_side
        << "-pixel image";
  }
}

// A 32 x 32 bitmap whose alpha bytes are all 0, with a mask that clears a frame of 4 pixels
// and the left half of row 10.
icon_fixtures::Dib masked_bitmap() {
  icon_fixtures::Dib dib{.width = 32, .height = 32, .bit_count = 32};
  for (std::uint32_t y = 0; y < 32; ++y) {
    for (std::uint32_t x = 0; x < 32; ++x) {
      dib.pixels.push_back((x * 8) << 16 | (y * 8) << 8 | 0x40);
      const bool frame = x < 4 || y < 4 || x >= 28 || y >= 28;
      dib.mask.push_back(frame || (y == 10 && x < 16));
    }
  }
  return dib;
}

TEST(IconLoader, BitmapEntryWithoutAlphaTakesTransparencyFromItsMask) {
  const Bytes group = icon_fixtures::group({{16, 16, 32, read_file(icons_dir + "/16x16.png")},
                                            {32, 32, 32, icon_fixtures::encode(masked_bitmap())}});
  const std::optional<IconImage> icon = ui_shell::load_window_icon(group, 32, 32);
  ASSERT_TRUE(icon.has_value());
  ASSERT_EQ(icon->pixels.size(), 4096u);
  const icon_fixtures::Dib dib = masked_bitmap();
  for (std::uint32_t i = 0; i < 32 * 32; ++i) {
    const std::uint8_t* px = &icon->pixels[i * 4];
    const std::array<std::uint8_t, 4> expected = {
        std::uint8_t(dib.pixels[i] >> 16), std::uint8_t(dib.pixels[i] >> 8),
        std::uint8_t(dib.pixels[i]), std::uint8_t(dib.mask[i] ? 0 : 255)};
    ASSERT_EQ((std::array<std::uint8_t, 4>{px[0], px[1], px[2], px[3]}), expected)
        << "pixel " << i % 32 << "," << i / 32;
  }
}

std::vector<std::string> logged;

void remember(const ui_shell::log::Record& record) {
  logged.push_back(std::string(record.target) + " " +
                   (record.level == ui_shell::log::Level::warn ? "warn" : "other") + " " +
                   std::string(record.message));
}

struct DamagedGroup {
  const char* name;
  std::optional<Bytes> group;  // absent: the executable carries none
  const char* error;
};

std::vector<DamagedGroup> damaged_groups() {
  const Bytes png16 = read_file(icons_dir + "/16x16.png");
  Bytes broken_png = png16;
  broken_png.resize(broken_png.size() / 2);
  Bytes bad_crc = png16;
  bad_crc[30] ^= 0xff;  // inside the header chunk
  icon_fixtures::Dib mono{.width = 8,
                          .height = 8,
                          .bit_count = 4,
                          .palette = {0, 0xffffff},
                          .pixels = std::vector<std::uint32_t>(64, 1),
                          .mask = std::vector<std::uint8_t>(64, 0)};
  Bytes mono_bytes = icon_fixtures::encode(mono);
  mono_bytes[14] = 1;  // the bit count: a monochrome bitmap
  Bytes truncated = read_file(icons_dir + "/icon.ico");
  truncated.resize(truncated.size() - 100);
  return {
      {"no group at all", std::nullopt, "the executable carries no icon group"},
      {"empty group", Bytes{}, "shorter than its header"},
      {"the real group cut short", truncated, "image 6 is empty or lies outside"},
      {"half a PNG", icon_fixtures::group({{32, 32, 32, broken_png}}), "PNG image"},
      {"PNG with a bad checksum", icon_fixtures::group({{32, 32, 32, bad_crc}}), "PNG image"},
      {"monochrome bitmap", icon_fixtures::group({{8, 8, 1, mono_bytes}}),
       "monochrome icons are not supported"},
      {"garbage image", icon_fixtures::group({{32, 32, 32, Bytes(64, 0x5a)}}), "icon bitmap"},
  };
}

TEST(IconLoader, DamagedOrMissingGroupGivesNoIconAndNoOutput) {
  for (const DamagedGroup& c : damaged_groups()) {
    OutputCapture capture;
    std::optional<IconImage> icon;
    if (c.group) {
      icon = ui_shell::load_window_icon(*c.group, 32, 32);
    } else {
      icon = ui_shell::load_window_icon(std::nullopt, 32, 32);
    }
    EXPECT_EQ(capture.finish(), "") << c.name;
    EXPECT_FALSE(icon.has_value()) << c.name;
  }
}

TEST(IconLoader, FailureIsAWarningForTheShellLogOnly) {
  ui_shell::log::set_logger(remember, ui_shell::log::Level::warn);
  for (const DamagedGroup& c : damaged_groups()) {
    logged.clear();
    if (c.group) {
      EXPECT_FALSE(ui_shell::load_window_icon(*c.group, 32, 32)) << c.name;
    } else {
      EXPECT_FALSE(ui_shell::load_window_icon(std::nullopt, 32, 32)) << c.name;
    }
    ASSERT_EQ(logged.size(), 1u) << c.name;
    const std::string prefix =
        "ui_shell::image warn failed to load the default window icon from the application icon "
        "resource: ";
    EXPECT_EQ(logged[0].substr(0, prefix.size()), prefix) << c.name;
    EXPECT_NE(logged[0].find(c.error), std::string::npos) << c.name << ": " << logged[0];
  }
  // A logger that wants errors only does not hear the warning.
  logged.clear();
  ui_shell::log::set_logger(remember, ui_shell::log::Level::error);
  EXPECT_FALSE(ui_shell::load_window_icon(Bytes{}, 32, 32));
  EXPECT_TRUE(logged.empty());
  ui_shell::log::set_logger(nullptr, ui_shell::log::Level::off);
}

TEST(IconLoader, ProgramWithoutAGroupBuildsItsContextWithoutIconOrOutput) {
  const std::string command = std::string("'") + NO_ICON_GROUP_PROBE + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  for (int c; (c = std::fgetc(pipe)) != EOF;) output.push_back(char(c));
  const int status = pclose(pipe);
  EXPECT_EQ(output, "");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the loader found an icon in a program without a group; "
                                       "2: the context carries one";
}

}  // namespace
