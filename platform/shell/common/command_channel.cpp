#include "ui_shell/command_channel.hpp"

#include "ui_shell/app.hpp"

namespace ui_shell {
namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

CommandReply error_reply(std::string text) { return CommandReply{false, std::move(text)}; }

}  // namespace

CommandOrigin command_origin_of_page(std::string url) {
  // URL schemes compare without regard to case.
  const std::size_t colon = url.find(':');
  const bool local =
      colon != std::string::npos &&
      equals_ignoring_ascii_case(std::string_view(url).substr(0, colon), asset_scheme);
  return CommandOrigin{local ? CommandOrigin::Kind::Local : CommandOrigin::Kind::Remote,
                       std::move(url)};
}

CommandReply dispatch_command(const AccessAuthority& authority, const CommandRequest& message) {
  const std::string command(message.command);
  if (!authority.allows(message.command, message.window_label, message.webview_label,
                        message.origin)) {
    return error_reply("Command " + command + " not allowed by ACL");
  }
  if (message.command == internal_channel_fetch_command) {
    return error_reply("Unknown channel: no command channel is open");
  }
  return error_reply("Command " + command + " not found");
}

}  // namespace ui_shell
