#pragma once
// Keyed SipHash with 128-bit output. The embedded-asset generator and the run-time look-up
// both hash keys through this one function, so a table built at compile time is always
// read with exactly the hash it was built with.
#include <cstdint>
#include <span>
#include <string_view>

namespace ui_shell {

struct SipKey {
  std::uint64_t k0 = 0;
  std::uint64_t k1 = 0;
};

struct Hash128 {
  std::uint64_t low = 0;   // first output word (bytes 0..7 of the digest, little-endian)
  std::uint64_t high = 0;  // second output word (bytes 8..15)
  friend bool operator==(const Hash128&, const Hash128&) = default;
};

// SipHash-c-d with 128-bit output over `data`, c compression rounds per message word and
// d finalisation rounds. The key is read as two little-endian words, as the algorithm
// defines it.
Hash128 siphash128(int c_rounds, int d_rounds, SipKey key, std::span<const std::uint8_t> data);

// The same with the 64-bit output of the original definition.
std::uint64_t siphash64(int c_rounds, int d_rounds, SipKey key, std::span<const std::uint8_t> data);

// SipHash-1-3, 128-bit: the hash the perfect-hash maps use.
inline Hash128 siphash13_128(SipKey key, std::string_view text) {
  return siphash128(1, 3, key, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace ui_shell
