#pragma once
// Decides which shell commands web content may invoke over the command channel.
#include <string>
#include <string_view>

#include "ui_shell/permissions.hpp"

namespace ui_shell {

// Where a command message comes from: a page on the shell's own scheme, or any other.
struct CommandOrigin {
  enum class Kind { Local, Remote } kind = Kind::Remote;
  std::string url;
};

// The shell's own command that hands a page the data queued on one of its command channels.
// Every page may call it: the channel's identifier is the capability.
inline constexpr std::string_view internal_channel_fetch_command = "plugin:ui-shell-channel|fetch";

// Commands of the shell's groups and of plugins are written "plugin:<name>|<command>";
// anything else is a command the application registered itself.
bool is_app_command(std::string_view command);

class AccessAuthority {
 public:
  // Over an empty catalogue, granting nothing.
  AccessAuthority() = default;

  // True when the command may run for this window, webview and origin: the internal
  // channel fetch always; an application command from a local page when application
  // commands are not checked; otherwise only when an allow rule applies and no deny rule
  // does.
  bool allows(std::string_view command, std::string_view window_label,
              std::string_view webview_label, const CommandOrigin& origin) const;

  const PermissionCatalogue& catalogue() const { return catalogue_; }
  const ResolvedPermissions& resolved() const { return resolved_; }

 private:
  friend AccessAuthority create_access_authority(PermissionCatalogue, ResolvedPermissions);
  AccessAuthority(PermissionCatalogue catalogue, ResolvedPermissions resolved)
      : catalogue_(std::move(catalogue)), resolved_(std::move(resolved)) {}

  PermissionCatalogue catalogue_;
  ResolvedPermissions resolved_;
};

// Takes both over; nothing of either is copied.
AccessAuthority create_access_authority(PermissionCatalogue catalogue,
                                        ResolvedPermissions resolved);

// Whether `text` matches `pattern`, in which "*" stands for any run of characters.
bool matches_label_pattern(std::string_view pattern, std::string_view text);

}  // namespace ui_shell
