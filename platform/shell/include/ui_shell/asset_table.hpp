#pragma once
// The table of front-end files compiled into the executable, each stored as a Brotli
// stream, with the content-security hashes of its pages. A record of references to
// read-only compiled-in data: it owns no memory and needs no set-up.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui_shell/assets.hpp"
#include "ui_shell/perfect_hash_map.hpp"

namespace ui_shell {

using StoredBytes = std::span<const std::uint8_t>;
using CspHashList = std::span<const CspHash>;

class AssetTable final : public AssetProvider {
 public:
  // `files` maps a key ("/" + the path within the front-end folder) to its Brotli stream;
  // `page_csp_hashes` maps a page key to the hashes of that page alone.
  constexpr AssetTable(PerfectHashMap<StoredBytes> files, CspHashList global_csp_hashes,
                       PerfectHashMap<CspHashList> page_csp_hashes)
      : files_(files), global_csp_hashes_(global_csp_hashes), page_csp_hashes_(page_csp_hashes) {}

  void setup(App&) override {}
  // Decodes the whole stored stream into a new buffer on every call; nothing is cached.
  // Absent for a key not in the table and for a stream that is damaged or cut short.
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override;
  // Every entry in table order, with its bytes as stored (still compressed).
  std::vector<AssetEntry> entries() const override;
  // The hashes for every page, then those of this page.
  std::vector<CspHash> csp_hashes(std::string_view page_key) const override;

 private:
  PerfectHashMap<StoredBytes> files_;
  CspHashList global_csp_hashes_;
  PerfectHashMap<CspHashList> page_csp_hashes_;
};

// Decodes a complete Brotli stream; absent when the decoder reports an error or the bytes
// end before the stream does.
std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream);

}  // namespace ui_shell
