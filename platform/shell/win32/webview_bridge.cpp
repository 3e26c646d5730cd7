#include "webview_bridge.hpp"

#include <cstdio>

#include "ui_shell/app.hpp"

namespace ui_shell::win32 {
namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (ascii_lower(text[i]) != ascii_lower(prefix[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> shell_scheme_url(std::string_view url) {
  // Scheme and host compare without regard to case; the rest is the path and must be
  // separated from the host (so "https://ui-shell.example.com/" is another site).
  if (!starts_with_ignoring_case(url, reserved_host_origin)) return std::nullopt;
  std::string_view rest = url.substr(reserved_host_origin.size());
  if (rest.starts_with(":443")) rest.remove_prefix(4);
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') {
    return std::nullopt;
  }
  std::string out = std::string(asset_scheme) + "://localhost";
  if (!rest.starts_with('/')) out += '/';
  out += rest;
  return out;
}

CommandOrigin origin_of_sender(std::string_view source_url) {
  return command_origin_of_page(shell_scheme_url(source_url).value_or(std::string(source_url)));
}

std::optional<ChannelMessage> parse_channel_message(std::string_view text) {
  const std::size_t newline = text.find('\n');
  if (newline == 0 || newline == std::string_view::npos || newline > 15) return std::nullopt;
  ChannelMessage message;
  for (const char c : text.substr(0, newline)) {
    if (c < '0' || c > '9') return std::nullopt;
    message.id = message.id * 10 + static_cast<std::uint64_t>(c - '0');
  }
  message.command = std::string(text.substr(newline + 1));
  return message;
}

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string channel_reply_json(std::uint64_t id, const CommandReply& reply) {
  std::string out = "{\"ui_shell_reply\":" + std::to_string(id);
  if (reply.ok) return out + ",\"ok\":true,\"value\":" + reply.text + "}";
  return out + ",\"ok\":false,\"error\":" + json_string(reply.text) + "}";
}

std::string asset_response_headers(const AssetResponse& response) {
  std::string out = "Content-Type: " + response.mime_type;
  if (response.content_security_policy) {
    out += "\nContent-Security-Policy: " + *response.content_security_policy;
  }
  return out;
}

}  // namespace ui_shell::win32
