#include "ui_shell/url.hpp"

#include <algorithm>
#include <charconv>

#include "os/ascii.hpp"

namespace ui_shell {
namespace {

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http") return 80;
  if (scheme == "https") return 443;
  return std::nullopt;
}

bool valid_scheme(std::string_view s) {
  if (s.empty() || !os::is_ascii_alpha(s[0])) return false;
  return std::ranges::all_of(
      s, [](char c) { return os::is_ascii_alnum(c) || c == '+' || c == '-' || c == '.'; });
}

bool valid_host(std::string_view h) {
  if (h.empty()) return false;
  return std::ranges::all_of(
      h, [](char c) { return os::is_ascii_alnum(c) || c == '.' || c == '-' || c == '_'; });
}

os::Error invalid(std::string_view what) { return os::Error::other(std::string(what)); }

}  // namespace

os::Result<Url> parse_absolute_url(std::string_view text) {
  auto colon = text.find(':');
  if (colon == std::string_view::npos) return invalid("relative URL without a base");
  Url url;
  if (!valid_scheme(text.substr(0, colon))) return invalid("invalid scheme");
  url.scheme = os::to_ascii_lower(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);
  if (!rest.starts_with("//")) return invalid("missing authority");
  rest.remove_prefix(2);

  auto authority_end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authority_end);
  rest = authority_end == std::string_view::npos ? std::string_view{} : rest.substr(authority_end);
  if (authority.find('@') != std::string_view::npos) return invalid("credentials are not accepted");

  auto port_sep = authority.rfind(':');
  std::string_view host = authority.substr(0, port_sep);
  if (port_sep != std::string_view::npos) {
    std::string_view port_text = authority.substr(port_sep + 1);
    if (!port_text.empty()) {
      unsigned value = 0;
      auto [end, ec] =
          std::from_chars(port_text.data(), port_text.data() + port_text.size(), value);
      if (ec != std::errc{} || end != port_text.data() + port_text.size() || value > 65535) {
        return invalid("invalid port number");
      }
      url.port = static_cast<std::uint16_t>(value);
    }
  }
  if (!valid_host(host)) return invalid("empty or invalid host");
  url.host = os::to_ascii_lower(host);
  if (url.port && url.port == default_port(url.scheme)) url.port.reset();

  auto fragment_at = rest.find('#');
  if (fragment_at != std::string_view::npos) {
    url.fragment = rest.substr(fragment_at + 1);
    rest = rest.substr(0, fragment_at);
  }
  auto query_at = rest.find('?');
  if (query_at != std::string_view::npos) {
    url.query = rest.substr(query_at + 1);
    rest = rest.substr(0, query_at);
  }
  url.path = rest.empty() ? "/" : std::string(rest);
  if (std::ranges::any_of(url.path, [](unsigned char c) { return c <= ' ' || c == 0x7f; })) {
    return invalid("invalid character in path");
  }
  return url;
}

std::string Url::text() const {
  std::string out = scheme + "://" + host;
  if (port) out += ":" + std::to_string(*port);
  out += path;
  if (!query.empty()) out += "?" + query;
  if (!fragment.empty()) out += "#" + fragment;
  return out;
}

}  // namespace ui_shell
