// The resources that Melvora.exe carries, read back from this test program, which links the
// same resource object: the version block, the application icon group and the manifest.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which they build on.
#include <winver.h>

#include <cstring>
#include <string>
#include <vector>

#include "test_files_win.hpp"

namespace {

// Every resource lookup here uses this language, so a resource compiled under another language is
// not found.
constexpr WORD english_us = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// Copies the bytes of a resource in this program's own module. It gives an empty vector when
// FindResourceExW finds nothing, which the callers' size checks then report.
std::vector<std::uint8_t> resource_bytes(const wchar_t* type, const wchar_t* name, WORD language) {
  const HMODULE module = GetModuleHandleW(nullptr);
  const HRSRC found = FindResourceExW(module, type, name, language);
  if (found == nullptr) return {};
  const HGLOBAL loaded = LoadResource(module, found);
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(loaded));
  return {bytes, bytes + SizeofResource(module, found)};
}

// Little-endian readers for the icon group's fields. For example, bytes 0x34 0x12 give 0x1234.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t le32(const std::uint8_t* p) { return le16(p) | std::uint32_t{le16(p + 2)} << 16; }
// Big-endian reader, for the width and height fields of the PNG header.
std::uint32_t be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

TEST(ExecutableResources, VersionBlockNamesTheProductInUsEnglish) {
  // The test program carries the same version resource as the application, so its own file is
  // read.
  const std::wstring path = win_test::own_path();
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<std::uint8_t> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

  void* value = nullptr;
  UINT length = 0;
  // The translation entry is a language id and code page pair. 0x0409 with 1200 forms the 040904b0
  // key that the string queries below use.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_GE(length, 4u);
  EXPECT_EQ(le16(static_cast<std::uint8_t*>(value)), 0x0409);    // US English
  EXPECT_EQ(le16(static_cast<std::uint8_t*>(value) + 2), 1200);  // UTF-16

  const struct {
    const wchar_t* name;
    const wchar_t* text;
  } strings[] = {
      {L"CompanyName", L"vantorell"}, {L"FileDescription", L"Melvora"},
      {L"ProductName", L"Melvora"},   {L"FileVersion", L"0.1.0"},
      {L"ProductVersion", L"0.1.0"},
  };
  for (const auto& expected : strings) {
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904b0\\") + expected.name;
    ASSERT_TRUE(VerQueryValueW(block.data(), query.c_str(), &value, &length))
        << "no " << testing::PrintToString(std::wstring(expected.name));
    // The returned pointer is a NUL-terminated UTF-16 string inside block and is valid as long as
    // block lives.
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(value)), expected.text);
  }

  // The root query gives the fixed-size VS_FIXEDFILEINFO, and its signature confirms the structure
  // was found.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // The MS word holds the major part in its high 16 bits and the minor part in its low bits, so
  // 0.1 is 0x00000001. The LS word holds the third and fourth parts.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00000001u);  // 0.1
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000000u);  // .0.0
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00000001u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST(ExecutableResources, IconGroupHoldsTheSixPngImagesInOrder) {
  const auto group = resource_bytes(RT_GROUP_ICON, MAKEINTRESOURCEW(32512), english_us);
  ASSERT_GE(group.size(), 6u) << "no icon group 32512 in language 1033";
  // The group header is three 16-bit fields (reserved, a type that is 1 for icons, and the image
  // count), 6 bytes in all.
  ASSERT_EQ(le16(&group[2]), 1) << "not an icon group";

  const struct {
    std::uint32_t side;
    WORD id;
  } expected[] = {{16, 1}, {24, 2}, {32, 3}, {48, 4}, {64, 5}, {256, 6}};
  // Each entry holds width, height, colour count and a reserved byte, then planes and bit count, a
  // 32-bit byte size and a 16-bit id: 1+1+1+1+2+2+4+2 = 14 bytes.
  constexpr std::size_t entry_size = 14;  // the group's directory entry: the .ico's, with an id
  ASSERT_EQ(le16(&group[4]), std::size(expected));
  // With six entries the group must be exactly 6 + 6 × 14 = 90 bytes, so nothing may follow the
  // entries.
  ASSERT_EQ(group.size(), 6 + std::size(expected) * entry_size);

  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    const std::uint8_t* entry = &group[6 + i * entry_size];
    // A one-byte field cannot hold 256, so 0 stands for it, as in the last entry.
    const std::uint32_t width = entry[0] == 0 ? 256 : entry[0];  // 256 is written as 0
    const std::uint32_t height = entry[1] == 0 ? 256 : entry[1];
    EXPECT_EQ(width, expected[i].side);
    EXPECT_EQ(height, expected[i].side);
    EXPECT_EQ(le16(entry + 6), 32) << "bits a pixel";
    const std::uint32_t bytes_in_resource = le32(entry + 8);
    const WORD id = le16(entry + 12);
    EXPECT_EQ(id, expected[i].id);

    const auto image = resource_bytes(RT_ICON, MAKEINTRESOURCEW(id), english_us);
    // The size in the entry must equal the size of the RT_ICON resource its id names, which ties
    // the group to its images.
    ASSERT_EQ(image.size(), bytes_in_resource);
    // 26 bytes reach past the 8-byte signature and the IHDR chunk's length and type, to the width
    // at 16, height at 20, bit depth at 24 and colour type at 25.
    ASSERT_GE(image.size(), 26u);
    const std::uint8_t png_signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    ASSERT_EQ(std::memcmp(image.data(), png_signature, sizeof png_signature), 0) << "not a PNG";
    EXPECT_EQ(std::memcmp(&image[12], "IHDR", 4), 0);
    EXPECT_EQ(be32(&image[16]), expected[i].side);
    EXPECT_EQ(be32(&image[20]), expected[i].side);
    EXPECT_EQ(image[24], 8) << "bits a channel";
    EXPECT_EQ(image[25], 6) << "PNG colour type: RGBA";
  }
}

TEST(ExecutableResources, ManifestAsksOnlyForCommonControls6) {
  const HMODULE module = GetModuleHandleW(nullptr);
  std::vector<ULONG_PTR> names;
  EnumResourceNamesW(
      module, RT_MANIFEST,
      [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
        // The callback gets the vector's address through the last parameter and appends each name.
        // Returning TRUE keeps the enumeration going.
        reinterpret_cast<std::vector<ULONG_PTR>*>(found)->push_back(
            reinterpret_cast<ULONG_PTR>(name));
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&names));
  // Integer names arrive as their id cast to ULONG_PTR, so comparing with {1} checks for exactly
  // one manifest, with id 1.
  ASSERT_EQ(names, std::vector<ULONG_PTR>{1}) << "one manifest, the one a process takes";

  const auto bytes = resource_bytes(RT_MANIFEST, MAKEINTRESOURCEW(1), english_us);
  const std::string manifest(bytes.begin(), bytes.end());
  // Counts the dependentAssembly tags, restarting each search one character past the previous
  // match.
  const auto dependencies = [&] {
    std::size_t found = 0;
    for (auto at = manifest.find("<dependentAssembly"); at != std::string::npos;
         at = manifest.find("<dependentAssembly", at + 1)) {
      ++found;
    }
    return found;
  }();
  EXPECT_EQ(dependencies, 1u) << manifest;
  // The three attributes are matched anywhere in the manifest text, not only inside the one
  // dependency.
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\""), std::string::npos);
  EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(manifest.find("publicKeyToken=\"6595b64144ccf1df\""), std::string::npos);
}

// The manifest takes effect: the process gets version 6 of the common controls, which the
// error dialog's link needs, from the side-by-side store (version 5, without the manifest,
// is the one in the system folder).
TEST(ExecutableResources, ProcessLoadsCommonControls6SideBySide) {
  const HMODULE controls = LoadLibraryW(L"comctl32.dll");
  ASSERT_NE(controls, nullptr);
  std::wstring path(1024, L'\0');
  // GetModuleFileNameW returns the number of characters it copied, which trims the string to the
  // path.
  path.resize(GetModuleFileNameW(controls, path.data(), static_cast<DWORD>(path.size())));
  FreeLibrary(controls);
  // The path is lowered so the folder and assembly names match however the system cases them.
  CharLowerW(path.data());
  EXPECT_NE(path.find(L"\\winsxs\\"), std::wstring::npos) << testing::PrintToString(path);
  EXPECT_NE(path.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6.0."),
            std::wstring::npos)
      << testing::PrintToString(path);
}

}  // namespace
