#pragma once
// Splitting the literal "address:port" text that listeners are given, before a backend
// parses the address part with its own socket library.
#include <cstdint>
#include <string_view>

#include "os/error.hpp"

namespace os::detail {

struct AddressAndPort {
  std::string_view address;
  std::uint16_t port = 0;
};

// The text up to the last ':' and the decimal port after it; the address is not checked.
Result<AddressAndPort> split_address_and_port(std::string_view text);

}  // namespace os::detail
