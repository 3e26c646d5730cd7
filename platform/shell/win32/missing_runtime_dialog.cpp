// The error dialog for a machine without the WebView2 runtime. A task dialog, because a
// message box cannot carry a link; its hyperlinks need version 6 of the common controls,
// which the executable's manifest asks for.
#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "webview_runtime.hpp"

namespace ui_shell::win32 {
namespace {

constexpr wchar_t dialog_title[] = L"Error";

std::wstring dialog_text() {
  return std::wstring(
             L"Melvora needs the Microsoft Edge WebView2 Runtime to show its window, and it is "
             L"not installed on this computer.\n\nDownload and install it from <a href=\"") +
         webview_runtime_download_page +
         L"\">the WebView2 Runtime download page</a>, then start Melvora again.";
}

HRESULT CALLBACK on_dialog_notification(HWND, UINT notification, WPARAM, LPARAM, LONG_PTR) {
  // The text has one link; whatever the dialog reports as its target, the download page is
  // what opens.
  if (notification == TDN_HYPERLINK_CLICKED) {
    ShellExecuteW(nullptr, L"open", webview_runtime_download_page, nullptr, nullptr, SW_SHOWNORMAL);
  }
  return S_OK;
}

}  // namespace

void show_missing_webview_runtime_dialog(HWND owner) {
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof(config);
  config.hwndParent = owner;
  config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.pszWindowTitle = dialog_title;
  config.pszMainIcon = TD_ERROR_ICON;
  const std::wstring text = dialog_text();
  config.pszContent = text.c_str();
  config.pfCallback = &on_dialog_notification;
  // Nothing to do when the dialog cannot be shown: the caller fails either way.
  TaskDialogIndirect(&config, nullptr, nullptr, nullptr);
}

}  // namespace ui_shell::win32
