#pragma once
// The layout of a hash-and-displace perfect-hash map whose data is compiled into the
// program. Built at compile time by the asset generator; read through `find` in the
// shell's common code. Literal types only, so a generated table is constant-initialised.
#include <cstdint>
#include <span>
#include <string_view>

namespace ui_shell {

// The displacement of one bucket: a key whose hashes are (g, f1, f2) and whose bucket
// holds (d1, d2) lives in entry (d2 + f1 * d1 + f2) mod (number of entries).
struct HashDisplacement {
  std::uint32_t d1 = 0;
  std::uint32_t d2 = 0;
};

template <class V>
struct PerfectHashEntry {
  std::string_view key;
  V value;
};

template <class V>
struct PerfectHashMap {
  std::uint64_t hash_key = 0;
  std::span<const HashDisplacement> displacements;
  std::span<const PerfectHashEntry<V>> entries;
};

}  // namespace ui_shell
