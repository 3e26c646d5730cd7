// The command line a child receives: quoting that the run-time's splitter undoes exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_probe.hpp"
#include "command_line.hpp"
#include "os/process.hpp"

namespace {

// One argument and the exact text expected after quoting it.
struct QuotingCase {
  std::wstring argument;
  std::wstring quoted;
};

TEST(CommandLineQuoting, QuotesOnlyWhereNeededAndEscapesBackslashesOnlyBeforeQuotes) {
  const std::vector<QuotingCase> cases = {
      {L"plain", L"plain"},
      {L"", L"\"\""},
      {L"with space", L"\"with space\""},
      {L"tab\there", L"\"tab\there\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"\"", L"\"\\\"\""},
      {L"C:\\dir\\file.js", L"C:\\dir\\file.js"},
      {L"C:\\dir\\", L"C:\\dir\\"},
      {L"C:\\Program Files\\app\\", L"\"C:\\Program Files\\app\\\\\""},
      {L"a\\\"b", L"\"a\\\\\\\"b\""},
      {L"a\\\\\"b c", L"\"a\\\\\\\\\\\"b c\""},
      {L"a\\\\b c", L"\"a\\\\b c\""},
  };
  for (const auto& c : cases) {
    // The message narrows each wide character to a char, which reads correctly only for the ASCII
    // arguments used here.
    EXPECT_EQ(os::win32::quote_command_line_argument(c.argument), c.quoted)
        << "argument: " << std::string(c.argument.begin(), c.argument.end());
  }
}

TEST(CommandLineQuoting, ProgramIsAlwaysQuotedAndMayNotHoldAQuote) {
  // The program path is quoted even without a space, and a program path holding a quote is
  // refused.
  auto line = os::win32::build_command_line(L"C:\\app\\node.exe", {L"C:\\my app\\index.js"});
  ASSERT_TRUE(line.ok());
  EXPECT_EQ(line.value(), L"\"C:\\app\\node.exe\" \"C:\\my app\\index.js\"");
  EXPECT_FALSE(os::win32::build_command_line(L"C:\\a\"b.exe", {}).ok());
}

// What a real child's run-time splits back out of the command line.
TEST(CommandLineQuoting, ARealChildReceivesEveryArgumentUnchanged) {
  win_test::ScratchFolder scratch;
  // The list holds an empty argument, a lone quote, trailing backslashes, a tab and a newline, and
  // UTF-8 text, each of which must pass through quoting and conversion to reach the child
  // unchanged.
  const std::vector<std::string> arguments = {
      "plain",    "",          "with space", "say \"hi\"",        "C:\\Program Files\\app\\",
      "a\\\\\"b", "trail\\\\", "\"",         "tab\tand\nnewline", "\xC3\xB1 \xE6\x96\x87"};
  os::ProcessCommand command(win_test::probe_path());
  command.add_argument("echo-arguments");
  for (const auto& a : arguments) command.add_argument(a);
  ASSERT_EQ(win_test::run_to_end(command, scratch.path() / "out"), 0u);

  std::string expected;
  // The probe's echo-arguments mode writes each argument it received followed by a NUL, so the
  // expected text is built the same way.
  for (const auto& a : arguments) expected += a + '\0';
  EXPECT_EQ(win_test::read_file(scratch.path() / "out"), expected);
}

}  // namespace
