#pragma once
#include <cstdint>
#include <optional>

#include "os/poison_mutex.hpp"
#include "os/process.hpp"

namespace melvora_desktop {

// The exit code the server is given when it is terminated, where the system lets the
// terminator choose one.
inline constexpr std::uint32_t server_kill_exit_code = 1;

// The running server, shared by the start-up hook (which stores it) and the main window's
// event handler (which takes it out and terminates it). Dropping it closes the handles
// but never terminates the process.
struct ServerProcess {
  os::PoisonMutex<std::optional<os::ChildProcess>> child;
};

// Puts the record in, releasing whatever was there (its process keeps running).
void store_server_process(ServerProcess& state, os::ChildProcess child);

// Takes the record out, leaving the slot empty, and terminates its process without
// waiting for it. An empty slot, or a process that has already ended, is no error.
void terminate_server_process(ServerProcess& state);

}  // namespace melvora_desktop
