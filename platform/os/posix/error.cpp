#include "os/error.hpp"

#include <cstring>

namespace os {

Error Error::from_code(ErrorDomain domain, std::int64_t code) {
  if (domain != ErrorDomain::errno_code) {
    // Codes of another system's numbering never arise here; keep the number readable.
    return Error{domain, code, "unknown error " + std::to_string(code)};
  }
  // strerror_r in its GNU form may return a static text instead of filling the buffer.
  char buffer[256] = {};
  const char* text = strerror_r(static_cast<int>(code), buffer, sizeof buffer);
  return Error{domain, code, text};
}

Error Error::from_error_code(const std::error_code& error) {
  // The standard library's system and generic categories both carry errno values here.
  return Error{ErrorDomain::errno_code, error.value(), error.message()};
}

}  // namespace os
