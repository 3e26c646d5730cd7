#include "launcher/app_setup.hpp"

#include "launcher/main_window.hpp"
#include "launcher/readiness_wait.hpp"
#include "launcher/server_launch.hpp"
#include "launcher/server_process.hpp"

namespace melvora_desktop {

os::Status on_app_setup(ui_shell::App& app) {
  LaunchedServer server = launch_server(app);
  store_server_process(app.state<ServerProcess>(), std::move(server.child));
  wait_for_server(server.port);
  return open_main_window(app, server_url(server.port));
}

}  // namespace melvora_desktop
