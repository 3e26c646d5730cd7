// The command channel on WebKitGTK: a script-message handler with reply, so the page's
// promise always settles, with the shell's answer or its error text.
#include "ui_shell/command_channel.hpp"

#include <jsc/jsc.h>
#include <webkit2/webkit2.h>

#include "app_core.hpp"

namespace ui_shell::detail {
namespace {

constexpr const char* handler_name = "ui_shell";

std::string command_text(JSCValue* message) {
  if (jsc_value_is_string(message)) {
    gchar* text = jsc_value_to_string(message);
    std::string out = text != nullptr ? text : "";
    g_free(text);
    return out;
  }
  if (!jsc_value_is_object(message)) return {};
  JSCValue* cmd = jsc_value_object_get_property(message, "cmd");
  std::string out;
  if (jsc_value_is_string(cmd)) {
    gchar* text = jsc_value_to_string(cmd);
    out = text != nullptr ? text : "";
    g_free(text);
  }
  g_object_unref(cmd);
  return out;
}

std::string page_uri(WebKitWebView* webview) {
  const gchar* uri = webkit_web_view_get_uri(webview);
  return uri != nullptr ? uri : "";
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto* window = static_cast<WindowCore*>(data);
  auto app = window->app.lock();
  std::string command = command_text(message);
  CommandReply answer{false, "invalid command message"};
  if (app && !command.empty()) {
    answer =
        dispatch_command(app->context.authority,
                         CommandRequest{command, window->label, window->label,
                                        command_origin_of_page(page_uri(webview_of(*window)))});
  }
  if (answer.ok) {
    JSCContext* context = jsc_value_get_context(message);
    JSCValue* value = jsc_value_new_from_json(context, answer.text.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  } else {
    webkit_script_message_reply_return_error_message(reply, answer.text.c_str());
  }
  return TRUE;
}

}  // namespace

void install_command_channel(AppCore& core, WindowCore& window, WebKitUserContentManager* manager) {
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler_name,
                                                                         nullptr);
  std::string signal = std::string("script-message-with-reply-received::") + handler_name;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_message), &window);

  for (const std::string& source : page_scripts(core)) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
  }
}

}  // namespace ui_shell::detail
