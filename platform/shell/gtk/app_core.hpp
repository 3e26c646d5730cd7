#pragma once
// The GTK backend's application and window records. Internal to the backend.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "os/fatal.hpp"
#include "ui_shell/app.hpp"

namespace ui_shell::detail {

struct WindowCore {
  std::string label;
  GtkWidget* window = nullptr;
  WebKitWebView* webview = nullptr;
  std::weak_ptr<AppCore> app;
  std::vector<WindowEventHandler> handlers;
  // Last reported geometry, so that a configure event reports only what changed.
  int width = -1, height = -1, x = INT32_MIN, y = INT32_MIN;
  bool drag_entered = false;
  gulong theme_handler = 0;
  gulong dark_handler = 0;
};

struct AppCore : std::enable_shared_from_this<AppCore> {
  std::unique_ptr<StateStore> state;
  AppContext context;
  RunEventCallback on_event;
  std::map<std::string, std::shared_ptr<WindowCore>> windows;
  WebKitWebContext* web_context = nullptr;
  // A view in no window whose web process the first window's view takes over.
  WebKitWebView* warm_view = nullptr;
  // A fatal failure raised inside a callback, carried out of the event loop.
  std::exception_ptr failure;
  bool loop_running = false;

  App app() { return App(shared_from_this()); }
};

// Runs a callback of the system's code from a toolkit signal. A failure is caught here,
// stored and the loop is asked to end: it must never unwind through the toolkit's C frames.
template <class F>
void guarded(AppCore& core, F&& body) {
  if (core.failure) return;
  try {
    try {
      body();
    } catch (const os::FatalFailure&) {
      throw;
    } catch (const std::exception& e) {
      os::fatal(e.what());  // reports it like every other failure
    }
  } catch (...) {
    core.failure = std::current_exception();
    if (core.loop_running) gtk_main_quit();
  }
}

// Ends the application once its last window is gone, unless the run-event callback objects.
void last_window_closed(AppCore& core);

// Delivers one event to the window's listeners.
void emit_window_event(WindowCore& window, const WindowEvent& event);

// The web context shared by the application's webviews: data folder, scheme, channel.
os::Result<WebKitWebContext*> web_context_for(AppCore& core);

// Adds the command channel and the page scripts to a new webview's content manager.
void install_command_channel(AppCore& core, WindowCore& window, WebKitUserContentManager* manager);

// Starts the webview's helper processes early, when the webview's data folder exists.
void prewarm_webview(AppCore& core);

// A new webview on the shared context; the first one takes over the prewarmed web process.
GtkWidget* new_webview(AppCore& core, WebKitWebContext* context, WebKitUserContentManager* manager);

// Serves the shell's own scheme from the application's asset table.
void register_asset_scheme(AppCore& core, WebKitWebContext* context);

}  // namespace ui_shell::detail
