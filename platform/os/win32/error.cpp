#include "os/error.hpp"

#include <windows.h>

#include <cstring>
#include <string>

#include "wide_text.hpp"

namespace os {
namespace {

// The system's message for the code, without the line break it ends with.
std::string system_message(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || buffer == nullptr) return "unknown error " + std::to_string(code);
  std::wstring_view text(buffer, length);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.remove_suffix(1);
  }
  std::string utf8 = win32::to_utf8(text);
  ::LocalFree(buffer);
  return utf8;
}

}  // namespace

Error Error::from_code(ErrorDomain domain, std::int64_t code) {
  switch (domain) {
    case ErrorDomain::win32:
    case ErrorDomain::hresult:
      // Socket errors and HRESULTs that wrap a Win32 error are in the same message table.
      return Error{domain, code, system_message(static_cast<DWORD>(code))};
    case ErrorDomain::errno_code:
      return Error{domain, code, std::strerror(static_cast<int>(code))};
    case ErrorDomain::none:
      break;
  }
  return Error{domain, code, "unknown error " + std::to_string(code)};
}

Error Error::from_error_code(const std::error_code& error) {
  if (error.category() == std::system_category()) {
    return from_code(ErrorDomain::win32, error.value());
  }
  return Error{ErrorDomain::errno_code, error.value(), error.message()};
}

}  // namespace os
