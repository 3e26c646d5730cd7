#include "os/error.hpp"

#include <cstring>

namespace os {

Error Error::from_errno(int err) {
  // strerror_r in its GNU form may return a static text instead of filling the buffer.
  char buffer[256] = {};
  const char* text = strerror_r(err, buffer, sizeof buffer);
  return Error{err, text};
}

std::string Error::debug() const {
  if (code == 0) return message;
  return message + " (os error " + std::to_string(code) + ")";
}

}  // namespace os
