// The real asset generator run as a program on generated front-end folders.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "asset_support/asset_fixture.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs a program and returns its exit status (-1 when it did not exit normally).
int run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AssetGenerator : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "asset_generator_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    work_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(work_, ignored);
  }

  int generate(const fs::path& input, const fs::path& output) {
    return run({MELVORA_ASSET_GENERATOR, "--input", input.string(), "--output", output.string(),
                "--function", "fixture::table"});
  }

  fs::path work_;
};

TEST_F(AssetGenerator, OutputDependsOnlyOnTheFolder) {
  const fs::path input = work_ / "site";
  asset_fixture::write_file(input, "/index.html", {'a'});
  asset_fixture::write_file(input, "/js/app.js", {'b', 'c'});
  ASSERT_EQ(generate(input, work_ / "one.cpp"), 0);
  ASSERT_EQ(generate(input, work_ / "two.cpp"), 0);
  EXPECT_EQ(read_text(work_ / "one.cpp"), read_text(work_ / "two.cpp"));
}

TEST_F(AssetGenerator, RefusesAMissingFolderOrMissingOptions) {
  EXPECT_NE(generate(work_ / "no-such-folder", work_ / "out.cpp"), 0);
  EXPECT_FALSE(fs::exists(work_ / "out.cpp"));
  EXPECT_NE(run({MELVORA_ASSET_GENERATOR, "--input", work_.string()}), 0);
}

}  // namespace
