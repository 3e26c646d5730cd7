#include "command_line.hpp"

namespace os::win32 {

std::wstring quote_command_line_argument(std::wstring_view argument) {
  bool needs_quotes = argument.empty() || argument.find_first_of(L" \t\n\v\"") != argument.npos;
  if (!needs_quotes) return std::wstring(argument);

  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      // Each backslash before a quote is doubled, and one more escapes the quote itself.
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    backslashes = 0;
    quoted.push_back(c);
  }
  // Backslashes before the closing quote would escape it; doubled, they stay themselves.
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

Result<std::wstring> build_command_line(std::wstring_view program,
                                        const std::vector<std::wstring>& arguments) {
  if (program.find(L'"') != program.npos) {
    return Error::other("program path contains a quote");
  }
  std::wstring line = L"\"";
  line.append(program);
  line.push_back(L'"');
  for (const std::wstring& argument : arguments) {
    line.push_back(L' ');
    line.append(quote_command_line_argument(argument));
  }
  return line;
}

}  // namespace os::win32
