// The GTK toolkit and its event loop.
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "app_core.hpp"

namespace ui_shell::detail {

os::Result<std::unique_ptr<NativeApp>> start_toolkit_impl() {
  if (!gtk_init_check(nullptr, nullptr)) {
    return os::Error::other("failed to initialize the window toolkit: cannot open the display");
  }
  return std::unique_ptr<NativeApp>(std::make_unique<GtkNativeApp>());
}

void run_loop_impl(AppCore&) { gtk_main(); }

void quit_loop_impl(AppCore&) { gtk_main_quit(); }

void schedule_ready_impl(AppCore&, std::function<void()> call) {
  using Call = std::function<void()>;
  auto owned = std::make_unique<Call>(std::move(call));
  g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer data) -> gboolean {
        (*static_cast<Call*>(data))();
        return G_SOURCE_REMOVE;
      },
      owned.release(), [](gpointer data) { std::unique_ptr<Call> done(static_cast<Call*>(data)); });
}

void show_error_dialog_impl(std::string_view title, std::string_view text, std::string_view link) {
  std::string heading(title);
  std::string body(text);
  std::string address(link);
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_CLOSE, "%s", body.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), heading.c_str());
  if (!address.empty()) {
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", address.c_str());
  }
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace ui_shell::detail
