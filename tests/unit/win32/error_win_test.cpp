// Errors of the system's services in the form fatal reports append.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "os/error.hpp"

namespace {

TEST(SystemErrorText, IsTheSystemsOwnTextOnOneLineFollowedByTheCode) {
  struct Case {
    os::ErrorDomain domain;
    std::int64_t code;
  };
  for (Case c : {Case{os::ErrorDomain::win32, ERROR_FILE_NOT_FOUND},
                 Case{os::ErrorDomain::win32, WSAECONNREFUSED},
                 Case{os::ErrorDomain::hresult, static_cast<std::int32_t>(0x80070002)}}) {
    os::Error error = os::Error::from_code(c.domain, c.code);
    EXPECT_FALSE(error.message.empty());
    EXPECT_EQ(error.message.find_first_of("\r\n"), std::string::npos) << error.message;
    EXPECT_NE(error.message.back(), ' ');
    EXPECT_EQ(error.description(), error.message + " (os error " + std::to_string(c.code) + ")");
  }
  // An HRESULT that wraps a Win32 code reads as that code.
  EXPECT_EQ(
      os::Error::from_code(os::ErrorDomain::hresult, static_cast<std::int32_t>(0x80070002)).message,
      os::Error::from_code(os::ErrorDomain::win32, ERROR_FILE_NOT_FOUND).message);
}

TEST(SystemErrorText, ACodeWithoutTextIsNamedByItsNumber) {
  os::Error error = os::Error::from_code(os::ErrorDomain::win32, 0x20001234);
  EXPECT_EQ(error.message, "unknown error 536875572");
}

// The standard library reports its file-system failures with C library numbers here, and
// the system's own codes in its system category.
TEST(SystemErrorText, StandardLibraryErrorsKeepTheirOwnNumbering) {
  std::error_code missing;
  (void)std::filesystem::file_size("no such file here", missing);
  ASSERT_TRUE(missing);
  os::Error from_library = os::Error::from_error_code(missing);
  EXPECT_EQ(from_library.domain, os::ErrorDomain::errno_code);
  EXPECT_EQ(from_library.description(),
            missing.message() + " (os error " + std::to_string(missing.value()) + ")");

  os::Error from_system =
      os::Error::from_error_code(std::error_code(ERROR_ACCESS_DENIED, std::system_category()));
  EXPECT_EQ(from_system.domain, os::ErrorDomain::win32);
  EXPECT_EQ(from_system.message,
            os::Error::from_code(os::ErrorDomain::win32, ERROR_ACCESS_DENIED).message);
}

}  // namespace
