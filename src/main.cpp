// Melvora's desktop shell: starts the local server and shows it in a native window.
#include <cstddef>

#include "context/app_context.hpp"
#include "launcher/app_setup.hpp"
#include "launcher/server_process.hpp"
#include "os/fatal.hpp"
#include "os/thread.hpp"
#include "ui_shell/app.hpp"

namespace melvora_desktop {
namespace {

constexpr std::size_t context_thread_stack_size = 8 * 1024 * 1024;
constexpr int context_failure_exit_code = 101;
constexpr const char* context_thread_name = "creates the generated application context";

void run() {
  ui_shell::AppBuilder builder;
  if (auto managed = builder.manage(ServerProcess{}); !managed.ok()) os::fatal(managed.error().message);
  builder.setup(on_app_setup);

  auto assets = std::make_unique<ui_shell::EmptyAssets>();
  // The context is built on a thread with a generous stack: it is one large value.
  auto context_thread = os::expect(
      os::spawn_thread_with_options(context_thread_name, context_thread_stack_size,
                                    [assets = std::move(assets)]() mutable {
                                      return build_app_context(std::move(assets));
                                    }),
      "unable to create thread with 8MiB stack");
  std::optional<AppContext> context = std::move(context_thread).join();
  if (!context) {
    // The thread has reported its own failure already.
    os::print_to_stderr("the generated application context failed during its creation");
    os::exit_with_code(context_failure_exit_code);
  }

  os::Error error = std::move(builder).run(std::move(*context), [](ui_shell::App&, const ui_shell::RunEvent&) {});
  os::fatal("error while running Melvora desktop app", error);
}

}  // namespace
}  // namespace melvora_desktop

int main() {
  // Command-line arguments are not read: the shell has none.
  os::set_current_thread_name("main");
  try {
    melvora_desktop::run();
  } catch (const os::FatalFailure&) {
    // Reported where it happened; everything on the way out has been released.
    os::exit_with_code(os::fatal_failure_exit_code);
  }
  return 0;
}
