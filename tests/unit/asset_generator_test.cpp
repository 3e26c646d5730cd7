// The real asset generator on generated front-end folders. Its output is compiled with the
// project's compiler into a shared object and loaded, so the test sees exactly the table a
// build would embed: every key found with its bytes, keys that are not there absent.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ui_shell/asset_table.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::vector<std::uint8_t>>;  // key -> content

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
    for (void* library : libraries_) dlclose(library);
    std::error_code ignored;
    fs::remove_all(work_, ignored);
  }

  void write_file(const fs::path& folder, const std::string& key,
                  const std::vector<std::uint8_t>& content) {
    const fs::path path = folder / fs::path(key.substr(1));
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
  }

  int generate(const fs::path& input, const fs::path& output) {
    return run({MELVORA_ASSET_GENERATOR, "--input", input.string(), "--output", output.string(),
                "--function", "fixture::table"});
  }

  // Compiles the generated source into a shared object and returns the table it defines.
  std::unique_ptr<ui_shell::AssetTable> compile_and_load(const fs::path& source,
                                                         const std::string& name) {
    const fs::path wrapper = work_ / (name + "_wrapper.cpp");
    std::ofstream(wrapper) << "#include \"ui_shell/asset_table.hpp\"\n"
                              "namespace fixture { ui_shell::AssetTable table(); }\n"
                              "extern \"C\" ui_shell::AssetTable* make_fixture_table() {\n"
                              "  return new ui_shell::AssetTable(fixture::table());\n}\n";
    const fs::path library = work_ / ("lib" + name + ".so");
    const int status = run({MELVORA_CXX_COMPILER, "-std=c++20", "-shared", "-fPIC", "-O0", "-Wall",
                            "-Wextra", "-Werror", "-I", MELVORA_UI_SHELL_INCLUDE, source.string(),
                            wrapper.string(), "-o", library.string()});
    EXPECT_EQ(status, 0) << "the generated source does not compile";
    if (status != 0) return nullptr;
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle, nullptr) << dlerror();
    if (handle == nullptr) return nullptr;
    libraries_.push_back(handle);
    auto make = reinterpret_cast<ui_shell::AssetTable* (*)()>(dlsym(handle, "make_fixture_table"));
    EXPECT_NE(make, nullptr);
    return std::unique_ptr<ui_shell::AssetTable>(make == nullptr ? nullptr : make());
  }

  fs::path work_;
  std::vector<void*> libraries_;
};

// 1,200 files in nested folders: text that compresses well, random bytes that do not, an
// empty file, one large file, and names with spaces, quotes, backslashes, escapes and
// non-ASCII characters that the generated C++ literals must carry unchanged.
Files many_files() {
  Files files;
  std::mt19937 random(20261214);
  for (int i = 0; i < 1200; ++i) {
    std::string key = "/d" + std::to_string(i % 13) + "/s" + std::to_string(i % 5) + "/f" +
                      std::to_string(i) + (i % 3 == 0 ? ".html" : ".js");
    std::vector<std::uint8_t> content;
    const std::size_t length = random() % 600;
    for (std::size_t b = 0; b < length; ++b) {
      content.push_back(i % 2 == 0 ? static_cast<std::uint8_t>("<p>melvora</p>\n"[b % 15])
                                   : static_cast<std::uint8_t>(random()));
    }
    files[key] = content;
  }
  files["/index.html"] = {'<', 'h', '1', '>'};
  files["/empty.txt"] = {};
  files["/big.bin"] = std::vector<std::uint8_t>(3 << 20, 0x5a);
  files["/big.bin"][12345] = 1;
  for (const std::string odd :
       {"/with space.css", "/quote\"d.js", "/back\\slash.txt", "/pct%20name",
        "/caf\xC3\xA9/menu.html", "/trigraph?\?=.js", "/tab\tname", "/.hidden", "/0123"}) {
    files[odd] = std::vector<std::uint8_t>(odd.begin(), odd.end());
  }
  return files;
}

TEST_F(AssetGenerator, EveryFileOfALargeFolderIsFoundAndNothingElse) {
  const Files files = many_files();
  ASSERT_GE(files.size(), 1000u);
  const fs::path input = work_ / "dist";
  for (const auto& [key, content] : files) write_file(input, key, content);

  const fs::path output = work_ / "table.cpp";
  ASSERT_EQ(generate(input, output), 0);
  auto table = compile_and_load(output, "many");
  ASSERT_NE(table, nullptr);

  for (const auto& [key, content] : files) {
    const auto found = table->get(key);
    ASSERT_TRUE(found.has_value()) << key;
    EXPECT_EQ(*found, content) << key;
  }

  const auto listed = table->entries();
  ASSERT_EQ(listed.size(), files.size());
  std::set<std::string> listed_keys;
  for (const auto& entry : listed) {
    listed_keys.emplace(entry.key);
    EXPECT_EQ(ui_shell::brotli_decode(entry.stored), files.at(std::string(entry.key)));
    if (entry.key == "/big.bin") {
      EXPECT_LT(entry.stored.size(), 64u * 1024);  // stored compressed
    }
  }
  EXPECT_EQ(listed_keys.size(), files.size());

  for (const auto& [key, content] : files) {
    for (const std::string& absent :
         {key.substr(1), key + "x", key + "/", "/" + key, key.substr(0, key.size() - 1)}) {
      if (files.contains(absent)) continue;
      EXPECT_FALSE(table->get(absent).has_value()) << absent;
    }
  }
  EXPECT_FALSE(table->get("").has_value());
  EXPECT_FALSE(table->get("/").has_value());
  EXPECT_TRUE(table->csp_hashes("/index.html").empty());
}

TEST_F(AssetGenerator, EmptyFolderGivesAnEmptyTable) {
  const fs::path input = work_ / "empty";
  fs::create_directories(input);
  const fs::path output = work_ / "empty.cpp";
  ASSERT_EQ(generate(input, output), 0);
  auto table = compile_and_load(output, "empty");
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->entries().empty());
  EXPECT_FALSE(table->get("/index.html").has_value());
  EXPECT_TRUE(table->csp_hashes("/index.html").empty());
}

TEST_F(AssetGenerator, OutputDependsOnlyOnTheFolder) {
  const fs::path input = work_ / "site";
  write_file(input, "/index.html", {'a'});
  write_file(input, "/js/app.js", {'b', 'c'});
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
