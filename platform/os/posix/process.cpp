#include "os/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

extern char** environ;

namespace os {
namespace {

std::vector<std::string> current_environment() {
  std::vector<std::string> entries;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) entries.emplace_back(*e);
  return entries;
}

std::vector<char*> c_strings(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (auto& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Adds the file action that gives the child `target_fd` from `stdio`.
int route_stdio(posix_spawn_file_actions_t* actions, const Stdio& stdio, int target_fd,
                int null_flags) {
  if (const auto* file = std::get_if<FileHandle>(&stdio)) {
    return posix_spawn_file_actions_adddup2(actions, file->native(), target_fd);
  }
  return posix_spawn_file_actions_addopen(actions, target_fd, "/dev/null", null_flags, 0);
}

}  // namespace

Result<ChildProcess> spawn_process(const ProcessCommand& command) {
  posix_spawn_file_actions_t actions;
  if (int err = posix_spawn_file_actions_init(&actions); err != 0) return Error::from_errno(err);
  auto destroy_actions = [](posix_spawn_file_actions_t* a) { posix_spawn_file_actions_destroy(a); };
  std::unique_ptr<posix_spawn_file_actions_t, decltype(destroy_actions)> owner(&actions,
                                                                               destroy_actions);

  int err = route_stdio(&actions, command.stdin_source(), STDIN_FILENO, O_RDONLY);
  if (err == 0) err = route_stdio(&actions, command.stdout_target(), STDOUT_FILENO, O_WRONLY);
  if (err == 0) err = route_stdio(&actions, command.stderr_target(), STDERR_FILENO, O_WRONLY);
  // Only the three standard streams reach the child: nothing of ours (display connection,
  // log handles, sockets) leaks, whether or not it was opened close-on-exec.
  if (err == 0) err = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (err == 0 && command.working_directory()) {
    err = posix_spawn_file_actions_addchdir_np(&actions, command.working_directory()->c_str());
  }
  if (err != 0) return Error::from_errno(err);

  posix_spawnattr_t attr;
  if (int e = posix_spawnattr_init(&attr); e != 0) return Error::from_errno(e);
  auto destroy_attr = [](posix_spawnattr_t* a) { posix_spawnattr_destroy(a); };
  std::unique_ptr<posix_spawnattr_t, decltype(destroy_attr)> attr_owner(&attr, destroy_attr);
  // The child starts with default signal dispositions and an empty mask, whatever the
  // toolkit changed in this process.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> argv_texts{command.program().string()};
  for (const auto& a : command.arguments()) argv_texts.push_back(a);
  std::vector<std::string> env_texts = command.env().apply_to(current_environment());
  auto argv = c_strings(argv_texts);
  auto envp = c_strings(env_texts);

  pid_t pid = 0;
  // glibc reports a failed exec (missing program, no permission) as the result here.
  if (int e =
          posix_spawn(&pid, command.program().c_str(), &actions, &attr, argv.data(), envp.data());
      e != 0) {
    return Error::from_errno(e);
  }
  // The pid stays ours until someone reaps it, and nobody does, so the pidfd is exact.
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  return ChildProcess(NativeProcess{pid, pidfd < 0 ? invalid_native_file : pidfd});
}

// A signal cannot carry an exit code: the process ends as killed by SIGKILL.
Status terminate_child_process(const ChildProcess& child, std::uint32_t /*exit_code*/) {
  const NativeProcess& process = child.native();
  if (process.pid <= 0) return Error::from_errno(ESRCH);
  int rc;
  if (process.pidfd != invalid_native_file) {
    rc = static_cast<int>(::syscall(SYS_pidfd_send_signal, process.pidfd, SIGKILL, nullptr, 0));
  } else {
    rc = ::kill(process.pid, SIGKILL);
  }
  if (rc != 0 && errno != ESRCH) return Error::from_errno(errno);
  return success();
}

namespace detail {

void close_native_process(NativeProcess& process) noexcept {
  // The pid needs no closing: the process stays unreaped, as nobody here waits for it.
  if (process.pidfd != invalid_native_file) ::close(process.pidfd);
  process = NativeProcess{};
}

}  // namespace detail

}  // namespace os
