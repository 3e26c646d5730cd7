#pragma once
// A modal error message with one link, which opens in the browser when clicked.
#include <windows.h>

#include <string>

namespace ui_shell::win32 {

// Shows `text` under `title` with an error icon; a non-empty `link` follows the text as a
// link to itself. Returns when the user has dismissed the dialog (at once when it cannot be
// shown).
void show_error_dialog(HWND owner, const std::wstring& title, const std::wstring& text,
                       const std::wstring& link);

}  // namespace ui_shell::win32
