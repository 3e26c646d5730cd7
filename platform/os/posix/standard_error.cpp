#include "standard_error.hpp"

#include <unistd.h>

namespace os::detail {

void write_to_standard_error(std::string_view text) noexcept {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace os::detail
