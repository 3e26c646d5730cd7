#include "socket_address.hpp"

#include <charconv>

namespace os::detail {

Result<AddressAndPort> split_address_and_port(std::string_view text) {
  auto colon = text.rfind(':');
  if (colon == std::string_view::npos) return Error::other("invalid socket address syntax");
  std::uint16_t port = 0;
  auto port_text = text.substr(colon + 1);
  auto [end, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
  if (ec != std::errc{} || end != port_text.data() + port_text.size()) {
    return Error::other("invalid socket address syntax");
  }
  return AddressAndPort{text.substr(0, colon), port};
}

}  // namespace os::detail
