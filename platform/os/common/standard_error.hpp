#pragma once
// What each backend provides to the portable part of the OS layer.
#include <string_view>

namespace os::detail {

// Writes the whole text to standard error with as few system writes as the system allows,
// unbuffered; gives up silently when standard error is gone.
void write_to_standard_error(std::string_view text) noexcept;

}  // namespace os::detail
