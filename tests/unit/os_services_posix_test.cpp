// The OS services the launcher relies on, against the real POSIX system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "os/file.hpp"
#include "os/net.hpp"
#include "os/process.hpp"

namespace {

namespace fs = std::filesystem;

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/melvora-os-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
};

using LogFile = TempDir;

TEST_F(LogFile, IsEmptiedAndPrivateToItsOwner) {
  fs::path log = dir_ / "server.log";
  std::ofstream(log) << "old content";
  ::chmod(log.c_str(), 0666);
  auto file = os::open_private_log_file(log);
  ASSERT_TRUE(file.ok()) << file.error().description();
  EXPECT_EQ(fs::file_size(log), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(::fcntl(file.value().native(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
}

TEST_F(LogFile, RefusesASymlinkAndLeavesItsTargetAlone) {
  fs::path target = dir_ / "victim";
  std::ofstream(target) << "precious";
  fs::create_symlink(target, dir_ / "server.log");
  auto file = os::open_private_log_file(dir_ / "server.log");
  EXPECT_FALSE(file.ok());
  EXPECT_EQ(read(target), "precious");
}

using Spawn = TempDir;

TEST_F(Spawn, ChildGetsArgumentFolderEnvironmentStreamsAndNothingElse) {
  auto out = os::open_private_log_file(dir_ / "out");
  ASSERT_TRUE(out.ok());
  auto err = os::duplicate_file_handle(out.value());
  ASSERT_TRUE(err.ok());
  // An inheritable descriptor of ours must not reach the child either.
  int leaked = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 3);

  os::ProcessCommand command("/bin/sh");
  command.add_argument("-c");
  command.add_argument(
      "pwd; echo \"$GREETING\"; ls /proc/self/fd | sort -n | tr '\\n' ' '; echo; echo err >&2; "
      "read x || echo eof");
  command.set_working_directory(dir_);
  command.set_env("GREETING", "hello");
  command.set_stdout(std::move(out).value());
  command.set_stderr(std::move(err).value());
  auto child = os::spawn_process(command);
  ::close(leaked);
  ASSERT_TRUE(child.ok()) << child.error().description();
  int status = 0;
  ASSERT_EQ(::waitpid(child.value().native().pid, &status, 0), child.value().native().pid);
  // `ls` itself opens one descriptor (3) to read the folder.
  EXPECT_EQ(read(dir_ / "out"), dir_.string() + "\nhello\n0 1 2 3 \nerr\neof\n");
}

TEST_F(Spawn, AMissingProgramIsReportedByTheSpawnItself) {
  os::ProcessCommand command(dir_ / "no-such-program");
  auto child = os::spawn_process(command);
  ASSERT_FALSE(child.ok());
  EXPECT_EQ(child.error().code, ENOENT);
  EXPECT_EQ(child.error().description(), "No such file or directory (os error 2)");
}

TEST_F(Spawn, AMovedFromRecordOwnsNothingAndTheNewOwnerStillTerminates) {
  os::ProcessCommand command("/bin/sleep");
  command.add_argument("30");
  auto spawned = os::spawn_process(command);
  ASSERT_TRUE(spawned.ok()) << spawned.error().description();
  const pid_t pid = spawned.value().native().pid;
  std::optional<os::ChildProcess> owner;
  {
    os::ChildProcess first = std::move(spawned).value();
    owner.emplace(std::move(first));
    EXPECT_EQ(first.native().pid, -1);
    EXPECT_EQ(first.native().pidfd, os::invalid_native_file);
    // Terminating an empty record must not reach any process (kill(-1) would reach all).
    EXPECT_FALSE(os::terminate_child_process(first, 1).ok());
  }  // the moved-from record is released here and must not close the new owner's pidfd
  siginfo_t info{};
  EXPECT_EQ(::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT), 0);
  EXPECT_EQ(info.si_pid, 0) << "the process ended before it was terminated";
  ASSERT_TRUE(os::terminate_child_process(*owner, 1).ok());
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST(Sockets, FreePortIsChosenByTheSystemAndReachableUntilClosed) {
  std::uint16_t port = 0;
  {
    auto listener = os::bind_tcp_listener("127.0.0.1:0");
    ASSERT_TRUE(listener.ok());
    auto local = os::socket_local_port(listener.value());
    ASSERT_TRUE(local.ok());
    port = local.value();
    EXPECT_NE(port, 0);
    EXPECT_TRUE(os::connect_tcp_stream("127.0.0.1", port).ok());
  }
  auto refused = os::connect_tcp_stream("127.0.0.1", port);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, ECONNREFUSED);
  EXPECT_FALSE(os::bind_tcp_listener("localhost:0").ok());  // literal addresses only
}

}  // namespace
