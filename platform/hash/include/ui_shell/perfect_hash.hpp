#pragma once
// Hash-and-displace perfect hashing over keyed SipHash-1-3 (128-bit): the look-up that the
// shell runs on compiled-in maps, and the construction that the asset generator runs at
// build time. Both sides go through `perfect_hash_slot`, so they cannot disagree.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "os/error.hpp"
#include "ui_shell/perfect_hash_map.hpp"

namespace ui_shell {

// The three numbers a key contributes: `g` picks the bucket, `f1` and `f2` combine with
// the bucket's displacement to pick the entry.
struct PerfectHashes {
  std::uint32_t g = 0;
  std::uint32_t f1 = 0;
  std::uint32_t f2 = 0;
};

PerfectHashes perfect_hashes(std::uint64_t hash_key, std::string_view key);

// The entry index for hashes under the given displacements. Both counts must be non-zero.
std::size_t perfect_hash_index(const PerfectHashes& hashes,
                               std::span<const HashDisplacement> displacements,
                               std::size_t entry_count);

// The entry the key would occupy, or absent when the map has no entries. The caller
// still compares the key stored there.
std::optional<std::size_t> perfect_hash_slot(std::uint64_t hash_key,
                                             std::span<const HashDisplacement> displacements,
                                             std::size_t entry_count, std::string_view key);

template <class V>
const V* find(const PerfectHashMap<V>& map, std::string_view key) {
  const auto slot = perfect_hash_slot(map.hash_key, map.displacements, map.entries.size(), key);
  if (!slot) return nullptr;
  const PerfectHashEntry<V>& entry = map.entries[*slot];
  return entry.key == key ? &entry.value : nullptr;
}

// A map layout chosen for a set of keys: the hash key, one displacement per bucket, and for
// each entry index the position of its key in the input.
struct PerfectHashLayout {
  std::uint64_t hash_key = 0;
  std::vector<HashDisplacement> displacements;
  std::vector<std::size_t> order;
};

// Chooses a layout for distinct keys. Hash keys are tried in a sequence that depends only on
// `seed`, so the same keys always give the same layout. Refuses duplicate keys. No keys give
// no displacement and no entry, with `seed` as the hash key.
os::Result<PerfectHashLayout> build_perfect_hash(std::span<const std::string> keys,
                                                 std::uint64_t seed);

}  // namespace ui_shell
