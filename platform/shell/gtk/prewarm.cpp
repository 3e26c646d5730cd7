// Starts the webview's helper processes before the start-up hook, so that they initialise
// while the application's own start-up runs instead of after it.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "app_core.hpp"

namespace ui_shell::detail {

void prewarm_webview(AppCore& core) {
  // The webview's data folder is made when a window is built, and the network process
  // makes it as soon as it starts. Warming up only once the folder exists keeps it from
  // appearing earlier than that, and leaves a folder that cannot be made to the window's
  // build, which reports it.
  auto dir = PathResolver(core.context.configuration).app_local_data_dir();
  std::error_code ec;
  if (!dir.ok() || !std::filesystem::is_directory(dir.value(), ec)) return;
  auto context = web_context_for(core);
  if (!context.ok()) return;

  // A view in no window: blank content starts the web process (and with it the network
  // process) without anything on screen and without asking the server for anything.
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.value(), nullptr));
  native_of(core).warm_view = WEBKIT_WEB_VIEW(g_object_ref_sink(view));
  webkit_web_view_load_uri(native_of(core).warm_view, "about:blank");
}

GtkWidget* new_webview(AppCore& core, WebKitWebContext* context,
                       WebKitUserContentManager* manager) {
  if (native_of(core).warm_view == nullptr) {
    return GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                   "user-content-manager", manager, nullptr));
  }
  // A view related to the warm one shares its web process (and so its context); only the
  // first view can use it, after which the warm view has done its job.
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", native_of(core).warm_view,
                                            "user-content-manager", manager, nullptr));
  WebKitWebView* warm = std::exchange(native_of(core).warm_view, nullptr);
  gtk_widget_destroy(GTK_WIDGET(warm));
  g_object_unref(warm);
  return view;
}

}  // namespace ui_shell::detail
