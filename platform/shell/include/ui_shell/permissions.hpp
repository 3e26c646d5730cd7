#pragma once
// The permissions that exist for the shell's built-in commands (the catalogue), and the set
// of rules that actually grants some of them to web content (the resolved permissions).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ui_shell {

// A map keyed by text that keeps its keys in ascending byte order (bytes compared as
// unsigned values, a key that is a prefix of another first), so that iteration is the
// same on every platform and locale.
template <class V>
class TextMap {
  // std::string compares through char_traits<char>, which orders bytes as unsigned char.
  using Storage = std::map<std::string, V, std::less<>>;

 public:
  using const_iterator = typename Storage::const_iterator;
  using value_type = typename Storage::value_type;

  // Puts the value under the key. A value the key held before is handed back, so the
  // caller sees a replacement instead of losing it silently.
  std::optional<V> insert(std::string key, V value) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
      entries_.emplace(std::move(key), std::move(value));
      return std::nullopt;
    }
    return std::exchange(it->second, std::move(value));
  }

  const V* find(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
  }
  bool contains(std::string_view key) const { return entries_.find(key) != entries_.end(); }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

 private:
  Storage entries_;
};

// A JSON value kept as its text; the shell's permissions carry such values only in scopes.
struct JsonValue {
  std::string text;
  bool operator==(const JsonValue&) const = default;
};

// The platforms a permission may be limited to, one byte each.
enum class PlatformCode : std::uint8_t { Linux, Macos, Windows, Android, Ios };

// One permission: the commands it allows or denies, with optional scope values.
struct PermissionRecord {
  std::string permission_id;
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  std::optional<std::string> description;
  std::optional<std::vector<JsonValue>> scope_allow;
  std::optional<std::vector<JsonValue>> scope_deny;
  std::optional<std::vector<PlatformCode>> platforms;
  std::optional<std::uint64_t> permission_version;  // never zero when present
};

// A named list of permission identifiers. A group's own set is called "default"; an entry
// "<group>:default" stands for the default set of another group.
struct DefaultPermissionSet {
  std::string set_id;
  std::string description;
  std::vector<std::string> permission_ids;  // in written order, not sorted
};
using PermissionSet = DefaultPermissionSet;

// One command group's permissions.
struct PermissionManifest {
  std::optional<DefaultPermissionSet> default_set;
  std::optional<JsonValue> scope_schema;
  TextMap<PermissionRecord> permissions;   // permission identifier -> record
  TextMap<PermissionSet> permission_sets;  // set identifier -> set
};

// Group name ("core", "core:window", ...) -> the group's manifest.
using PermissionCatalogue = TextMap<PermissionManifest>;

// Where a rule lets a command be invoked from, and for which windows and webviews. Labels
// and the remote URL are patterns in which "*" stands for any run of characters; a rule
// applies when the window label or the webview label matches one of its patterns.
struct CommandRule {
  struct Local {};  // pages on the shell's own scheme
  struct Remote {
    std::string url_pattern;
  };
  std::variant<Local, Remote> origin;
  std::vector<std::string> window_labels;
  std::vector<std::string> webview_labels;
  std::optional<std::uint64_t> scope_id;
};

struct ScopeValues {
  std::vector<JsonValue> allow;
  std::vector<JsonValue> deny;
};

// The granted set, resolved from capabilities: command text (exactly as web content invokes
// it) -> the rules that allow or deny it.
struct ResolvedPermissions {
  TextMap<std::vector<CommandRule>> allow_rules;
  TextMap<std::vector<CommandRule>> deny_rules;
  std::map<std::uint64_t, ScopeValues> command_scopes;
  TextMap<ScopeValues> general_scopes;
  // Whether application commands are checked even when a page on the shell's own scheme
  // invokes them.
  bool check_app_commands = false;
};

}  // namespace ui_shell
