// The OS services the launcher relies on, against the real system, on every backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "os/file.hpp"

namespace {

namespace fs = std::filesystem;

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
  EXPECT_TRUE(os::create_directory_tree(deep).ok());
  EXPECT_TRUE(fs::exists(deep / "keep"));
  std::ofstream(dir_ / "file") << "x";
  auto refused = os::create_directory_tree(dir_ / "file");
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.error().code, 0);
}

}  // namespace
