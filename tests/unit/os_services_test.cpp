// The OS services the launcher relies on, against the real system, on every backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "os/file.hpp"
#include "os/net.hpp"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh directory under the system temp folder, named with a random number so
// repeated or parallel runs do not collide. TearDown removes the directory with everything in it.
class DirectoryTree : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("melvora-os-test-" + std::to_string(std::random_device{}()));
    ASSERT_TRUE(fs::create_directory(dir_));
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(DirectoryTree, CreatesParentsAcceptsAnExistingFolderAndRefusesAFile) {
  fs::path deep = dir_ / "a" / "b" / "c";
  EXPECT_TRUE(os::create_directory_tree(deep).ok());
  EXPECT_TRUE(fs::is_directory(deep));
  std::ofstream(deep / "keep") << "x";
  // A second call on a folder that already exists must succeed and leave its contents alone, which
  // the "keep" file shows.
  EXPECT_TRUE(os::create_directory_tree(deep).ok());
  EXPECT_TRUE(fs::exists(deep / "keep"));
  std::ofstream(dir_ / "file") << "x";
  // A path that names an existing regular file cannot become a directory, so the call must fail
  // with a nonzero code.
  auto refused = os::create_directory_tree(dir_ / "file");
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.error().code, 0);
}

TEST(Sockets, AListenerTakesALiteralAddressColonDecimalPort) {
  // Each text breaks the literal address:decimal-port form: no port, an empty port, a service
  // name, a port above 65535, a sign, or a trailing space.
  for (const char* text : {"127.0.0.1", "127.0.0.1:", "127.0.0.1:http", "127.0.0.1:65536",
                           "127.0.0.1:-1", "127.0.0.1:80 ", "127.0.0.1:+80"}) {
    auto refused = os::bind_tcp_listener(text);
    ASSERT_FALSE(refused.ok()) << text;
    EXPECT_EQ(refused.error().message, "invalid socket address syntax") << text;
  }
  // Port 0 lets the system choose a free port, so socket_local_port must report the port actually
  // bound, not 0.
  auto listener = os::bind_tcp_listener("127.0.0.1:0");
  ASSERT_TRUE(listener.ok()) << listener.error().description();
  auto port = os::socket_local_port(listener.value());
  ASSERT_TRUE(port.ok());
  EXPECT_NE(port.value(), 0);
}

}  // namespace
