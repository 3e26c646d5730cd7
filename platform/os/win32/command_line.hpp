#pragma once
// The command line that process creation hands to the child as one text, written so
// that the child's start-up code splits it back into exactly the arguments given.
#include <string>
#include <string_view>
#include <vector>

#include "os/error.hpp"

namespace os::win32 {

// One argument as the C run-time's splitter reads it back: quoted when it is empty or
// holds blanks or quotes; backslashes are doubled only where a quote follows them.
std::wstring quote_command_line_argument(std::wstring_view argument);

// The program (argv[0], read by a splitter that knows no escapes, so it is always quoted
// and may not hold a quote) followed by the quoted arguments.
Result<std::wstring> build_command_line(std::wstring_view program,
                                        const std::vector<std::wstring>& arguments);

}  // namespace os::win32
