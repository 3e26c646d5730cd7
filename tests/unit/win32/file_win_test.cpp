// The log file's handles and folder creation, against the real file system.
#include <gtest/gtest.h>

#include <fstream>

#include "child_probe.hpp"
#include "os/file.hpp"

namespace {

namespace fs = std::filesystem;

bool inheritable(HANDLE handle) {
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags) && (flags & HANDLE_FLAG_INHERIT) != 0;
}

bool write_text(HANDLE handle, std::string_view text) {
  DWORD written = 0;
  return ::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

TEST(LogFile, IsEmptiedWriteOnlyAndNotInheritableAndItsCopyWritesToTheSameFile) {
  win_test::ScratchFolder scratch;
  fs::path log = scratch.path() / "server.log";
  std::ofstream(log) << "content of an earlier run";

  auto file = os::open_private_log_file(log);
  ASSERT_TRUE(file.ok()) << file.error().description();
  EXPECT_EQ(fs::file_size(log), 0u);
  EXPECT_FALSE(inheritable(file.value().native()));
  char byte = 0;
  DWORD read = 0;
  EXPECT_FALSE(::ReadFile(file.value().native(), &byte, 1, &read, nullptr));

  auto copy = os::duplicate_file_handle(file.value());
  ASSERT_TRUE(copy.ok()) << copy.error().description();
  EXPECT_NE(copy.value().native(), file.value().native());
  EXPECT_FALSE(inheritable(copy.value().native()));
  // One open file: both handles share its position, so the texts follow each other.
  EXPECT_TRUE(write_text(file.value().native(), "out "));
  EXPECT_TRUE(write_text(copy.value().native(), "err"));
  EXPECT_EQ(win_test::read_file(log), "out err");
}

TEST(LogFile, OthersMayReadWriteAndDeleteItWhileItIsOpen) {
  win_test::ScratchFolder scratch;
  fs::path log = scratch.path() / "server.log";
  auto file = os::open_private_log_file(log);
  ASSERT_TRUE(file.ok()) << file.error().description();
  ASSERT_TRUE(write_text(file.value().native(), "line\n"));

  // Another opener that itself allows everything, as an editor or a second instance does.
  HANDLE other = ::CreateFileW(log.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE) << ::GetLastError();
  char text[8] = {};
  DWORD read = 0;
  EXPECT_TRUE(::ReadFile(other, text, sizeof text, &read, nullptr));
  EXPECT_EQ(std::string(text, read), "line\n");
  ::CloseHandle(other);

  // A second start empties it while the first still holds it open.
  auto second = os::open_private_log_file(log);
  ASSERT_TRUE(second.ok()) << second.error().description();
  EXPECT_EQ(fs::file_size(log), 0u);

  EXPECT_TRUE(::DeleteFileW(log.c_str())) << ::GetLastError();
}

TEST(LogFile, AFolderInTheWayIsAnErrorOfTheSystem) {
  win_test::ScratchFolder scratch;
  auto file = os::open_private_log_file(scratch.path());
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error().domain, os::ErrorDomain::win32);
  EXPECT_EQ(file.error().code, ERROR_ACCESS_DENIED);
}

// The portable tests cover parents and an existing folder; here, names the system's
// wide-character calls must carry, and the system's own errors.
TEST(DirectoryTreeOnWindows, CreatesNonAsciiNamesAndReportsAFileInTheWayAtAnyDepth) {
  win_test::ScratchFolder scratch;
  fs::path deep = scratch.path() / L"a b" / L"\u00F1\u6587" / L"c";
  ASSERT_TRUE(os::create_directory_tree(deep).ok());
  EXPECT_TRUE(fs::is_directory(deep));

  // Below the file too, the error names the file that stands where a folder must be.
  std::ofstream(scratch.path() / "file") << "x";
  for (const fs::path& blocked : {scratch.path() / "file", scratch.path() / "file" / "below"}) {
    auto refused = os::create_directory_tree(blocked);
    ASSERT_FALSE(refused.ok()) << blocked.string();
    EXPECT_EQ(refused.error().domain, os::ErrorDomain::win32);
    EXPECT_EQ(refused.error().code, ERROR_ALREADY_EXISTS) << refused.error().description();
  }
}

}  // namespace
