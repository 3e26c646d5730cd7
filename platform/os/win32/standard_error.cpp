#include "standard_error.hpp"

#include <windows.h>

namespace os::detail {

// A windowed program usually has no standard error handle; the text is then dropped.
void write_to_standard_error(std::string_view text) noexcept {
  HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
  while (!text.empty()) {
    DWORD written = 0;
    if (!::WriteFile(err, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written == 0) {
      return;
    }
    text.remove_prefix(written);
  }
}

}  // namespace os::detail
