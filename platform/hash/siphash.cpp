#include "ui_shell/siphash.hpp"

#include <bit>

namespace ui_shell {
namespace {

struct SipState {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }

  void rounds(int n) {
    for (int i = 0; i < n; ++i) round();
  }

  std::uint64_t fold() const { return v0 ^ v1 ^ v2 ^ v3; }
};

std::uint64_t load_le64(const std::uint8_t* p) {
  std::uint64_t word = 0;
  for (int i = 7; i >= 0; --i) word = (word << 8) | p[i];
  return word;
}

// Initialisation and compression, shared by both output widths. The 128-bit variant
// differs only in the 0xee tweaks of the initial state and of the first finalisation.
SipState absorb(int c_rounds, SipKey key, std::span<const std::uint8_t> data, bool wide) {
  SipState s{key.k0 ^ 0x736f6d6570736575ULL, key.k1 ^ 0x646f72616e646f6dULL,
             key.k0 ^ 0x6c7967656e657261ULL, key.k1 ^ 0x7465646279746573ULL};
  if (wide) s.v1 ^= 0xee;

  const std::size_t whole = data.size() - data.size() % 8;
  for (std::size_t i = 0; i < whole; i += 8) {
    const std::uint64_t m = load_le64(data.data() + i);
    s.v3 ^= m;
    s.rounds(c_rounds);
    s.v0 ^= m;
  }
  // The last word holds the remaining bytes and, in its top byte, the length modulo 256.
  std::uint64_t last = static_cast<std::uint64_t>(data.size() & 0xff) << 56;
  for (std::size_t i = whole; i < data.size(); ++i) {
    last |= static_cast<std::uint64_t>(data[i]) << (8 * (i - whole));
  }
  s.v3 ^= last;
  s.rounds(c_rounds);
  s.v0 ^= last;
  return s;
}

}  // namespace

Hash128 siphash128(int c_rounds, int d_rounds, SipKey key, std::span<const std::uint8_t> data) {
  SipState s = absorb(c_rounds, key, data, true);
  s.v2 ^= 0xee;
  s.rounds(d_rounds);
  Hash128 out;
  out.low = s.fold();
  s.v1 ^= 0xdd;
  s.rounds(d_rounds);
  out.high = s.fold();
  return out;
}

std::uint64_t siphash64(int c_rounds, int d_rounds, SipKey key,
                        std::span<const std::uint8_t> data) {
  SipState s = absorb(c_rounds, key, data, false);
  s.v2 ^= 0xff;
  s.rounds(d_rounds);
  return s.fold();
}

}  // namespace ui_shell
