/*
 * Runs real child processes (/bin/sleep 30 or /bin/true) through the launcher's server-process
 * slot: storing a child, terminating it, storing over it, and dropping the state. has_ended polls
 * waitpid, so a test can tell whether a stored child was ended by SIGKILL. Children that the code
 * under test leaves running are killed and reaped by the tests themselves. The death test runs in
 * a separate process and checks one case: after a fatal failure while the slot's lock is held,
 * terminate_server_process ends the process with code 101 and a poisoned-lock message.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "launcher/server_process.hpp"
#include "os/fatal.hpp"
#include "os/process.hpp"

namespace melvora_desktop {
namespace {

os::ChildProcess start_sleeper() {
  os::ProcessCommand command("/bin/sleep");
  command.add_argument("30");
  auto child = os::spawn_process(command);
  // A helper that returns a value cannot use ASSERT, so a failed spawn is only recorded here.
  EXPECT_TRUE(child.ok()) << child.error().description();
  return std::move(child).value();
}

// Whether the process has ended (reaps it if so; only tests may reap).
bool has_ended(int pid, std::chrono::milliseconds within) {
  auto until = std::chrono::steady_clock::now() + within;
  // The loop checks at least once, then every 5 ms until the deadline. WNOHANG returns at once,
  // and a returned pid means the child was reaped. It counts as ended only if SIGKILL ended it.
  do {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid)
      return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

TEST(ServerProcess, TerminatingTakesTheRecordOutAndKillsItsProcess) {
  ServerProcess state;
  os::ChildProcess child = start_sleeper();
  int pid = child.native().pid;
  store_server_process(state, std::move(child));
  terminate_server_process(state);
  EXPECT_TRUE(has_ended(pid, std::chrono::seconds(5)));
  EXPECT_FALSE(state.child.lock().value()->has_value());
  // A second call finds the slot already empty and must do nothing.
  terminate_server_process(state);  // empty slot: nothing happens
}

TEST(ServerProcess, StoringOverARecordReleasesItWithoutKillingItsProcess) {
  ServerProcess state;
  os::ChildProcess first = start_sleeper();
  int first_pid = first.native().pid;
  store_server_process(state, std::move(first));
  os::ChildProcess second = start_sleeper();
  int second_pid = second.native().pid;
  store_server_process(state, std::move(second));
  // Surviving 100 ms shows that storing the second child released the first without killing it.
  // The test then kills the first child itself.
  EXPECT_FALSE(has_ended(first_pid, std::chrono::milliseconds(100)));
  terminate_server_process(state);
  EXPECT_TRUE(has_ended(second_pid, std::chrono::seconds(5)));
  ::kill(first_pid, SIGKILL);
  EXPECT_TRUE(has_ended(first_pid, std::chrono::seconds(5)));
}

TEST(ServerProcess, ReleasingTheStateLeavesTheServerRunning) {
  int pid;
  {
    ServerProcess state;
    os::ChildProcess child = start_sleeper();
    pid = child.native().pid;
    store_server_process(state, std::move(child));
  }
  // Destroying the state releases the record without killing the child.
  EXPECT_FALSE(has_ended(pid, std::chrono::milliseconds(100)));
  ::kill(pid, SIGKILL);
  EXPECT_TRUE(has_ended(pid, std::chrono::seconds(5)));
}

TEST(ServerProcess, AServerThatAlreadyEndedIsNoError) {
  ServerProcess state;
  os::ProcessCommand command("/bin/true");
  auto child = os::spawn_process(command);
  ASSERT_TRUE(child.ok());
  int pid = child.value().native().pid;
  store_server_process(state, std::move(child).value());
  // Let it end (it stays a zombie, unreaped, as the shell leaves it).
  siginfo_t info{};
  // WNOWAIT waits for the exit but leaves the child unreaped, so terminate meets a process that
  // has ended but whose pid still exists.
  ASSERT_EQ(::waitid(P_PID, pid, &info, WEXITED | WNOWAIT), 0);
  terminate_server_process(state);
  EXPECT_FALSE(state.child.lock().value()->has_value());
}

using ServerProcessDeathTest = ::testing::Test;

// A failure while the lock is held poisons it; every later access is a fatal failure.
TEST(ServerProcessDeathTest, AccessAfterAFailureWhileHoldingTheLockIsFatal) {
  // The body exits with 0 unless terminate_server_process raises a fatal failure. The expected
  // stderr holds the first failure's message, then the failing site in server_process.cpp with
  // "poisoned lock".
  EXPECT_EXIT(
      {
        ServerProcess state;
        try {
          auto guard = state.child.lock();
          // The failure is thrown while the guard is alive, so the lock is held when the failure
          // happens and becomes poisoned.
          os::fatal("failed while holding the lock");
        } catch (const os::FatalFailure&) {
        }
        try {
          terminate_server_process(state);
        } catch (const os::FatalFailure&) {
          os::exit_with_code(os::fatal_failure_exit_code);
        }
        os::exit_with_code(0);
      },
      ::testing::ExitedWithCode(101),
      "failed while holding the lock\n.*failed at src/launcher/server_process.cpp:[0-9]+:[0-9]+:\n"
      "required result holds an error: poisoned lock");
}

}  // namespace
}  // namespace melvora_desktop
