#include "ui_shell/command_channel.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "context/app_context.hpp"
#include "context/embedded_assets.hpp"

namespace {

using ui_shell::CommandOrigin;
using ui_shell::CommandReply;
using ui_shell::dispatch_command;

CommandReply refused(const std::string& command) {
  return {false, "Command " + command + " not allowed by ACL"};
}
CommandReply not_found(const std::string& command) {
  return {false, "Command " + command + " not found"};
}
const CommandReply unknown_channel{false, "Unknown channel: no command channel is open"};

TEST(CommandChannel, AnswersOfTheApplicationsAuthority) {
  const auto context = melvora_desktop::build_app_context(melvora_desktop::embedded_asset_table());
  const auto local = ui_shell::command_origin_of_page("ui-shell://localhost/index.html");
  const auto remote = ui_shell::command_origin_of_page("http://127.0.0.1:41234/");

  struct Case {
    std::string command;
    const CommandOrigin& origin;
    CommandReply expected;
  } cases[] = {
      {"plugin:window|close", remote, refused("plugin:window|close")},
      {"plugin:app|ui_shell_version", remote, refused("plugin:app|ui_shell_version")},
      {"greet_user", remote, refused("greet_user")},
      {"plugin:ui-shell-channel|fetch", remote, unknown_channel},
      {"plugin:window|close", local, refused("plugin:window|close")},
      {"plugin:app|ui_shell_version", local, refused("plugin:app|ui_shell_version")},
      {"greet_user", local, not_found("greet_user")},
      {"plugin:ui-shell-channel|fetch", local, unknown_channel},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dispatch_command(context.authority, {c.command, "main", "main", c.origin}),
              c.expected)
        << c.command << " from " << c.origin.url;
  }
}

TEST(CommandChannel, GrantedCommandWithoutAHandlerIsNotFound) {
  ui_shell::ResolvedPermissions granted;
  granted.allow_rules.insert(
      "plugin:window|close",
      {ui_shell::CommandRule{ui_shell::CommandRule::Local{}, {"main"}, {}, std::nullopt}});
  const auto authority = ui_shell::create_access_authority({}, std::move(granted));
  const auto local = ui_shell::command_origin_of_page("ui-shell://localhost/");
  EXPECT_EQ(dispatch_command(authority, {"plugin:window|close", "main", "main", local}),
            not_found("plugin:window|close"));
  EXPECT_EQ(dispatch_command(authority, {"plugin:window|close", "other", "other", local}),
            refused("plugin:window|close"));
}

TEST(CommandChannel, PagesOnTheShellsOwnSchemeAreLocal) {
  struct Case {
    const char* url;
    CommandOrigin::Kind kind;
  } cases[] = {
      {"ui-shell://localhost/index.html", CommandOrigin::Kind::Local},
      {"UI-Shell://localhost/", CommandOrigin::Kind::Local},
      {"http://127.0.0.1:41234/", CommandOrigin::Kind::Remote},
      {"http://ui-shell/index.html", CommandOrigin::Kind::Remote},
      {"ui-shellx://localhost/", CommandOrigin::Kind::Remote},
      {"ui-shel://localhost/", CommandOrigin::Kind::Remote},
      {"about:blank", CommandOrigin::Kind::Remote},
      {"", CommandOrigin::Kind::Remote},
  };
  for (const auto& c : cases) {
    const CommandOrigin origin = ui_shell::command_origin_of_page(c.url);
    EXPECT_EQ(origin.kind, c.kind) << c.url;
    EXPECT_EQ(origin.url, c.url);
  }
}

// The sender of a message is the top document only while it is settled and holds nothing
// from elsewhere: a message mid-navigation may come from the page being left, and one
// from a page with foreign content may come from a frame of another origin.
TEST(CommandChannel, SenderIsLocalOnlyForASettledShellPageWithNothingForeign) {
  using ui_shell::PageDocument;
  const std::string shell_page = "ui-shell://localhost/index.html";
  const std::string server_page = "http://127.0.0.1:41234/";
  struct Case {
    PageDocument page;
    CommandOrigin expected;
  } cases[] = {
      {{shell_page, false, std::nullopt}, {CommandOrigin::Kind::Local, shell_page}},
      {{shell_page, true, std::nullopt}, {CommandOrigin::Kind::Remote, shell_page}},
      {{shell_page, false, server_page}, {CommandOrigin::Kind::Remote, server_page}},
      {{shell_page, true, server_page}, {CommandOrigin::Kind::Remote, server_page}},
      {{server_page, false, std::nullopt}, {CommandOrigin::Kind::Remote, server_page}},
      {{server_page, true, std::nullopt}, {CommandOrigin::Kind::Remote, server_page}},
      {{"", false, std::nullopt}, {CommandOrigin::Kind::Remote, ""}},
  };
  for (const auto& c : cases) {
    const CommandOrigin origin = ui_shell::command_origin_of_sender(c.page);
    EXPECT_EQ(origin.kind, c.expected.kind) << c.page.url << " navigating " << c.page.navigating
                                            << " foreign " << c.page.foreign_content.value_or("-");
    EXPECT_EQ(origin.url, c.expected.url);
  }
}

TEST(CommandChannel, ResourcesThePageCannotHaveMadeItselfAreForeign) {
  struct Case {
    const char* url;
    bool foreign;
  } cases[] = {
      {"ui-shell://localhost/app.js", false},
      {"UI-SHELL://localhost/", false},
      {"data:text/html,<p>x</p>", false},
      {"blob:ui-shell://localhost/6f1c", false},
      {"about:blank", false},
      {"about:srcdoc", false},
      {"http://127.0.0.1:41234/", true},
      {"https://example.invalid/frame.html", true},
      {"file:///etc/passwd", true},
      {"ui-shellx://localhost/", true},
      {"datax:1", true},
      {"no scheme at all", true},
      {"", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ui_shell::is_foreign_resource(c.url), c.foreign) << c.url;
}

}  // namespace
