// Webview windows on GTK: building them and turning toolkit signals into window events.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>

#include "app_core.hpp"
#include "os/fatal.hpp"
#include "os/file.hpp"
#include "ui_shell/url.hpp"

namespace ui_shell {

using detail::AppCore;
using detail::WindowCore;

const std::string& Window::label() const { return core_->label; }

void Window::on_window_event(WindowEventHandler handler) const {
  core_->handlers.push_back(std::move(handler));
}

namespace detail {

void emit_window_event(WindowCore& window, const WindowEvent& event) {
  auto app = window.app.lock();
  if (!app) return;
  guarded(*app, [&] {
    // Handlers may add handlers; iterate over a snapshot.
    auto handlers = window.handlers;
    for (auto& handler : handlers) handler(event);
  });
}

}  // namespace detail

namespace {

WindowCore& core_of(gpointer data) { return *static_cast<WindowCore*>(data); }

gboolean on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
  WindowCore& w = core_of(data);
  int scale = gtk_widget_get_scale_factor(widget);
  int width = event->width * scale, height = event->height * scale;
  int x = event->x * scale, y = event->y * scale;
  if (width != w.width || height != w.height) {
    bool first = w.width < 0;
    w.width = width;
    w.height = height;
    if (!first) detail::emit_window_event(w, WindowEvent{WindowEvent::Resized{width, height}});
  }
  if (x != w.x || y != w.y) {
    bool first = w.x == INT32_MIN;
    w.x = x;
    w.y = y;
    if (!first) detail::emit_window_event(w, WindowEvent{WindowEvent::Moved{x, y}});
  }
  return FALSE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto prevented = std::make_shared<bool>(false);
  detail::emit_window_event(core_of(data), WindowEvent{WindowEvent::CloseRequested{prevented}});
  return *prevented ? TRUE : FALSE;  // FALSE: the toolkit destroys the window
}

gboolean on_focus(GtkWidget*, GdkEventFocus* event, gpointer data) {
  detail::emit_window_event(core_of(data), WindowEvent{WindowEvent::Focused{event->in != 0}});
  return FALSE;
}

void on_scale_factor(GObject* object, GParamSpec*, gpointer data) {
  WindowCore& w = core_of(data);
  GtkWidget* widget = GTK_WIDGET(object);
  int scale = gtk_widget_get_scale_factor(widget);
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
  detail::emit_window_event(w, WindowEvent{WindowEvent::ScaleFactorChanged{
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
  detail::emit_window_event(core_of(data), WindowEvent{WindowEvent::ThemeChanged{current_theme()}});
}

gboolean on_drag_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint, gpointer data) {
  WindowCore& w = core_of(data);
  auto phase =
      w.drag_entered ? WindowEvent::DragDrop::Phase::Over : WindowEvent::DragDrop::Phase::Enter;
  w.drag_entered = true;
  detail::emit_window_event(w, WindowEvent{WindowEvent::DragDrop{phase, {}, std::pair{x, y}}});
  return FALSE;
}

void on_drag_leave(GtkWidget*, GdkDragContext*, guint, gpointer data) {
  WindowCore& w = core_of(data);
  if (!w.drag_entered) return;
  w.drag_entered = false;
  detail::emit_window_event(
      w, WindowEvent{WindowEvent::DragDrop{WindowEvent::DragDrop::Phase::Leave, {}, std::nullopt}});
}

void on_drag_data(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData* selection, guint,
                  guint, gpointer data) {
  WindowCore& w = core_of(data);
  w.drag_entered = false;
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
  detail::emit_window_event(
      w, WindowEvent{WindowEvent::DragDrop{WindowEvent::DragDrop::Phase::Drop, std::move(paths),
                                           std::pair{x, y}}});
}

// The window is going: listeners hear of it before the shell forgets the window, and the
// application ends when it was the last one.
void on_destroy(GtkWidget*, gpointer data) {
  WindowCore& w = core_of(data);
  auto app = w.app.lock();
  GtkSettings* settings = gtk_settings_get_default();
  if (w.theme_handler != 0) g_signal_handler_disconnect(settings, w.theme_handler);
  if (w.dark_handler != 0) g_signal_handler_disconnect(settings, w.dark_handler);
  w.theme_handler = w.dark_handler = 0;
  detail::emit_window_event(w, WindowEvent{WindowEvent::Destroyed{}});
  if (!app) return;
  auto keep = app->windows[w.label];  // keeps `w` alive until this function returns
  app->windows.erase(w.label);
  if (app->windows.empty()) detail::last_window_closed(*app);
}

GdkPixbuf* pixbuf_from(const IconImage& icon) {
  GBytes* bytes = g_bytes_new(icon.pixels.data(), icon.pixels.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, int(icon.width),
                                                int(icon.height), int(icon.width) * 4);
  g_bytes_unref(bytes);
  return pixbuf;
}

os::Result<std::string> resolve_url(const WebviewUrl& url) {
  if (url.kind == WebviewUrl::Kind::External) {
    auto parsed = parse_absolute_url(url.value);
    if (!parsed.ok()) return parsed.error();
    return parsed.value().text();
  }
  std::string path = url.value;
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  return std::string(asset_scheme) + "://localhost/" + path;
}

}  // namespace

WebviewWindowBuilder::WebviewWindowBuilder(const App& app, std::string label, WebviewUrl url)
    : app_(app.core_), url_(std::move(url)) {
  settings_.label = std::move(label);
}

WebviewWindowBuilder& WebviewWindowBuilder::title(std::string title) {
  settings_.title = std::move(title);
  return *this;
}

WebviewWindowBuilder& WebviewWindowBuilder::inner_size(double width, double height) {
  settings_.width = width;
  settings_.height = height;
  return *this;
}

WebviewWindowBuilder& WebviewWindowBuilder::min_inner_size(double width, double height) {
  settings_.min_width = width;
  settings_.min_height = height;
  return *this;
}

WebviewWindowBuilder& WebviewWindowBuilder::icon(IconImage icon) {
  icon_ = std::move(icon);
  return *this;
}

os::Result<Window> WebviewWindowBuilder::build() {
  AppCore& app = *app_;
  if (app.windows.contains(settings_.label)) {
    return os::Error::other("a window with label `" + settings_.label + "` already exists");
  }
  auto uri = resolve_url(url_);
  if (!uri.ok()) return uri.error();
  auto context = detail::web_context_for(app);
  if (!context.ok()) return context.error();

  auto core = std::make_shared<WindowCore>();
  core->label = settings_.label;
  core->app = app_;

  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  detail::install_command_channel(app, *core, manager);
  GtkWidget* webview = detail::new_webview(app, context.value(), manager);
  g_object_unref(manager);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  core->window = window;
  core->webview = WEBKIT_WEB_VIEW(webview);
  gtk_window_set_title(GTK_WINDOW(window), settings_.title.value_or("").c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), int(settings_.width), int(settings_.height));
  if (settings_.min_width && settings_.min_height) {
    GdkGeometry hints{};
    hints.min_width = int(*settings_.min_width);
    hints.min_height = int(*settings_.min_height);
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  const std::optional<IconImage>& icon = icon_ ? icon_ : app.context.default_window_icon;
  if (icon && !icon->pixels.empty()) {
    GdkPixbuf* pixbuf = pixbuf_from(*icon);
    gtk_window_set_icon(GTK_WINDOW(window), pixbuf);
    g_object_unref(pixbuf);
  }
  gtk_container_add(GTK_CONTAINER(window), webview);

  gpointer data = core.get();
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
  core->theme_handler =
      g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(on_theme), data);
  core->dark_handler = g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme",
                                        G_CALLBACK(on_theme), data);

  app.windows[core->label] = core;
  webkit_web_view_load_uri(core->webview, uri.value().c_str());
  gtk_widget_show_all(window);
  return Window(core);
}

namespace detail {

os::Result<WebKitWebContext*> web_context_for(AppCore& core) {
  if (core.web_context != nullptr) return core.web_context;
  // The webview keeps its storage in a folder of its own, apart from the server's data.
  auto dir = PathResolver(core.context.configuration).app_local_data_dir();
  if (!dir.ok()) return dir.error();
  if (auto made = os::create_directory_tree(dir.value()); !made.ok()) return made.error();
  std::string data_dir = dir.value().string();
  std::string cache_dir = (dir.value() / "cache").string();
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  core.web_context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  register_asset_scheme(core, core.web_context);
  return core.web_context;
}

}  // namespace detail

}  // namespace ui_shell
