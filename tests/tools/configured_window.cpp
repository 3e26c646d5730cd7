// Runs the shell with the executable's application context, changed in the settings the
// shell reads while it runs, to show that it acts on them: one configured window (built
// before the start-up hook), a content-security policy on its own scheme, the frozen
// object prototype, an extra page script, and an overridden webview data folder; and the
// command channel's answers to a page on the shell's own scheme.
//
// Prints JSON lines on standard output: {"hook": [titles of the windows that exist when the
// hook runs]} once, then {"page": …} each time what the page reports changes.
//
//   configured_window <webview data folder> [<address of a page to show in a frame>]
//
// With an address, the window's page on the shell's own scheme frames that page once it
// has loaded.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>
#include <vector>

#include "context/app_context.hpp"
#include "context/embedded_assets.hpp"
#include "os/fatal.hpp"
#include "ui_shell/app.hpp"

namespace {

// Records the policy violations the page meets, and asks the command channel, from this
// page on the shell's own scheme, for a command of the shell's groups and an application
// command; runs before the page's own script.
constexpr std::string_view page_probe =
    "window.__violations = [];"
    "document.addEventListener('securitypolicyviolation',"
    " (e) => window.__violations.push(e.effectiveDirective));"
    "window.__answers = {};"
    "for (const cmd of ['plugin:window|close', 'greet']) {"
    "  window.webkit.messageHandlers.ui_shell.postMessage({cmd}).then("
    "    (v) => { window.__answers[cmd] = 'ok: ' + JSON.stringify(v); },"
    "    (e) => { window.__answers[cmd] = e.message; });"
    "}";

// The frame's address is a JSON text, so that it is a string literal in the script.
std::string framing_probe(const std::string& address_json) {
  return "if (window === window.top && location.protocol === 'ui-shell:') {"
         "  window.addEventListener('load', () => {"
         "    const frame = document.createElement('iframe');"
         "    frame.src = " +
         address_json +
         ";"
         "    document.body.appendChild(frame);"
         "  });"
         "}";
}

// A JSON string literal of an address (printable ASCII, as a test passes it).
std::string json_text(const char* text) {
  std::string out = "\"";
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '"' || *c == '\\') out += '\\';
    out += *c;
  }
  return out + "\"";
}

constexpr const char* page_state_script =
    "JSON.stringify({frozen: Object.isFrozen(Object.prototype), violations: window.__violations,"
    " answers: window.__answers,"
    " msg: document.getElementById('msg') && document.getElementById('msg').textContent})";

std::string last_report;

void print_line(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void on_page_state(GObject* source, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value == nullptr) {
    g_clear_error(&error);
    return;
  }
  gchar* text = jsc_value_to_string(value);
  std::string report = std::string("{\"page\":") + text + "}";
  g_free(text);
  g_object_unref(value);
  if (report != last_report) print_line(last_report = report);
}

std::vector<GtkWindow*> toplevels() {
  std::vector<GtkWindow*> out;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    if (gtk_widget_get_visible(GTK_WIDGET(item->data))) out.push_back(GTK_WINDOW(item->data));
  }
  g_list_free(windows);
  return out;
}

gboolean report_page_state(gpointer) {
  for (GtkWindow* window : toplevels()) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
    if (child != nullptr && WEBKIT_IS_WEB_VIEW(child)) {
      webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(child), page_state_script, -1, nullptr,
                                          nullptr, nullptr, on_page_state, nullptr);
    }
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  os::set_current_thread_name("main");
  if (argc < 2) return 2;
  try {
    auto context = melvora_desktop::build_app_context(melvora_desktop::embedded_asset_table());
    ui_shell::AppConfiguration& config = context.configuration;
    ui_shell::WindowSettings window;
    window.label = "configured";
    window.url = "index.html?port=9";
    window.title = "Configured window";
    window.width = 480;
    window.height = 320;
    config.app.windows.push_back(window);
    config.app.security.content_security_policy = "connect-src 'none'";
    config.app.security.freeze_prototype = true;
    config.app.directory_override = ui_shell::DirectoryOverride{};
    config.app.directory_override->app_local_data = argv[1];
    static const std::string framing = argc > 2 ? framing_probe(json_text(argv[2])) : "";
    context.extra_page_scripts = std::vector<std::string_view>{page_probe, framing};

    ui_shell::AppBuilder builder;
    builder.setup([](ui_shell::App&) -> os::Status {
      std::string titles;
      for (GtkWindow* w : toplevels()) {
        titles += (titles.empty() ? "\"" : ",\"") + std::string(gtk_window_get_title(w)) + "\"";
      }
      print_line("{\"hook\":[" + titles + "]}");
      g_timeout_add(100, report_page_state, nullptr);
      return os::success();
    });
    os::Error error = std::move(builder).run(std::move(context),
                                             [](ui_shell::App&, const ui_shell::RunEvent&) {});
    os::fatal("the configured window could not run", error);
  } catch (const os::FatalFailure&) {
    return os::fatal_failure_exit_code;
  }
}
