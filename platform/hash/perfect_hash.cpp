#include "ui_shell/perfect_hash.hpp"

#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "ui_shell/siphash.hpp"

namespace ui_shell {
namespace {

// Average number of keys per bucket: small buckets are easy to place, few buckets keep the
// displacement list short.
constexpr std::size_t keys_per_bucket = 5;

std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Places every bucket under one hash key, largest buckets first; false when some bucket
// finds no displacement that puts all of its keys on free entries.
bool place_buckets(const std::vector<PerfectHashes>& hashes, PerfectHashLayout& layout) {
  const std::size_t n = hashes.size();
  const std::size_t bucket_count = layout.displacements.size();
  std::vector<std::vector<std::size_t>> buckets(bucket_count);
  for (std::size_t i = 0; i < n; ++i) buckets[hashes[i].g % bucket_count].push_back(i);

  std::vector<std::size_t> by_size(bucket_count);
  std::iota(by_size.begin(), by_size.end(), std::size_t{0});
  std::stable_sort(by_size.begin(), by_size.end(), [&](std::size_t a, std::size_t b) {
    return buckets[a].size() > buckets[b].size();
  });

  constexpr std::size_t free_entry = static_cast<std::size_t>(-1);
  layout.order.assign(n, free_entry);
  // Entries claimed by the displacement under trial carry the trial's number, so a trial
  // never has to clear what an earlier one marked.
  std::vector<std::uint64_t> claimed(n, 0);
  std::uint64_t trial = 0;
  std::vector<std::size_t> targets;

  for (std::size_t b : by_size) {
    const std::vector<std::size_t>& members = buckets[b];
    if (members.empty()) break;
    bool placed = false;
    for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
      for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
        layout.displacements[b] = {d1, d2};
        const std::span<const HashDisplacement> one(&layout.displacements[b], 1);
        ++trial;
        targets.clear();
        bool fits = true;
        for (std::size_t member : members) {
          const std::size_t index = perfect_hash_index(hashes[member], one, n);
          if (layout.order[index] != free_entry || claimed[index] == trial) {
            fits = false;
            break;
          }
          claimed[index] = trial;
          targets.push_back(index);
        }
        if (!fits) continue;
        for (std::size_t k = 0; k < members.size(); ++k) layout.order[targets[k]] = members[k];
        placed = true;
      }
    }
    if (!placed) return false;
  }
  return true;
}

}  // namespace

PerfectHashes perfect_hashes(std::uint64_t hash_key, std::string_view key) {
  const Hash128 h = siphash13_128(SipKey{0, hash_key}, key);
  return {static_cast<std::uint32_t>(h.low >> 32), static_cast<std::uint32_t>(h.low),
          static_cast<std::uint32_t>(h.high)};
}

std::size_t perfect_hash_index(const PerfectHashes& hashes,
                               std::span<const HashDisplacement> displacements,
                               std::size_t entry_count) {
  const HashDisplacement& d = displacements[hashes.g % displacements.size()];
  // Wrapping 32-bit arithmetic on purpose: generator and look-up must compute it alike.
  const std::uint32_t mixed = d.d2 + hashes.f1 * d.d1 + hashes.f2;
  return mixed % entry_count;
}

std::optional<std::size_t> perfect_hash_slot(std::uint64_t hash_key,
                                             std::span<const HashDisplacement> displacements,
                                             std::size_t entry_count, std::string_view key) {
  if (entry_count == 0 || displacements.empty()) return std::nullopt;
  return perfect_hash_index(perfect_hashes(hash_key, key), displacements, entry_count);
}

os::Result<PerfectHashLayout> build_perfect_hash(std::span<const std::string> keys,
                                                 std::uint64_t seed) {
  std::unordered_set<std::string_view> seen;
  for (const std::string& key : keys) {
    if (!seen.insert(key).second) return os::Error::other("duplicate key: " + key);
  }
  if (keys.empty()) return PerfectHashLayout{seed, {}, {}};

  const std::size_t bucket_count = (keys.size() + keys_per_bucket - 1) / keys_per_bucket;
  std::uint64_t state = seed;
  std::uint64_t hash_key = seed;
  std::vector<PerfectHashes> hashes(keys.size());
  // Each failed hash key is rare; a bounded number of them means something is wrong.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    for (std::size_t i = 0; i < keys.size(); ++i) hashes[i] = perfect_hashes(hash_key, keys[i]);
    PerfectHashLayout layout{hash_key, std::vector<HashDisplacement>(bucket_count), {}};
    if (place_buckets(hashes, layout)) return layout;
    hash_key = splitmix64(state);
  }
  return os::Error::other("no perfect-hash layout found for " + std::to_string(keys.size()) +
                          " keys");
}

}  // namespace ui_shell
