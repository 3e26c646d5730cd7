// Where the system says things are: the executable, the user's data folders, the
// temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "child_probe.hpp"
#include "os/file.hpp"
#include "os/process.hpp"
#include "os/system_paths.hpp"
#include "temp_path.hpp"

namespace {

namespace fs = std::filesystem;

fs::path environment_path(const wchar_t* name) {
  const wchar_t* value = ::_wgetenv(name);
  return value != nullptr ? fs::path(value) : fs::path{};
}

TEST(KnownFolders, RoamingAndLocalDataAreTheUsersTwoProfileFolders) {
  auto roaming = os::roaming_data_base_directory();
  auto local = os::local_data_base_directory();
  ASSERT_TRUE(roaming.ok()) << roaming.error().description();
  ASSERT_TRUE(local.ok()) << local.error().description();
  // The profile's variables name the same folders, from the user's profile.
  EXPECT_EQ(roaming.value(), environment_path(L"APPDATA"));
  EXPECT_EQ(local.value(), environment_path(L"LOCALAPPDATA"));
  EXPECT_NE(roaming.value(), local.value());
  EXPECT_TRUE(fs::is_directory(roaming.value()));
}

TEST(ExecutablePath, IsWhereTheRunningCopyLiesEvenUnderSpacesAndNonAsciiNames) {
  win_test::ScratchFolder scratch;
  fs::path folder = scratch.path() / L"Program Files \u00F1 \u6587\u4EF6\u5939";
  fs::create_directories(folder);
  fs::path copy = folder / L"melvora probe.exe";
  fs::copy_file(win_test::probe_path(), copy);

  os::ProcessCommand command(copy);
  command.add_argument("executable-path");
  ASSERT_EQ(win_test::run_to_end(command, scratch.path() / "out"), 0u);
  EXPECT_EQ(win_test::read_file(scratch.path() / "out"), copy.string());
}

TEST(ExecutableFileName, CarriesTheSystemsSuffix) {
  EXPECT_EQ(os::executable_file_name("node"), "node.exe");
}

// GetTempPathW and GetTempPath2W both take the folder from TMP for a normal user.
TEST(TempDirectory, FollowsTheUsersTmpVariable) {
  win_test::ScratchFolder scratch;
  fs::path chosen = scratch.path() / L"tmp \u00F1";
  fs::create_directory(chosen);
  std::wstring saved = environment_path(L"TMP").native();
  ASSERT_TRUE(::SetEnvironmentVariableW(L"TMP", chosen.c_str()));
  fs::path reported = os::temp_directory();
  ::SetEnvironmentVariableW(L"TMP", saved.empty() ? nullptr : saved.c_str());
  // The system writes the folder with a closing separator.
  EXPECT_EQ(reported, chosen / "");
}

TEST(TempDirectory, UsesTheNewerQueryOnlyWhereKernel32ExportsIt) {
  HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
  bool has_newer = ::GetProcAddress(kernel32, "GetTempPath2W") != nullptr;
  EXPECT_EQ(os::win32::temp_path_query() == &::GetTempPathW, !has_newer);
  auto through_query = os::win32::query_temp_directory(os::win32::temp_path_query());
  ASSERT_TRUE(through_query.ok());
  EXPECT_EQ(through_query.value(), os::temp_directory());
}

// A query that needs a larger buffer than the first one offered.
unsigned long __stdcall long_temp_path(unsigned long size, wchar_t* buffer) {
  static const std::wstring path = L"C:\\" + std::wstring(400, L'x') + L"\\";
  if (size <= path.size()) return static_cast<unsigned long>(path.size() + 1);
  path.copy(buffer, path.size());
  buffer[path.size()] = L'\0';
  return static_cast<unsigned long>(path.size());
}

TEST(TempDirectory, AFolderLongerThanTheFirstBufferIsReadWhole) {
  auto dir = os::win32::query_temp_directory(&long_temp_path);
  ASSERT_TRUE(dir.ok());
  EXPECT_EQ(dir.value().native(), L"C:\\" + std::wstring(400, L'x') + L"\\");
}

}  // namespace
