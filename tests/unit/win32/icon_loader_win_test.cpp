// The default window icon loader: on the executable's own icon group, on icons made here
// that stand in for bitmap icons with a mask or without colour, and in a program that
// carries no group.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gdi_handles.hpp"
#include "icon_loader.hpp"
#include "test_files_win.hpp"
#include "ui_shell/icon.hpp"

namespace {

using ui_shell::win32::OwnedBitmap;
using ui_shell::win32::OwnedIcon;

TEST(DefaultWindowIcon, IsTheApplicationIconsImageAtTheStandardSize) {
  ASSERT_EQ(GetSystemMetrics(SM_CXICON), 32) << "the reference image is the 32-pixel one";
  ASSERT_EQ(GetSystemMetrics(SM_CYICON), 32);

  const auto icon = ui_shell::load_window_icon_from_resource();
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width, 32u);
  EXPECT_EQ(icon->height, 32u);
  ASSERT_EQ(icon->pixels.size(), 4096u);

  // RGBA as a PNG decoder on the build machine reads the group's 32-pixel image.
  const auto reference = win_test::read_file(win_test::beside_test_program(L"icon-32.rgba"));
  ASSERT_EQ(reference.size(), 4096u);
  for (std::size_t i = 0; i < reference.size(); i += 4) {
    const std::vector<int> got(icon->pixels.begin() + i, icon->pixels.begin() + i + 4);
    const std::vector<int> want(reference.begin() + i, reference.begin() + i + 4);
    ASSERT_EQ(got, want) << "pixel " << i / 4 % 32 << "," << i / 4 / 32 << " (RGBA)";
  }
}

TEST(DefaultWindowIcon, StandardSideOfZeroOrLessIs32) {
  const struct {
    int reported;
    int side;
  } cases[] = {{-5, 32}, {0, 32}, {1, 1}, {32, 32}, {48, 48}};
  for (const auto& c : cases) {
    EXPECT_EQ(ui_shell::win32::standard_icon_side(c.reported), c.side) << c.reported;
  }
}

// Icons built from bitmaps, the way an icon resource in bitmap form arrives: a 4 × 2 colour
// bitmap (32 bits a pixel, blue/green/red/alpha) and a mask whose left half is 0.
constexpr int fixture_width = 4;
constexpr int fixture_height = 2;

OwnedBitmap colour_bitmap(const std::vector<std::uint8_t>& bgra) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = fixture_width;
  info.bmiHeader.biHeight = -fixture_height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  OwnedBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (bitmap) std::copy(bgra.begin(), bgra.end(), static_cast<std::uint8_t*>(bits));
  return bitmap;
}

// Rows of 16 bits; the two left pixels of each row 0, the two right ones 1.
OwnedBitmap left_half_mask(int rows) {
  std::vector<std::uint8_t> bits;
  for (int row = 0; row < rows; ++row) bits.insert(bits.end(), {0x30, 0x00});
  return OwnedBitmap(CreateBitmap(fixture_width, rows, 1, 1, bits.data()));
}

OwnedIcon make_icon(HBITMAP colour, HBITMAP mask) {
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colour;
  info.hbmMask = mask;
  return OwnedIcon(CreateIconIndirect(&info));
}

std::vector<std::uint8_t> repeat(std::vector<std::uint8_t> pixel, std::size_t times) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), pixel.begin(), pixel.end());
  return out;
}

TEST(DefaultWindowIcon, TransparencyComesFromTheMaskOnlyWhenEveryAlphaIsZero) {
  const struct {
    const char* name;
    std::vector<std::uint8_t> bgra;  // one row of four pixels, used for both rows
    std::vector<std::uint8_t> rgba;
  } cases[] = {
      {"all alpha 0: opaque where the mask is 0, transparent elsewhere",
       repeat({10, 20, 30, 0}, 4),
       {30, 20, 10, 255, 30, 20, 10, 255, 30, 20, 10, 0, 30, 20, 10, 0}},
      {"some alpha set: the image's own alpha, the mask ignored",
       {10, 20, 30, 255, 10, 20, 30, 0, 10, 20, 30, 128, 0, 0, 0, 0},
       {30, 20, 10, 255, 30, 20, 10, 0, 30, 20, 10, 128, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> both_rows = c.bgra;
    both_rows.insert(both_rows.end(), c.bgra.begin(), c.bgra.end());
    const OwnedBitmap colour = colour_bitmap(both_rows);
    const OwnedBitmap mask = left_half_mask(fixture_height);
    ASSERT_TRUE(colour && mask);
    const OwnedIcon icon = make_icon(colour.get(), mask.get());
    ASSERT_TRUE(icon);

    const auto read = ui_shell::win32::read_icon_pixels(icon.get(), fixture_width, fixture_height);
    ASSERT_TRUE(read.image.has_value()) << read.error;
    EXPECT_EQ(read.image->width, 4u);
    EXPECT_EQ(read.image->height, 2u);
    std::vector<std::uint8_t> expected = c.rgba;
    expected.insert(expected.end(), c.rgba.begin(), c.rgba.end());
    EXPECT_EQ(read.image->pixels, expected);
  }
}

TEST(DefaultWindowIcon, MonochromeIconIsRefused) {
  // A monochrome icon has no colour bitmap: its mask holds the AND mask over the XOR image.
  const OwnedBitmap mask = left_half_mask(2 * fixture_height);
  ASSERT_TRUE(mask);
  const OwnedIcon icon = make_icon(nullptr, mask.get());
  ASSERT_TRUE(icon);
  const auto read = ui_shell::win32::read_icon_pixels(icon.get(), fixture_width, fixture_height);
  EXPECT_FALSE(read.image.has_value());
  EXPECT_EQ(read.error, "monochrome icons are not supported");
}

struct ProbeRun {
  DWORD exit_code = 0;
  std::string output;
};

// Runs the program without an icon group with `arguments`, its standard output in a file.
ProbeRun run_probe_without_icon_group(const std::wstring& arguments) {
  const std::wstring program = win_test::beside_test_program(L"no_icon_group_probe.exe");
  // One file per run: ctest runs the tests of this program in parallel processes.
  const std::wstring output_path = win_test::beside_test_program(
      L"no_icon_group_probe-" + std::to_wstring(GetCurrentProcessId()) + L".out");
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  const HANDLE output = CreateFileW(output_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(output, INVALID_HANDLE_VALUE);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = output;
  startup.hStdError = output;
  std::wstring command_line = L"\"" + program + L"\" " + arguments;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                      0, nullptr, nullptr, &startup, &process);
  CloseHandle(output);
  EXPECT_TRUE(started) << GetLastError();
  ProbeRun run;
  if (!started) return run;
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 60'000), WAIT_OBJECT_0);
  GetExitCodeProcess(process.hProcess, &run.exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  const auto bytes = win_test::read_file(output_path);
  run.output.assign(bytes.begin(), bytes.end());
  DeleteFileW(output_path.c_str());
  return run;
}

TEST(DefaultWindowIcon, ProgramWithoutTheGroupGetsNoIconAndNoMessage) {
  const ProbeRun run = run_probe_without_icon_group(L"");
  EXPECT_EQ(run.exit_code, 0u) << "the loader gave an icon";
  EXPECT_EQ(run.output, "");
}

TEST(DefaultWindowIcon, FailureIsAWarningForTheImageLogTarget) {
  const ProbeRun run = run_probe_without_icon_group(L"log");
  EXPECT_EQ(run.exit_code, 0u) << "the loader gave an icon";
  const std::string prefix =
      "warn ui_shell::image: failed to load the default window icon from the application icon "
      "resource: ";
  EXPECT_EQ(run.output.substr(0, prefix.size()), prefix) << run.output;
  EXPECT_GT(run.output.size(), prefix.size() + 1) << "the error's text is missing";
}

}  // namespace
