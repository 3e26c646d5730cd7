#pragma once
// What a toolkit backend of the window shell implements. The portable engine (this folder)
// keeps every record and all policy; a backend only drives its toolkit and reports what the
// toolkit reports. Every function here is called on the main thread, and a backend delivers
// every event on the main thread, through the engine's functions in engine.hpp.
//
// Sizes handed to a backend are logical units (the toolkit applies the display's scale
// factor); geometry a backend reports is in physical pixels.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "os/error.hpp"

namespace ui_shell {
struct IconImage;
}

namespace ui_shell::detail {

struct AppCore;
struct WindowCore;

// The backend's own state for the application and for each window (its toolkit objects).
// Owned by the engine's records; destroyed with them.
struct NativeApp {
  virtual ~NativeApp() = default;
};
struct NativeWindow {
  virtual ~NativeWindow() = default;
};

// A window as the engine asks for it.
struct NativeWindowOptions {
  std::string title;
  double width = 0, height = 0;  // inner size, logical units
  std::optional<double> min_width, min_height;
};

// Starts the toolkit on the calling thread, which becomes the main thread. Fails when the
// toolkit cannot run here (no display; no webview runtime).
os::Result<std::unique_ptr<NativeApp>> start_toolkit_impl();

// Runs the event loop until quit_loop_impl() is called.
void run_loop_impl(AppCore& app);
void quit_loop_impl(AppCore& app);

// Runs `call` once on the main thread as soon as the loop runs, before it handles anything
// else.
void schedule_ready_impl(AppCore& app, std::function<void()> call);

// Creates the native window with its webview, not yet shown, and stores it in
// `window.native`. The webview serves the shell's own scheme (answered with
// serve_asset_request), carries the command channel (answered with dispatch_command) and
// runs page_scripts() in every frame before the page's own scripts; its data lives in
// webview_data_folder(). The window reports its raw events to the engine from here on.
os::Status create_window_impl(AppCore& app, WindowCore& window, const NativeWindowOptions& options);

// Shows the window and opens `url` in its webview.
void show_window_impl(WindowCore& window, const std::string& url);

// Sets the icon the system shows for the window.
void set_window_icon_impl(WindowCore& window, const IconImage& icon);

// A modal error message before or instead of any window: a title, a text and a link the
// user can follow (for a missing webview runtime, where to get it).
void show_error_dialog_impl(std::string_view title, std::string_view text, std::string_view link);

}  // namespace ui_shell::detail
