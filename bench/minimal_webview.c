// The smallest GTK 3 + WebKitGTK program that does what the shell's window does: one
// 1280 x 860 window (at least 900 x 600) with a webview on the given URL, ending when the
// window is closed. launch_bench measures the shell against it.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 2) {
    g_printerr("usage: %s <url>\n", argv[0]);
    return 2;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Melvora");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 860);
  GdkGeometry minimum = {.min_width = 900, .min_height = 600};
  gtk_window_set_geometry_hints(GTK_WINDOW(window), NULL, &minimum, GDK_HINT_MIN_SIZE);

  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
