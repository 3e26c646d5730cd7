// Webview windows on GTK: the toolkit's window and webview, and its signals turned into raw
// reports to the engine.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app_core.hpp"
#include "ui_shell/icon.hpp"

namespace ui_shell::detail {
namespace {

WindowCore& core_of(gpointer data) { return *static_cast<WindowCore*>(data); }

gboolean on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
  int scale = gtk_widget_get_scale_factor(widget);
  report_geometry(core_of(data), event->width * scale, event->height * scale, event->x * scale,
                  event->y * scale);
  return FALSE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  return close_requested(core_of(data)) ? TRUE : FALSE;  // FALSE: the toolkit destroys it
}

gboolean on_focus(GtkWidget*, GdkEventFocus* event, gpointer data) {
  emit_window_event(core_of(data), WindowEvent{WindowEvent::Focused{event->in != 0}});
  return FALSE;
}

void on_scale_factor(GObject* object, GParamSpec*, gpointer data) {
  GtkWidget* widget = GTK_WIDGET(object);
  int scale = gtk_widget_get_scale_factor(widget);
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
  emit_window_event(core_of(data), WindowEvent{WindowEvent::ScaleFactorChanged{
                                       double(scale), width * scale, height * scale}});
}

WindowEvent::ThemeChanged::Theme current_theme() {
  GtkSettings* settings = gtk_settings_get_default();
  gboolean prefer_dark = FALSE;
  gchar* name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name,
               nullptr);
  bool dark = prefer_dark || (name != nullptr && g_str_has_suffix(name, "-dark"));
  g_free(name);
  return dark ? WindowEvent::ThemeChanged::Theme::Dark : WindowEvent::ThemeChanged::Theme::Light;
}

void on_theme(GObject*, GParamSpec*, gpointer data) {
  emit_window_event(core_of(data), WindowEvent{WindowEvent::ThemeChanged{current_theme()}});
}

// GTK reports motion without a separate enter: the first motion of a drag is its enter.
gboolean on_drag_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint, gpointer data) {
  WindowCore& w = core_of(data);
  GtkNativeWindow& native = native_of(w);
  auto phase = native.drag_entered ? WindowEvent::DragDrop::Phase::Over
                                   : WindowEvent::DragDrop::Phase::Enter;
  native.drag_entered = true;
  emit_window_event(w, WindowEvent{WindowEvent::DragDrop{phase, {}, std::pair{x, y}}});
  return FALSE;
}

void on_drag_leave(GtkWidget*, GdkDragContext*, guint, gpointer data) {
  WindowCore& w = core_of(data);
  GtkNativeWindow& native = native_of(w);
  if (!native.drag_entered) return;
  native.drag_entered = false;
  emit_window_event(
      w, WindowEvent{WindowEvent::DragDrop{WindowEvent::DragDrop::Phase::Leave, {}, std::nullopt}});
}

void on_drag_data(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData* selection, guint,
                  guint, gpointer data) {
  WindowCore& w = core_of(data);
  native_of(w).drag_entered = false;
  std::vector<std::string> paths;
  if (gchar** uris = gtk_selection_data_get_uris(selection)) {
    for (gchar** u = uris; *u != nullptr; ++u) {
      if (gchar* file = g_filename_from_uri(*u, nullptr, nullptr)) {
        paths.emplace_back(file);
        g_free(file);
      }
    }
    g_strfreev(uris);
  }
  emit_window_event(w, WindowEvent{WindowEvent::DragDrop{WindowEvent::DragDrop::Phase::Drop,
                                                         std::move(paths), std::pair{x, y}}});
}

void on_destroy(GtkWidget*, gpointer data) {
  WindowCore& w = core_of(data);
  GtkNativeWindow& native = native_of(w);
  GtkSettings* settings = gtk_settings_get_default();
  if (native.theme_handler != 0) g_signal_handler_disconnect(settings, native.theme_handler);
  if (native.dark_handler != 0) g_signal_handler_disconnect(settings, native.dark_handler);
  native.theme_handler = native.dark_handler = 0;
  window_destroyed(w);
}

}  // namespace

os::Status create_window_impl(AppCore& app, WindowCore& core, const NativeWindowOptions& options) {
  auto context = web_context_for(app);
  if (!context.ok()) return context.error();
  auto owned = std::make_unique<GtkNativeWindow>();
  GtkNativeWindow& native = *owned;
  core.native = std::move(owned);

  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  install_command_channel(app, core, manager);
  GtkWidget* webview = new_webview(app, context.value(), manager);
  g_object_unref(manager);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  native.window = window;
  native.webview = WEBKIT_WEB_VIEW(webview);
  watch_page_document(core);
  gtk_window_set_title(GTK_WINDOW(window), options.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), int(options.width), int(options.height));
  if (options.min_width && options.min_height) {
    GdkGeometry hints{};
    hints.min_width = int(*options.min_width);
    hints.min_height = int(*options.min_height);
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  gtk_container_add(GTK_CONTAINER(window), webview);

  gpointer data = &core;
  g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), data);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), data);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus), data);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus), data);
  g_signal_connect(window, "notify::scale-factor", G_CALLBACK(on_scale_factor), data);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), data);
  g_signal_connect(webview, "drag-motion", G_CALLBACK(on_drag_motion), data);
  g_signal_connect(webview, "drag-leave", G_CALLBACK(on_drag_leave), data);
  g_signal_connect(webview, "drag-data-received", G_CALLBACK(on_drag_data), data);
  GtkSettings* settings = gtk_settings_get_default();
  native.theme_handler =
      g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(on_theme), data);
  native.dark_handler = g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme",
                                         G_CALLBACK(on_theme), data);
  return os::success();
}

void show_window_impl(WindowCore& window, const std::string& url) {
  GtkNativeWindow& native = native_of(window);
  webkit_web_view_load_uri(native.webview, url.c_str());
  gtk_widget_show_all(native.window);
}

void set_window_icon_impl(WindowCore& window, const IconImage& icon) {
  GBytes* bytes = g_bytes_new(icon.pixels.data(), icon.pixels.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, int(icon.width),
                                                int(icon.height), int(icon.width) * 4);
  g_bytes_unref(bytes);
  gtk_window_set_icon(GTK_WINDOW(native_of(window).window), pixbuf);
  g_object_unref(pixbuf);
}

os::Result<WebKitWebContext*> web_context_for(AppCore& core) {
  GtkNativeApp& native = native_of(core);
  if (native.web_context != nullptr) return native.web_context;
  auto dir = webview_data_folder(core);
  if (!dir.ok()) return dir.error();
  std::string data_dir = dir.value().string();
  std::string cache_dir = (dir.value() / "cache").string();
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  native.web_context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  register_asset_scheme(core, native.web_context);
  return native.web_context;
}

}  // namespace ui_shell::detail
