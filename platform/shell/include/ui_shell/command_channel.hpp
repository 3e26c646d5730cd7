#pragma once
// The portable half of the command channel: given who invokes what, ask the access
// authority and form the answer. Every message gets exactly one answer, so the page's
// promise always settles.
#include <optional>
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

// What the webview tells of the page that holds the channel. It does not say which
// document or frame sent a message, so a message counts as from the top document only
// while that document is settled and nothing from elsewhere has been loaded into it.
struct PageDocument {
  std::string url;                             // the top document's address, as committed
  bool navigating = false;                     // a load has started and not yet committed
  std::optional<std::string> foreign_content;  // the first resource not of the page itself
};

// True for a resource that the page's own document cannot have made: anything but the
// shell's own scheme and the page-made data:, blob: and about: addresses.
bool is_foreign_resource(std::string_view url);

// Local only for a settled page on the shell's own scheme with nothing foreign in it.
CommandOrigin command_origin_of_sender(const PageDocument& page);

// Checks the command against the authority, then answers it. The shell registers no
// command handlers, so a command that passes the check is answered "not found" (the
// internal channel fetch: "unknown channel", since no channel is ever opened).
CommandReply dispatch_command(const AccessAuthority& authority, const CommandRequest& message);

}  // namespace ui_shell
