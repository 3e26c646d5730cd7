#pragma once
// The GTK backend's own records: the toolkit objects of the application and of each window.
// Internal to the backend.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "engine.hpp"
#include "ui_shell/command_channel.hpp"

namespace ui_shell::detail {

struct GtkNativeApp : NativeApp {
  // The web context shared by the application's webviews: data folder, scheme, channel.
  WebKitWebContext* web_context = nullptr;

  GtkNativeApp() = default;
  GtkNativeApp(const GtkNativeApp&) = delete;
  GtkNativeApp& operator=(const GtkNativeApp&) = delete;
  ~GtkNativeApp() override {
    if (web_context != nullptr) g_object_unref(web_context);
  }
};

struct GtkNativeWindow : NativeWindow {
  GtkWidget* window = nullptr;  // owned by the toolkit's list of top-level windows
  WebKitWebView* webview = nullptr;
  bool drag_entered = false;
  // The document the command channel's messages are taken to come from.
  PageDocument page;
  gulong theme_handler = 0;
  gulong dark_handler = 0;
};

inline GtkNativeApp& native_of(AppCore& app) { return static_cast<GtkNativeApp&>(*app.native); }
inline GtkNativeWindow& native_of(WindowCore& window) {
  return static_cast<GtkNativeWindow&>(*window.native);
}
inline WebKitWebView* webview_of(WindowCore& window) { return native_of(window).webview; }

// The application's web context, made on first use.
os::Result<WebKitWebContext*> web_context_for(AppCore& core);

// Adds the command channel and the page scripts to a new webview's content manager.
void install_command_channel(AppCore& core, WindowCore& window, WebKitUserContentManager* manager);

// Follows the webview's loads, so that the command channel knows its page's document.
void watch_page_document(WindowCore& window);

// Serves the shell's own scheme from the application's asset table.
void register_asset_scheme(AppCore& core, WebKitWebContext* context);

}  // namespace ui_shell::detail
