#include "launcher/app_setup.hpp"

#include "launcher/main_window.hpp"
#include "launcher/server_launch.hpp"

namespace melvora_desktop {

os::Status on_app_setup(ui_shell::App& app) {
  LaunchedServer server = launch_server(app);
  // `server.command` keeps the shell's log handles open until start-up is done.
  return open_main_window(app, server.port);
}

}  // namespace melvora_desktop
