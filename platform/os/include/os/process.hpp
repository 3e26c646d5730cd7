#pragma once
// Starting the server process and terminating it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "os/env_changes.hpp"
#include "os/error.hpp"
#include "os/file.hpp"
#include "os/native.hpp"

namespace os {

// Where a standard stream of the child comes from or goes to.
struct NullDevice {};
using Stdio = std::variant<NullDevice, FileHandle>;

// Everything needed to start one process. The command owns the file handles given to it.
class ProcessCommand {
 public:
  explicit ProcessCommand(std::filesystem::path program) : program_(std::move(program)) {}

  void add_argument(std::string argument) { arguments_.push_back(std::move(argument)); }
  void set_working_directory(std::filesystem::path dir) { working_directory_ = std::move(dir); }
  void set_env(std::string name, std::string value) { env_.set(std::move(name), std::move(value)); }
  void remove_env(std::string name) { env_.remove(std::move(name)); }
  void set_stdin(Stdio s) { stdin_ = std::move(s); }
  void set_stdout(Stdio s) { stdout_ = std::move(s); }
  void set_stderr(Stdio s) { stderr_ = std::move(s); }

  const std::filesystem::path& program() const { return program_; }
  const std::vector<std::string>& arguments() const { return arguments_; }
  const std::optional<std::filesystem::path>& working_directory() const {
    return working_directory_;
  }
  const EnvChanges& env() const { return env_; }
  const Stdio& stdin_source() const { return stdin_; }
  const Stdio& stdout_target() const { return stdout_; }
  const Stdio& stderr_target() const { return stderr_; }

 private:
  std::filesystem::path program_;
  std::vector<std::string> arguments_;
  std::optional<std::filesystem::path> working_directory_;
  EnvChanges env_;
  Stdio stdin_{NullDevice{}};
  Stdio stdout_{NullDevice{}};
  Stdio stderr_{NullDevice{}};
};

// The record of a started process: its native parts and three optional pipe handles to its
// standard streams (absent when a stream was routed elsewhere). Releasing it closes the
// native parts, then each present pipe (input, output, error); it never terminates the
// process and never waits for it. A moved-from record owns nothing.
class ChildProcess {
 public:
  explicit ChildProcess(NativeProcess process, std::optional<FileHandle> stdin_pipe = {},
                        std::optional<FileHandle> stdout_pipe = {},
                        std::optional<FileHandle> stderr_pipe = {});
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  const NativeProcess& native() const { return process_; }
  const std::optional<FileHandle>& stdin_pipe() const { return stdin_pipe_; }
  const std::optional<FileHandle>& stdout_pipe() const { return stdout_pipe_; }
  const std::optional<FileHandle>& stderr_pipe() const { return stderr_pipe_; }

 private:
  void close_all();

  NativeProcess process_;
  std::optional<FileHandle> stdin_pipe_;
  std::optional<FileHandle> stdout_pipe_;
  std::optional<FileHandle> stderr_pipe_;
};

// Starts the command. A program that cannot be executed is reported here, synchronously.
// The child receives exactly standard input, output and error, nothing else of ours.
Result<ChildProcess> spawn_process(const ProcessCommand& command);

// Ends the process at once (it cannot catch or delay this), with `exit_code` as its exit
// code where the system lets the terminator choose one (POSIX does not: the process ends
// by SIGKILL). Returns without waiting. A process that has already ended counts as success.
Status terminate_child_process(const ChildProcess& child, std::uint32_t exit_code);

namespace detail {
// Closes what a backend's native process record holds and leaves it empty.
void close_native_process(NativeProcess& process) noexcept;
}  // namespace detail

}  // namespace os
