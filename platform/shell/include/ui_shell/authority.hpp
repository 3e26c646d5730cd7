#pragma once
// Decides which shell commands web content may invoke over the command channel.
#include <string>
#include <string_view>

namespace ui_shell {

// Where a command message comes from: a page on the shell's own scheme, or any other.
struct CommandOrigin {
  enum class Kind { Local, Remote } kind = Kind::Remote;
  std::string url;
};

class AccessAuthority {
 public:
  AccessAuthority() = default;
  // True when the command may run for this window, webview and origin.
  bool allows(std::string_view command, std::string_view window_label,
              std::string_view webview_label, const CommandOrigin& origin) const;
};

}  // namespace ui_shell
