// The OS services the launcher relies on, against the real system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
  ASSERT_TRUE(file.ok()) << file.error().debug();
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

using DirectoryTree = TempDir;

TEST_F(DirectoryTree, CreatesParentsAcceptsAnExistingFolderAndRefusesAFile) {
  fs::path deep = dir_ / "a" / "b" / "c";
  EXPECT_TRUE(os::create_directory_tree(deep).ok());
  EXPECT_TRUE(fs::is_directory(deep));
  std::ofstream(deep / "keep") << "x";
  EXPECT_TRUE(os::create_directory_tree(deep).ok());
  EXPECT_TRUE(fs::exists(deep / "keep"));
  std::ofstream(dir_ / "file") << "x";
  auto refused = os::create_directory_tree(dir_ / "file");
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.error().code, 0);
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
  ASSERT_TRUE(child.ok()) << child.error().debug();
  int status = 0;
  ASSERT_EQ(::waitpid(child.value().pid(), &status, 0), child.value().pid());
  // `ls` itself opens one descriptor (3) to read the folder.
  EXPECT_EQ(read(dir_ / "out"), dir_.string() + "\nhello\n0 1 2 3 \nerr\neof\n");
}

TEST_F(Spawn, AMissingProgramIsReportedByTheSpawnItself) {
  os::ProcessCommand command(dir_ / "no-such-program");
  auto child = os::spawn_process(command);
  ASSERT_FALSE(child.ok());
  EXPECT_EQ(child.error().code, ENOENT);
  EXPECT_EQ(child.error().debug(), "No such file or directory (os error 2)");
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
