// The Win32 toolkit: COM and the message loop on the main thread, and the ready call as the
// first message the loop handles.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app_core.hpp"
#include "dpi.hpp"
#include "error_dialog.hpp"
#include "wide_text.hpp"

namespace ui_shell::detail {
namespace {

// The message that carries the ready call.
constexpr UINT ready_message = WM_APP + 1;

os::Error system_error(const std::string& what, DWORD code) {
  return os::Error::other(what + " (error " + std::to_string(code) + ")");
}

}  // namespace

HRESULT ComApartment::enter() {
  const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // S_FALSE: the thread was in a single-threaded apartment already; it still needs undoing.
  entered_ = SUCCEEDED(result);
  return result;
}

os::Status register_window_classes() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  for (const auto& [name, proc] : {std::pair{shell_window_class, &shell_window_proc},
                                   std::pair{message_window_class, &message_window_proc}}) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = proc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszClassName = name;
    if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      return system_error("failed to register the window class", GetLastError());
    }
  }
  return os::success();
}

LRESULT CALLBACK message_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  } else if (message == ready_message) {
    auto* app = reinterpret_cast<Win32NativeApp*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (app != nullptr && app->ready) std::exchange(app->ready, nullptr)();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

os::Result<std::unique_ptr<NativeApp>> start_toolkit_impl() {
  // Before the first window: sizes are then the monitor's own pixels, scaled by its DPI.
  win32::become_per_monitor_dpi_aware();
  auto app = std::make_unique<Win32NativeApp>();
  if (const HRESULT result = app->com.enter(); FAILED(result)) {
    return system_error("failed to initialize COM on the main thread", static_cast<DWORD>(result));
  }
  if (auto registered = register_window_classes(); !registered.ok()) return registered.error();
  app->messages = CreateWindowExW(0, message_window_class, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, GetModuleHandleW(nullptr), app.get());
  if (app->messages == nullptr) {
    return system_error("failed to create the shell's message window", GetLastError());
  }
  return std::unique_ptr<NativeApp>(std::move(app));
}

void run_loop_impl(AppCore&) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void quit_loop_impl(AppCore&) { PostQuitMessage(0); }

void schedule_ready_impl(AppCore& app, std::function<void()> call) {
  Win32NativeApp& native = native_of(app);
  native.ready = std::move(call);
  // Posted before the loop runs, so nothing is in the queue ahead of it.
  PostMessageW(native.messages, ready_message, 0, 0);
}

void show_error_dialog_impl(std::string_view title, std::string_view text, std::string_view link) {
  win32::show_error_dialog(nullptr, win32::to_wide(title), win32::to_wide(text),
                           win32::to_wide(link));
}

}  // namespace ui_shell::detail
