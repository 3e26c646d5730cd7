// Melvora's desktop shell: starts the local server and shows it in a native window.
#include "launcher/startup.hpp"
#include "os/fatal.hpp"

int main() {
  // Command-line arguments are not read: the shell has none.
  os::set_current_thread_name("main");
  try {
    melvora_desktop::run_app();
  } catch (const os::FatalFailure&) {
    // Reported where it happened; everything on the way out has been released.
    os::exit_with_code(os::fatal_failure_exit_code);
  }
  return 0;
}
