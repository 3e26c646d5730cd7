// The command channel on WebKitGTK: a script-message handler with reply, so the page's
// promise always settles, with the shell's answer or its error text.
#include "ui_shell/command_channel.hpp"

#include <jsc/jsc.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>

#include "app_core.hpp"

namespace ui_shell::detail {
namespace {

constexpr const char* handler_name = "ui_shell";

// The string with each unpaired surrogate, which UTF-8 cannot carry, replaced by U+FFFD;
// the conversion to UTF-8 would otherwise end the text there. The message lives in the
// shell's own script context, which no page can reach.
JSCValue* well_formed(JSCValue* text) {
  JSCContext* context = jsc_value_get_context(text);
  JSCValue* convert = jsc_context_evaluate(context, "(s) => s.toWellFormed()", -1);
  JSCValue* out = jsc_value_function_call(convert, JSC_TYPE_VALUE, text, G_TYPE_NONE);
  g_object_unref(convert);
  return out;
}

// The text of a string value with its length: JavaScript strings may hold U+0000, and a
// command is judged, and quoted, as a whole.
std::optional<std::string> string_of(JSCValue* value) {
  if (!jsc_value_is_string(value)) return std::nullopt;
  JSCValue* text = well_formed(value);
  GBytes* bytes = jsc_value_is_string(text) ? jsc_value_to_string_as_bytes(text) : nullptr;
  g_object_unref(text);
  if (bytes == nullptr) return std::nullopt;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string out(data != nullptr ? data : "", data != nullptr ? size : 0);
  g_bytes_unref(bytes);
  return out;
}

// The `cmd` text of a message object; nothing for any other message, a bare string too.
std::optional<std::string> command_text(JSCValue* message) {
  if (!jsc_value_is_object(message) || jsc_value_is_array(message)) return std::nullopt;
  JSCValue* cmd = jsc_value_object_get_property(message, "cmd");
  std::optional<std::string> out = string_of(cmd);
  g_object_unref(cmd);
  return out;
}

// The webview takes the error text as a C string, so a U+0000 in it is written as the
// escape "\u0000" rather than cutting the text there.
std::string error_text_for_page(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\0')
      out += "\\u0000";
    else
      out += c;
  }
  return out;
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto* window = static_cast<WindowCore*>(data);
  auto app = window->app.lock();
  std::optional<std::string> command = command_text(message);
  CommandReply answer{false, "invalid command message"};
  if (app && command && !command->empty()) {
    answer = dispatch_command(app->context.authority,
                              CommandRequest{*command, window->label, window->label,
                                             command_origin_of_sender(native_of(*window).page)});
  }
  if (answer.ok) {
    JSCContext* context = jsc_value_get_context(message);
    JSCValue* value = jsc_value_new_from_json(context, answer.text.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  } else {
    webkit_script_message_reply_return_error_message(reply,
                                                     error_text_for_page(answer.text).c_str());
  }
  return TRUE;
}

std::string view_uri(WebKitWebView* webview) {
  const gchar* uri = webkit_web_view_get_uri(webview);
  return uri != nullptr ? uri : "";
}

void on_load_changed(WebKitWebView* webview, WebKitLoadEvent event, gpointer data) {
  PageDocument& page = native_of(*static_cast<WindowCore*>(data)).page;
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      page.navigating = true;
      break;
    case WEBKIT_LOAD_COMMITTED:
      // From here the top document is the new one, at the address it was committed with.
      page = PageDocument{view_uri(webview), false, std::nullopt};
      break;
    case WEBKIT_LOAD_FINISHED:
      // A load that failed before committing leaves the earlier document in place.
      page.navigating = false;
      break;
    default:
      break;
  }
}

// Every resource of the page, its frames' documents among them, passes here; the webview
// does not say which frame a message comes from, so one foreign resource is enough.
void on_resource_load_started(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*,
                              gpointer data) {
  PageDocument& page = native_of(*static_cast<WindowCore*>(data)).page;
  if (page.foreign_content) return;
  const gchar* uri = webkit_web_resource_get_uri(resource);
  std::string_view url = uri != nullptr ? uri : "";
  if (is_foreign_resource(url)) page.foreign_content = std::string(url);
}

}  // namespace

void watch_page_document(WindowCore& window) {
  g_signal_connect(webview_of(window), "load-changed", G_CALLBACK(on_load_changed), &window);
  g_signal_connect(webview_of(window), "resource-load-started", G_CALLBACK(on_resource_load_started),
                   &window);
}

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
