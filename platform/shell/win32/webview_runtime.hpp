#pragma once
// Finding the installed WebView2 runtime, and telling the user when there is none.
#include <windows.h>

#include <optional>
#include <string>

namespace ui_shell::win32 {

// Where the user gets the runtime.
inline constexpr wchar_t webview_runtime_download_page[] =
    L"https://developer.microsoft.com/microsoft-edge/webview2/consumer/";

struct WebviewRuntime {
  std::wstring version;  // as its installer registered it, e.g. "120.0.2210.91"
  std::wstring folder;   // the folder its installer registered; empty when it registered none
};

// The runtime installed for the whole machine, else the one installed for the current user;
// none when neither is registered with a version.
std::optional<WebviewRuntime> find_webview_runtime();

// Shows the error dialog that says the runtime is missing and links to its download page
// (opened in the browser when clicked). Returns when the user has dismissed it.
void show_missing_webview_runtime_dialog(HWND owner);

}  // namespace ui_shell::win32
