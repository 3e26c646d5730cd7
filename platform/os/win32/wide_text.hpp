#pragma once
// The system's services take UTF-16; the program's own texts are UTF-8.
#include <string>
#include <string_view>

namespace os::win32 {

// Ill-formed input becomes U+FFFD rather than an error: these texts are paths and
// environment entries that the program passes on, never parses.
std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view utf16);

}  // namespace os::win32
