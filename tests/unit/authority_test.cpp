#include "ui_shell/authority.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "context/app_context.hpp"
#include "context/embedded_assets.hpp"

namespace {

using ui_shell::CommandOrigin;
using ui_shell::CommandRule;

const CommandOrigin local_page{CommandOrigin::Kind::Local, "ui-shell://localhost/index.html"};
const CommandOrigin remote_page{CommandOrigin::Kind::Remote, "http://127.0.0.1:41234/"};

struct Case {
  std::string command;
  const CommandOrigin& origin;
  bool allowed;
};

// The authority the application really builds: over the full catalogue, granting nothing.
TEST(AccessAuthority, BuiltContextGrantsNoCommandOfAnyGroupToAnyPage) {
  const auto context = melvora_desktop::build_app_context(melvora_desktop::embedded_asset_table());
  const ui_shell::AccessAuthority& authority = context.authority;
  EXPECT_EQ(authority.catalogue().size(), 10u);

  const Case cases[] = {
      {"plugin:window|close", remote_page, false},
      {"plugin:window|close", local_page, false},
      {"plugin:app|ui_shell_version", remote_page, false},
      {"plugin:app|ui_shell_version", local_page, false},
      {"plugin:event|listen", remote_page, false},
      {"plugin:some-plugin|do_it", local_page, false},
      // Application commands: checked for remote pages, not for the shell's own.
      {"greet", remote_page, false},
      {"greet", local_page, true},
      {"", remote_page, false},
      // The shell's channel fetch needs no grant; a look-alike does.
      {"plugin:ui-shell-channel|fetch", remote_page, true},
      {"plugin:ui-shell-channel|fetch", local_page, true},
      {"plugin:ui-shell-channel|fetch2", remote_page, false},
      {"plugin:ui-shell-channel|fetch ", local_page, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(authority.allows(c.command, "main", "main", c.origin), c.allowed)
        << c.command << " from " << c.origin.url;
  }
  // Every catalogued command, both ways, for every kind of page.
  for (const auto& [group, manifest] : authority.catalogue()) {
    const std::string suffix = group.substr(group.find(':') + 1);
    for (const auto& [id, record] : manifest.permissions) {
      for (const std::string& command : record.allowed_commands) {
        const std::string text = "plugin:" + suffix + "|" + command;
        EXPECT_FALSE(authority.allows(text, "main", "main", local_page)) << text;
        EXPECT_FALSE(authority.allows(text, "main", "main", remote_page)) << text;
      }
    }
  }
}

CommandRule rule_for(CommandRule::Local, std::vector<std::string> windows) {
  return CommandRule{CommandRule::Local{}, std::move(windows), {}, std::nullopt};
}
CommandRule rule_for(CommandRule::Remote remote, std::vector<std::string> windows) {
  return CommandRule{std::move(remote), std::move(windows), {}, std::nullopt};
}

// Rules, when a granted set holds some, apply only where they say.
TEST(AccessAuthority, RulesMatchOriginWindowAndWebviewAndDenyWins) {
  ui_shell::ResolvedPermissions granted;
  granted.allow_rules.insert("plugin:window|close", {rule_for(CommandRule::Local{}, {"main"})});
  granted.allow_rules.insert("plugin:window|title",
                             {rule_for(CommandRule::Remote{"http://127.0.0.1:*/*"}, {"ma*"}),
                              CommandRule{CommandRule::Local{}, {}, {"side-view"}, std::nullopt}});
  granted.allow_rules.insert("plugin:window|hide", {rule_for(CommandRule::Local{}, {"*"})});
  granted.deny_rules.insert("plugin:window|hide", {rule_for(CommandRule::Local{}, {"main"})});
  granted.check_app_commands = true;
  const auto authority = ui_shell::create_access_authority({}, std::move(granted));

  const CommandOrigin other_host{CommandOrigin::Kind::Remote, "http://example.test/"};
  struct RuleCase {
    std::string command, window, webview;
    const CommandOrigin& origin;
    bool allowed;
  } cases[] = {
      {"plugin:window|close", "main", "main", local_page, true},
      {"plugin:window|close", "other", "other", local_page, false},
      {"plugin:window|close", "main", "main", remote_page, false},
      {"plugin:window|title", "main", "main", remote_page, true},
      {"plugin:window|title", "main", "main", other_host, false},
      {"plugin:window|title", "other", "other", remote_page, false},
      {"plugin:window|title", "other", "side-view", local_page, true},
      {"plugin:window|hide", "second", "second", local_page, true},
      {"plugin:window|hide", "main", "main", local_page, false},
      // With application commands checked, the shell's own pages need a rule too.
      {"greet", "main", "main", local_page, false},
  };
  for (const RuleCase& c : cases) {
    EXPECT_EQ(authority.allows(c.command, c.window, c.webview, c.origin), c.allowed)
        << c.command << " in " << c.window << "/" << c.webview << " from " << c.origin.url;
  }
}

TEST(AccessAuthority, LabelPatterns) {
  struct PatternCase {
    const char* pattern;
    const char* text;
    bool matches;
  } cases[] = {
      {"main", "main", true},     {"main", "main2", false},
      {"main", "mai", false},     {"*", "", true},
      {"*", "anything", true},    {"ma*", "main", true},
      {"*in", "main", true},      {"m*n", "main", true},
      {"m*n", "mainx", false},    {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false}, {"", "", true},
      {"", "x", false},           {"a**b", "ab", true},
      {"*ab", "aab", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui_shell::matches_label_pattern(c.pattern, c.text), c.matches)
        << c.pattern << " ~ " << c.text;
  }
}

}  // namespace
