#pragma once
#include <cstdint>
#include <filesystem>

#include "os/process.hpp"
#include "ui_shell/app.hpp"

namespace melvora_desktop {

// Where the server and its tools lie below the resource directory.
struct ServerPaths {
  std::filesystem::path node;
  std::filesystem::path entry_script;
  std::filesystem::path server_folder;
  std::filesystem::path audiveris;
  std::filesystem::path pdftoppm;
  std::filesystem::path python;
};

inline constexpr const char* server_log_file_name = "melvora-server.log";

ServerPaths server_paths_under(const std::filesystem::path& resource_dir);

// A loopback port that was free a moment ago: nothing holds it once this returns.
std::uint16_t find_free_port();

// The server's command without its output streams: program, argument, folder,
// environment changes and standard input.
os::ProcessCommand server_command(const ServerPaths& paths, const std::filesystem::path& data_dir,
                                  std::uint16_t port);

// Sends the server's output to the log file in the temporary folder, or to the null device
// when the log cannot be opened.
void route_server_output(os::ProcessCommand& command);

// The started server's port, and its command, which holds the shell's log handles and is
// kept until start-up is done.
struct LaunchedServer {
  std::uint16_t port;
  os::ProcessCommand command;
};

// The first half of start-up: starts the server and records it in `ServerProcess`.
LaunchedServer launch_server(ui_shell::App& app);

}  // namespace melvora_desktop
