#include <utility>

#include "os/process.hpp"

namespace os {

ChildProcess::ChildProcess(NativeProcess process, std::optional<FileHandle> stdin_pipe,
                           std::optional<FileHandle> stdout_pipe,
                           std::optional<FileHandle> stderr_pipe)
    : process_(process),
      stdin_pipe_(std::move(stdin_pipe)),
      stdout_pipe_(std::move(stdout_pipe)),
      stderr_pipe_(std::move(stderr_pipe)) {}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : process_(std::exchange(other.process_, NativeProcess{})),
      stdin_pipe_(std::exchange(other.stdin_pipe_, std::nullopt)),
      stdout_pipe_(std::exchange(other.stdout_pipe_, std::nullopt)),
      stderr_pipe_(std::exchange(other.stderr_pipe_, std::nullopt)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    close_all();
    process_ = std::exchange(other.process_, NativeProcess{});
    stdin_pipe_ = std::exchange(other.stdin_pipe_, std::nullopt);
    stdout_pipe_ = std::exchange(other.stdout_pipe_, std::nullopt);
    stderr_pipe_ = std::exchange(other.stderr_pipe_, std::nullopt);
  }
  return *this;
}

ChildProcess::~ChildProcess() { close_all(); }

void ChildProcess::close_all() {
  // The process's own handles first, then the pipes in the order of the streams.
  detail::close_native_process(process_);
  stdin_pipe_.reset();
  stdout_pipe_.reset();
  stderr_pipe_.reset();
}

}  // namespace os
