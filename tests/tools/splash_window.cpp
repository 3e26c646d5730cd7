// Opens the embedded splash page in a real window of the shell, which no path of the
// product does: the application context of the executable (its configuration and its
// compiled-in asset table) with one window on "ui-shell://localhost/index.html" + the
// query given as the first argument.
//
// While the window lives, the program reports what the page shows as one JSON line on
// standard output each time it changes: the webview's address, the text of the element
// "msg" (null once another page is shown), the page's history length and the length of
// the webview's back list.
//
//   splash_window '?port=4321'
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

#include "context/app_context.hpp"
#include "context/embedded_assets.hpp"
#include "os/fatal.hpp"
#include "ui_shell/app.hpp"

namespace {

constexpr guint report_interval_ms = 100;
constexpr const char* page_state_script =
    "JSON.stringify({msg: document.getElementById('msg') ? "
    "document.getElementById('msg').textContent : null, history: history.length})";

std::string last_report;

WebKitWebView* find_webview() {
  WebKitWebView* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr && found == nullptr; item = item->next) {
    if (!GTK_IS_BIN(item->data)) continue;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(item->data));
    if (child != nullptr && WEBKIT_IS_WEB_VIEW(child)) found = WEBKIT_WEB_VIEW(child);
  }
  g_list_free(windows);
  return found;
}

std::string json_string(const char* text) {
  std::string out = "\"";
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '"' || *c == '\\') out += '\\';
    if (static_cast<unsigned char>(*c) < 0x20) continue;
    out += *c;
  }
  return out + "\"";
}

void on_page_state(GObject* source, GAsyncResult* result, gpointer) {
  WebKitWebView* webview = WEBKIT_WEB_VIEW(source);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(webview, result, &error);
  if (value == nullptr) {  // between two pages: the next tick asks again
    g_clear_error(&error);
    return;
  }
  gchar* page = jsc_value_to_string(value);
  g_object_unref(value);
  const gchar* uri = webkit_web_view_get_uri(webview);
  const guint back = g_list_length(
      webkit_back_forward_list_get_back_list(webkit_web_view_get_back_forward_list(webview)));
  // {"uri": …, "back": n, "msg": …, "history": n}
  std::string report = "{\"uri\":" + json_string(uri != nullptr ? uri : "") +
                       ",\"back\":" + std::to_string(back) + "," + std::string(page + 1);
  g_free(page);
  if (report != last_report) {
    last_report = report;
    std::printf("%s\n", report.c_str());
    std::fflush(stdout);
  }
}

gboolean report_page_state(gpointer) {
  if (WebKitWebView* webview = find_webview()) {
    webkit_web_view_evaluate_javascript(webview, page_state_script, -1, nullptr, nullptr, nullptr,
                                        on_page_state, nullptr);
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  os::set_current_thread_name("main");
  const std::string query = argc > 1 ? argv[1] : "";
  try {
    ui_shell::AppBuilder builder;
    builder.setup([query](ui_shell::App& app) -> os::Status {
      auto window = ui_shell::WebviewWindowBuilder(app, "splash",
                                                   ui_shell::WebviewUrl::app("index.html" + query))
                        .title("Melvora splash page")
                        .inner_size(480, 320)
                        .build();
      if (!window.ok()) return window.error();
      g_timeout_add(report_interval_ms, report_page_state, nullptr);
      return os::success();
    });
    os::Error error = std::move(builder).run(
        melvora_desktop::build_app_context(melvora_desktop::embedded_asset_table()),
        [](ui_shell::App&, const ui_shell::RunEvent&) {});
    os::fatal("the splash window could not run", error);
  } catch (const os::FatalFailure&) {
    return os::fatal_failure_exit_code;
  }
}
