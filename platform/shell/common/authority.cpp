#include "ui_shell/authority.hpp"

#include <algorithm>
#include <type_traits>
#include <variant>
#include <vector>

namespace ui_shell {
namespace {

bool matches_any(const std::vector<std::string>& patterns, std::string_view text) {
  return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
    return matches_label_pattern(pattern, text);
  });
}

bool rule_applies(const CommandRule& rule, std::string_view window_label,
                  std::string_view webview_label, const CommandOrigin& origin) {
  const bool origin_matches = std::visit(
      [&](const auto& place) {
        using Place = std::decay_t<decltype(place)>;
        if constexpr (std::is_same_v<Place, CommandRule::Local>) {
          return origin.kind == CommandOrigin::Kind::Local;
        } else {
          return origin.kind == CommandOrigin::Kind::Remote &&
                 matches_label_pattern(place.url_pattern, origin.url);
        }
      },
      rule.origin);
  return origin_matches && (matches_any(rule.window_labels, window_label) ||
                            matches_any(rule.webview_labels, webview_label));
}

bool any_rule_applies(const TextMap<std::vector<CommandRule>>& rules, std::string_view command,
                      std::string_view window_label, std::string_view webview_label,
                      const CommandOrigin& origin) {
  const std::vector<CommandRule>* listed = rules.find(command);
  if (listed == nullptr) return false;
  return std::any_of(listed->begin(), listed->end(), [&](const CommandRule& rule) {
    return rule_applies(rule, window_label, webview_label, origin);
  });
}

}  // namespace

bool is_app_command(std::string_view command) { return !command.starts_with("plugin:"); }

bool matches_label_pattern(std::string_view pattern, std::string_view text) {
  // Greedy matching with one backtrack point: the last "*" seen.
  std::size_t p = 0, t = 0;
  std::size_t star = std::string_view::npos, star_text = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_text = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++star_text;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool AccessAuthority::allows(std::string_view command, std::string_view window_label,
                             std::string_view webview_label, const CommandOrigin& origin) const {
  if (command == internal_channel_fetch_command) return true;
  if (origin.kind == CommandOrigin::Kind::Local && !resolved_.check_app_commands &&
      is_app_command(command)) {
    return true;
  }
  if (any_rule_applies(resolved_.deny_rules, command, window_label, webview_label, origin)) {
    return false;
  }
  return any_rule_applies(resolved_.allow_rules, command, window_label, webview_label, origin);
}

AccessAuthority create_access_authority(PermissionCatalogue catalogue,
                                        ResolvedPermissions resolved) {
  return AccessAuthority(std::move(catalogue), std::move(resolved));
}

}  // namespace ui_shell
