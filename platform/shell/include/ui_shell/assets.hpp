#pragma once
// The interface through which the shell reads the application's embedded front-end files.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ui_shell {

class App;

struct CspHash {
  enum class Kind { Script, Style } kind;
  std::string_view value;
};

struct AssetEntry {
  std::string_view key;
  std::span<const std::uint8_t> stored;  // as stored (still compressed)
};

class AssetProvider {
 public:
  virtual ~AssetProvider() = default;
  virtual void setup(App& app) = 0;
  // The file's bytes, decompressed into a new buffer; absent when missing or damaged.
  virtual std::optional<std::vector<std::uint8_t>> get(std::string_view key) const = 0;
  virtual std::vector<AssetEntry> entries() const = 0;
  virtual std::vector<CspHash> csp_hashes(std::string_view page_key) const = 0;
};

}  // namespace ui_shell
