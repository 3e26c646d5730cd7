// Errors of the system's services in the form fatal reports append.
#include <gtest/gtest.h>
#include <windows.h>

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

}  // namespace
