#pragma once
// The portable half of the command channel: given who invokes what, ask the access
// authority and form the answer. Every message gets exactly one answer, so the page's
// promise always settles.
#include <string>
#include <string_view>

#include "ui_shell/authority.hpp"

namespace ui_shell {

// What a page asked for, as the webview backend received it.
struct CommandRequest {
  std::string_view command;  // e.g. "plugin:window|close", or an application command name
  std::string_view window_label;
  std::string_view webview_label;
  CommandOrigin origin;
};

// The answer: on success `text` is the value as JSON text, on failure the error text that
// the page's promise is rejected with.
struct CommandReply {
  bool ok = false;
  std::string text;

  bool operator==(const CommandReply&) const = default;
};

// Local for a page on the shell's own scheme, Remote for every other URL.
CommandOrigin command_origin_of_page(std::string url);

// Checks the command against the authority, then answers it. The shell registers no
// command handlers, so a command that passes the check is answered "not found" (the
// internal channel fetch: "unknown channel", since no channel is ever opened).
CommandReply dispatch_command(const AccessAuthority& authority, const CommandRequest& message);

}  // namespace ui_shell
