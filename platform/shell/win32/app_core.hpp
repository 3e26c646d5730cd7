#pragma once
// The Win32 backend's own records: the objects of the application (its COM apartment and the
// message-only window that carries the ready call) and of each window (its handle, icon and
// webview). Internal to the backend.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>

#include "engine.hpp"
#include "gdi_handles.hpp"
#include "webview_host.hpp"

namespace ui_shell::detail {

// COM for the main thread, single-threaded as the webview requires; undone with the
// application when it was done here.
class ComApartment {
 public:
  ComApartment() = default;
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (entered_) CoUninitialize();
  }
  HRESULT enter();

 private:
  bool entered_ = false;
};

struct Win32NativeApp : NativeApp {
  ComApartment com;
  // A message-only window: the ready call is a message posted to it before the loop starts.
  HWND messages = nullptr;
  std::function<void()> ready;

  Win32NativeApp() = default;
  Win32NativeApp(const Win32NativeApp&) = delete;
  Win32NativeApp& operator=(const Win32NativeApp&) = delete;
  ~Win32NativeApp() override {
    if (messages != nullptr) DestroyWindow(messages);
  }
};

struct Win32NativeWindow : NativeWindow {
  HWND hwnd = nullptr;  // cleared once the system has destroyed the window
  std::unique_ptr<win32::WebviewHost> webview;
  win32::OwnedIcon icon;
  // The minimum inner size in logical units, applied at the window's DPI.
  std::optional<SIZE> min_inner;
  std::optional<bool> focused;  // the last focus reported, so that a repeat is not reported

  Win32NativeWindow() = default;
  Win32NativeWindow(const Win32NativeWindow&) = delete;
  Win32NativeWindow& operator=(const Win32NativeWindow&) = delete;
  // A window whose build failed, or that the shell drops while it still exists: it goes
  // without telling the engine, which never knew it or has forgotten it.
  ~Win32NativeWindow() override;
};

inline Win32NativeApp& native_of(AppCore& app) { return static_cast<Win32NativeApp&>(*app.native); }
inline Win32NativeWindow& native_of(WindowCore& window) {
  return static_cast<Win32NativeWindow&>(*window.native);
}

// Registers the window class of shell windows and of the message-only window (once).
os::Status register_window_classes();

// Class names of the shell's windows.
inline constexpr wchar_t shell_window_class[] = L"ui_shell_window";
inline constexpr wchar_t message_window_class[] = L"ui_shell_messages";

// Window procedures, in window.cpp and app.cpp.
LRESULT CALLBACK shell_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK message_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace ui_shell::detail
