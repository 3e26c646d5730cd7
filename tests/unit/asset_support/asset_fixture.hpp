#pragma once
// The front-end folder that the asset generator's test embeds: written into the build tree
// by write_asset_fixture before the build runs the generator on it, and rebuilt in memory
// by the test to compare the compiled-in table with.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace asset_fixture {

using Files = std::map<std::string, std::vector<std::uint8_t>>;  // key -> content

// 1,200 files in nested folders: text that compresses well, random bytes that do not, an
// empty file, one large file, and names with spaces, quotes, backslashes, escapes and
// non-ASCII characters that the generated C++ literals must carry unchanged.
inline Files many_files() {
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

inline void write_file(const std::filesystem::path& folder, const std::string& key,
                       const std::vector<std::uint8_t>& content) {
  const std::filesystem::path path = folder / std::filesystem::path(key.substr(1));
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
}

}  // namespace asset_fixture
