#pragma once
// Absolute URLs of the forms the shell opens: "scheme://host[:port]/path[?query][#fragment]".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "os/error.hpp"

namespace ui_shell {

struct Url {
  std::string scheme;  // lower case
  std::string host;    // lower case
  std::optional<std::uint16_t> port;
  std::string path;   // starts with "/"
  std::string query;  // without "?"
  std::string fragment;

  // The serialised form: default ports dropped, an empty path written as "/".
  std::string text() const;
};

os::Result<Url> parse_absolute_url(std::string_view text);

}  // namespace ui_shell
