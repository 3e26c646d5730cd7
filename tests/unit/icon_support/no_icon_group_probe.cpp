// A program that carries no icon group, for the loader's tests. It must still link; the
// loader must give no icon and say nothing, and the application context must still be
// built, without an icon. The exit status reports what happened.
#include "context/app_context.hpp"
#include "context/embedded_assets.hpp"
#include "ui_shell/icon.hpp"

int main() {
  if (ui_shell::load_window_icon_from_resource()) return 1;
  const melvora_desktop::AppContext context =
      melvora_desktop::build_app_context(melvora_desktop::embedded_asset_table());
  return context.default_window_icon ? 2 : 0;
}
