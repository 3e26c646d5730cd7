#include "launcher/startup.hpp"

#include "context/embedded_assets.hpp"
#include "launcher/app_setup.hpp"
#include "launcher/server_process.hpp"
#include "os/fatal.hpp"
#include "os/thread.hpp"
#include "ui_shell/app.hpp"

namespace melvora_desktop {

AppContext build_on_context_thread(std::function<AppContext()> build) {
  auto thread = os::expect(os::spawn_thread_with_options(
                               context_thread_name, context_thread_stack_size, std::move(build)),
                           "unable to create thread with 8MiB stack");
  std::optional<AppContext> context = std::move(thread).join();
  if (!context) {
    // The thread has written its own report; nothing here is released.
    os::print_to_stderr(context_failure_line);
    os::exit_with_code(context_failure_exit_code);
  }
  return std::move(*context);
}

void run_app() {
  ui_shell::AppBuilder builder;
  if (auto managed = builder.manage(ServerProcess{}); !managed.ok())
    os::fatal(managed.error().message);
  builder.setup(on_app_setup);

  // The table only refers to compiled-in data: it is made here and moved to the context thread.
  ui_shell::AssetTable assets = embedded_asset_table();
  AppContext context =
      build_on_context_thread([assets]() mutable { return build_app_context(std::move(assets)); });

  os::Error error =
      std::move(builder).run(std::move(context), [](ui_shell::App&, const ui_shell::RunEvent&) {});
  os::fatal("error while running Melvora desktop app", error);
}

}  // namespace melvora_desktop
