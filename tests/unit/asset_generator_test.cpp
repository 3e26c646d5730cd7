// The tables that the real asset generator made at build time from the fixture folders (see
// asset_support/), compiled into this test as a build embeds the product's: every key found
// with its bytes, keys that are not there absent.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "asset_support/asset_fixture.hpp"
#include "ui_shell/asset_table.hpp"

namespace asset_fixture {
ui_shell::AssetTable many_files_table();
ui_shell::AssetTable empty_folder_table();
}  // namespace asset_fixture

namespace {

using asset_fixture::Files;

TEST(GeneratedAssetTable, EveryFileOfALargeFolderIsFoundAndNothingElse) {
  const Files files = asset_fixture::many_files();
  ASSERT_GE(files.size(), 1000u);
  const ui_shell::AssetTable table = asset_fixture::many_files_table();

  for (const auto& [key, content] : files) {
    const auto found = table.get(key);
    ASSERT_TRUE(found.has_value()) << key;
    EXPECT_EQ(*found, content) << key;
  }

  const auto listed = table.entries();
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
      EXPECT_FALSE(table.get(absent).has_value()) << absent;
    }
  }
  EXPECT_FALSE(table.get("").has_value());
  EXPECT_FALSE(table.get("/").has_value());
  EXPECT_TRUE(table.csp_hashes("/index.html").empty());
}

TEST(GeneratedAssetTable, EmptyFolderGivesAnEmptyTable) {
  const ui_shell::AssetTable table = asset_fixture::empty_folder_table();
  EXPECT_TRUE(table.entries().empty());
  EXPECT_FALSE(table.get("/index.html").has_value());
  EXPECT_TRUE(table.csp_hashes("/index.html").empty());
}

}  // namespace
