#include "launcher/server_process.hpp"

#include "os/fatal.hpp"

namespace melvora_desktop {

void store_server_process(ServerProcess& state, os::ChildProcess child) {
  auto slot = os::expect(state.child.lock(), os::required_result_failed);
  std::optional<os::ChildProcess> previous = std::exchange(*slot, std::move(child));
  previous.reset();  // released while the lock is held: handles closed, process left running
}

void terminate_server_process(ServerProcess& state) {
  auto slot = os::expect(state.child.lock(), os::required_result_failed);
  std::optional<os::ChildProcess> child = std::exchange(*slot, std::nullopt);
  if (!child) return;
  // The outcome does not matter: a server that is already gone is what we want.
  (void)os::terminate_child_process(*child, server_kill_exit_code);
  child.reset();
}

}  // namespace melvora_desktop
