// The error dialog for a machine without the WebView2 runtime, and error dialogs in general.
// A task dialog, because a message box cannot carry a link; its hyperlinks need version 6 of
// the common controls, which the executable's manifest asks for.
#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "error_dialog.hpp"
#include "webview_runtime.hpp"

namespace ui_shell::win32 {
namespace {

struct DialogLink {
  std::wstring text;  // the content, with the link's markup
  std::wstring target;
};

DialogLink runtime_dialog_text() {
  return {std::wstring(L"Melvora needs the Microsoft Edge WebView2 Runtime to show its window, and "
                       L"it is not installed on this computer.\n\nDownload and install it from "
                       L"<a href=\"") +
              webview_runtime_download_page +
              L"\">the WebView2 Runtime download page</a>, then start Melvora again.",
          webview_runtime_download_page};
}

HRESULT CALLBACK on_dialog_notification(HWND, UINT notification, WPARAM, LPARAM, LONG_PTR data) {
  // The text has one link; whatever the dialog reports as its target, the link the caller
  // gave is what opens.
  if (notification == TDN_HYPERLINK_CLICKED && data != 0) {
    const auto& link = *reinterpret_cast<const DialogLink*>(data);
    ShellExecuteW(nullptr, L"open", link.target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
  return S_OK;
}

void show_link_dialog(HWND owner, const std::wstring& title, const DialogLink& content) {
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof(config);
  config.hwndParent = owner;
  config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.pszWindowTitle = title.c_str();
  config.pszMainIcon = TD_ERROR_ICON;
  config.pszContent = content.text.c_str();
  config.pfCallback = &on_dialog_notification;
  config.lpCallbackData = reinterpret_cast<LONG_PTR>(&content);
  // Nothing to do when the dialog cannot be shown: the caller goes on either way.
  TaskDialogIndirect(&config, nullptr, nullptr, nullptr);
}

}  // namespace

void show_error_dialog(HWND owner, const std::wstring& title, const std::wstring& text,
                       const std::wstring& link) {
  DialogLink content{text, link};
  if (!link.empty()) {
    content.text += L"\n\n<a href=\"" + link + L"\">" + link + L"</a>";
  }
  show_link_dialog(owner, title, content);
}

void show_missing_webview_runtime_dialog(HWND owner) {
  show_link_dialog(owner, L"Error", runtime_dialog_text());
}

}  // namespace ui_shell::win32
