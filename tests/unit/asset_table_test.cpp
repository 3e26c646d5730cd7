// The asset table: perfect-hash look-up, Brotli decoding, listing and content-security
// hashes, on the real compiled-in table and on small tables built from its stored page.
#include "ui_shell/asset_table.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "context/app_context.hpp"
#include "context/embedded_assets.hpp"
#include "ui_shell/perfect_hash.hpp"

namespace {

using ui_shell::AssetTable;
using ui_shell::CspHash;
using ui_shell::CspHashList;
using ui_shell::HashDisplacement;
using ui_shell::PerfectHashEntry;
using ui_shell::PerfectHashMap;
using ui_shell::StoredBytes;

std::vector<std::uint8_t> splash_page_source() {
  std::ifstream in(std::string(MELVORA_DIST_DIR) + "/index.html", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A perfect-hash map over run-time data, laid out by the same builder the generator uses.
template <class V>
struct OwnedMap {
  std::vector<HashDisplacement> displacements;
  std::vector<PerfectHashEntry<V>> entries;
  std::uint64_t hash_key = 0;

  OwnedMap(const std::vector<std::pair<std::string, V>>& items, std::uint64_t seed)
      : keys_(items.size()) {
    for (std::size_t i = 0; i < items.size(); ++i) keys_[i] = items[i].first;
    auto layout = ui_shell::build_perfect_hash(keys_, seed);
    EXPECT_TRUE(layout.ok());
    hash_key = layout.value().hash_key;
    displacements = layout.value().displacements;
    for (std::size_t index : layout.value().order)
      entries.push_back({keys_[index], items[index].second});
  }
  PerfectHashMap<V> view() const { return {hash_key, displacements, entries}; }

 private:
  std::vector<std::string> keys_;
};

StoredBytes stored_splash_page() {
  static const AssetTable table = melvora_desktop::embedded_asset_table();
  return table.entries().at(0).stored;
}

TEST(EmbeddedAssetTable, LooksUpTheSplashPageUnderItsExactKeyOnly) {
  const AssetTable table = melvora_desktop::embedded_asset_table();
  const auto page = table.get("/index.html");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(*page, splash_page_source());
  EXPECT_NE(text_of(*page).find("Starting Melvora&hellip;"), std::string::npos);
  EXPECT_NE(text_of(*page).find("Melvora is taking longer than expected to start."),
            std::string::npos);

  for (const char* key : {"index.html", "", "/", "/index.htm", "/index.html/", "/INDEX.HTML",
                          "//index.html", "/index.html ", "/other.html"}) {
    EXPECT_FALSE(table.get(key).has_value()) << "key \"" << key << "\"";
  }
}

TEST(EmbeddedAssetTable, ListsOnePairWithTheStoredBytesStillCompressed) {
  const AssetTable table = melvora_desktop::embedded_asset_table();
  const auto entries = table.entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].key, "/index.html");
  const std::vector<std::uint8_t> stored(entries[0].stored.begin(), entries[0].stored.end());
  EXPECT_NE(stored, splash_page_source());
  EXPECT_LT(stored.size(), splash_page_source().size());
  EXPECT_EQ(ui_shell::brotli_decode(stored), splash_page_source());
  // Borrowed from the table, not copied: two listings show the same bytes.
  EXPECT_EQ(table.entries()[0].stored.data(), entries[0].stored.data());
}

TEST(EmbeddedAssetTable, HasNoContentSecurityHashes) {
  const AssetTable table = melvora_desktop::embedded_asset_table();
  EXPECT_TRUE(table.csp_hashes("/index.html").empty());
  EXPECT_TRUE(table.csp_hashes("/other.html").empty());
  EXPECT_TRUE(table.csp_hashes("").empty());
}

TEST(EmbeddedAssetTable, LookUpsFromManyThreadsAtOnceNeedNoSetUpOrLock) {
  const AssetTable table = melvora_desktop::embedded_asset_table();
  const auto expected = splash_page_source();
  std::vector<std::thread> threads;
  std::vector<int> matches(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) matches[t] += table.get("/index.html") == expected;
    });
  }
  for (auto& thread : threads) thread.join();
  for (int m : matches) EXPECT_EQ(m, 50);
}

TEST(EmbeddedAssetTable, TheContextsBoxedTableAnswersWithTheSplashPage) {
  const auto context = melvora_desktop::build_app_context(melvora_desktop::embedded_asset_table());
  ASSERT_NE(context.assets, nullptr);
  EXPECT_EQ(context.assets->get("/index.html"), splash_page_source());
  EXPECT_EQ(context.assets->entries().size(), 1u);
}

TEST(AssetTable, StreamCutShortOrDamagedIsAbsentNotAShorterPage) {
  const StoredBytes whole = stored_splash_page();
  const std::vector<std::size_t> lengths = {0, 1, 2, whole.size() / 2, whole.size() - 1};
  for (std::size_t length : lengths) {
    SCOPED_TRACE("stored bytes kept: " + std::to_string(length));
    const PerfectHashEntry<StoredBytes> entry{"/index.html", whole.first(length)};
    const HashDisplacement only{0, 0};
    const AssetTable table({7, {&only, 1}, {&entry, 1}}, {}, {7, {}, {}});
    EXPECT_FALSE(table.get("/index.html").has_value());
  }
  // Bytes that are no Brotli stream at all: a reserved window size, then garbage.
  const std::uint8_t garbage[] = {0x11, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
  EXPECT_FALSE(ui_shell::brotli_decode(garbage).has_value());
}

TEST(AssetTable, EveryKeyOfALargerTableIsFoundAndListedInEntryOrder) {
  const StoredBytes page = stored_splash_page();
  std::vector<std::pair<std::string, StoredBytes>> items;
  for (int i = 0; i < 300; ++i)
    items.push_back({"/dir" + std::to_string(i % 7) + "/f" + std::to_string(i), page});
  const OwnedMap<StoredBytes> files(items, 42);
  const AssetTable table(files.view(), {}, {files.hash_key, {}, {}});

  for (const auto& [key, value] : items) EXPECT_EQ(table.get(key), splash_page_source()) << key;
  EXPECT_FALSE(table.get("/dir0/f1").has_value());
  EXPECT_FALSE(table.get("dir0/f0").has_value());

  const auto listed = table.entries();
  ASSERT_EQ(listed.size(), files.entries.size());
  for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(listed[i].key, files.entries[i].key);
}

TEST(AssetTable, ContentSecurityHashesAreTheGeneralOnesThenThePagesOwn) {
  const CspHash general[] = {{CspHash::Kind::Script, "'sha256-general-script'"},
                             {CspHash::Kind::Style, "'sha256-general-style'"}};
  const CspHash home[] = {{CspHash::Kind::Script, "'sha256-home'"}};
  const CspHash about[] = {{CspHash::Kind::Style, "'sha256-about-1'"},
                           {CspHash::Kind::Script, "'sha256-about-2'"}};
  const OwnedMap<CspHashList> pages({{"/index.html", home}, {"/about.html", about}}, 9);
  const AssetTable table({pages.hash_key, {}, {}}, general, pages.view());

  auto values = [&](std::string_view key) {
    std::vector<std::string> out;
    for (const CspHash& h : table.csp_hashes(key)) out.emplace_back(h.value);
    return out;
  };
  EXPECT_EQ(values("/index.html"),
            (std::vector<std::string>{"'sha256-general-script'", "'sha256-general-style'",
                                      "'sha256-home'"}));
  EXPECT_EQ(values("/about.html"),
            (std::vector<std::string>{"'sha256-general-script'", "'sha256-general-style'",
                                      "'sha256-about-1'", "'sha256-about-2'"}));
  EXPECT_EQ(values("/none.html"),
            (std::vector<std::string>{"'sha256-general-script'", "'sha256-general-style'"}));
  EXPECT_EQ(table.csp_hashes("/about.html")[2].kind, CspHash::Kind::Style);
}

TEST(PerfectHash, LayoutPlacesEveryKeyOnItsOwnEntry) {
  for (std::size_t n : {1u, 2u, 5u, 6u, 64u, 1000u, 5000u}) {
    SCOPED_TRACE("keys: " + std::to_string(n));
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < n; ++i) keys.push_back("/k/" + std::to_string(i * 7919));
    auto layout = ui_shell::build_perfect_hash(keys, 1234);
    ASSERT_TRUE(layout.ok());
    const auto& l = layout.value();
    EXPECT_EQ(l.displacements.size(), (n + 4) / 5);
    std::set<std::size_t> used(l.order.begin(), l.order.end());
    EXPECT_EQ(used.size(), n);  // a permutation of the input
    for (std::size_t slot = 0; slot < n; ++slot) {
      EXPECT_EQ(ui_shell::perfect_hash_slot(l.hash_key, l.displacements, n, keys[l.order[slot]]),
                slot);
    }
  }
}

TEST(PerfectHash, SingleKeyTakesTheSeedAndDisplacementZero) {
  const std::vector<std::string> keys = {"/index.html"};
  auto layout = ui_shell::build_perfect_hash(keys, 0xabcdef);
  ASSERT_TRUE(layout.ok());
  EXPECT_EQ(layout.value().hash_key, 0xabcdefu);
  ASSERT_EQ(layout.value().displacements.size(), 1u);
  EXPECT_EQ(layout.value().displacements[0].d1, 0u);
  EXPECT_EQ(layout.value().displacements[0].d2, 0u);
}

TEST(PerfectHash, EmptyAndDuplicateKeySets) {
  auto empty = ui_shell::build_perfect_hash({}, 5);
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty.value().displacements.empty());
  EXPECT_EQ(ui_shell::perfect_hash_slot(5, {}, 0, "/index.html"), std::nullopt);

  const std::vector<std::string> twice = {"/a", "/b", "/a"};
  auto refused = ui_shell::build_perfect_hash(twice, 5);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "duplicate key: /a");
}

TEST(PerfectHash, SameKeysAndSeedGiveTheSameLayout) {
  std::vector<std::string> keys;
  for (int i = 0; i < 200; ++i) keys.push_back("/page" + std::to_string(i) + ".html");
  auto a = ui_shell::build_perfect_hash(keys, 77);
  auto b = ui_shell::build_perfect_hash(keys, 77);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(a.value().hash_key, b.value().hash_key);
  EXPECT_EQ(a.value().order, b.value().order);
  ASSERT_EQ(a.value().displacements.size(), b.value().displacements.size());
  for (std::size_t i = 0; i < a.value().displacements.size(); ++i) {
    EXPECT_EQ(a.value().displacements[i].d1, b.value().displacements[i].d1);
    EXPECT_EQ(a.value().displacements[i].d2, b.value().displacements[i].d2);
  }
}

}  // namespace
