// SipHash against published and independently computed values. The reference vectors of
// the algorithm's authors cover SipHash-2-4 (64- and 128-bit output) with the key 00..0f
// and the messages 00..(n-1). SipHash-1-3 with 64-bit output and the all-zero key is the
// hash that CPython 3.11 applies to bytes objects when PYTHONHASHSEED=0 (computed with
// `PYTHONHASHSEED=0 python3 -c 'print(hex(hash(m) % 2**64))'`). Together they pin down the
// round counts, the key schedule, the message padding and the 128-bit finalisation, which
// is what SipHash-1-3-128 is made of.
#include "ui_shell/siphash.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using ui_shell::Hash128;
using ui_shell::SipKey;

constexpr SipKey reference_key{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};

std::vector<std::uint8_t> counting_message(std::size_t length) {
  std::vector<std::uint8_t> message(length);
  for (std::size_t i = 0; i < length; ++i) message[i] = static_cast<std::uint8_t>(i);
  return message;
}

// The digest as the reference lists it: the output words' bytes, little-endian.
std::uint64_t le_word(const std::array<std::uint8_t, 8>& bytes) {
  std::uint64_t word = 0;
  for (int i = 7; i >= 0; --i) word = (word << 8) | bytes[i];
  return word;
}

TEST(SipHash, MatchesReferenceVectorsOfSipHash24) {
  struct Case {
    std::size_t length;
    std::array<std::uint8_t, 8> out64;
    std::array<std::uint8_t, 8> out128_low, out128_high;
  };
  const Case cases[] = {
      {0,
       {0x31, 0x0e, 0x0e, 0xdd, 0x47, 0xdb, 0x6f, 0x72},
       {0xa3, 0x81, 0x7f, 0x04, 0xba, 0x25, 0xa8, 0xe6},
       {0x6d, 0xf6, 0x72, 0x14, 0xc7, 0x55, 0x02, 0x93}},
      {7,
       {0x37, 0xd1, 0x01, 0x8b, 0xf5, 0x00, 0x02, 0xab},
       {0xa1, 0xf1, 0xeb, 0xbe, 0xd8, 0xdb, 0xc1, 0x53},
       {0xc0, 0xb8, 0x4a, 0xa6, 0x1f, 0xf0, 0x82, 0x39}},
      {8,
       {0x62, 0x24, 0x93, 0x9a, 0x79, 0xf5, 0xf5, 0x93},
       {0x3b, 0x62, 0xa9, 0xba, 0x62, 0x58, 0xf5, 0x61},
       {0x0f, 0x83, 0xe2, 0x64, 0xf3, 0x14, 0x97, 0xb4}},
      {15,  // the example of the paper: 0xa129ca6149be45e5
       {0xe5, 0x45, 0xbe, 0x49, 0x61, 0xca, 0x29, 0xa1},
       {0x54, 0x93, 0xe9, 0x99, 0x33, 0xb0, 0xa8, 0x11},
       {0x7e, 0x08, 0xec, 0x0f, 0x97, 0xcf, 0xc3, 0xd9}},
      {63,
       {0x72, 0x45, 0x06, 0xeb, 0x4c, 0x32, 0x8a, 0x95},
       {0x51, 0x50, 0xd1, 0x77, 0x2f, 0x50, 0x83, 0x4a},
       {0x50, 0x3e, 0x06, 0x9a, 0x97, 0x3f, 0xbd, 0x7c}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("message length " + std::to_string(c.length));
    const auto message = counting_message(c.length);
    EXPECT_EQ(ui_shell::siphash64(2, 4, reference_key, message), le_word(c.out64));
    EXPECT_EQ(ui_shell::siphash128(2, 4, reference_key, message),
              (Hash128{le_word(c.out128_low), le_word(c.out128_high)}));
  }
}

TEST(SipHash, SipHash13MatchesCPythonBytesHash) {
  struct Case {
    std::vector<std::uint8_t> message;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {{'a', 'b', 'c'}, 0xc03bc3a0042630f2ULL},
      {{'/', 'i', 'n', 'd', 'e', 'x', '.', 'h', 't', 'm', 'l'}, 0x400c586a6e2df20aULL},
      {counting_message(7), 0x2f098ab0c751325aULL},
      {counting_message(8), 0xead411e67ebe2eeaULL},
      {counting_message(15), 0xf30eb725bb91c9eaULL},
      {counting_message(64), 0x75e05fd5bbc870c6ULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("message length " + std::to_string(c.message.size()));
    EXPECT_EQ(ui_shell::siphash64(1, 3, SipKey{0, 0}, c.message), c.expected);
  }
}

// SipHash-1-3-128 as the perfect-hash maps use it. These values come from this
// implementation, whose parts the tests above check; they are kept so that a change to
// the hash, which would break every table compiled with the old one, cannot go unnoticed.
TEST(SipHash, SipHash13With128BitOutputIsStable) {
  EXPECT_EQ(ui_shell::siphash13_128(reference_key, ""),
            (Hash128{0xbea58827b2bc7ee7ULL, 0x013030dd6adb62fdULL}));
  EXPECT_EQ(ui_shell::siphash128(1, 3, reference_key, counting_message(15)),
            (Hash128{0x6c52bdb205557ec1ULL, 0x09017e1eeccd2129ULL}));
  EXPECT_EQ(ui_shell::siphash13_128(SipKey{0, 0x6d656c766f7261ULL}, "/index.html"),
            (Hash128{0x931764315b969c22ULL, 0xe3dca485297bc609ULL}));
}

TEST(SipHash, EveryKeyBitAndMessageByteChangesTheDigest) {
  const auto message = counting_message(20);
  const Hash128 base = ui_shell::siphash128(1, 3, reference_key, message);
  for (int bit = 0; bit < 128; ++bit) {
    SipKey key = reference_key;
    (bit < 64 ? key.k0 : key.k1) ^= std::uint64_t{1} << (bit % 64);
    EXPECT_NE(ui_shell::siphash128(1, 3, key, message), base) << "key bit " << bit;
  }
  for (std::size_t i = 0; i < message.size(); ++i) {
    auto changed = message;
    changed[i] ^= 0x80;
    EXPECT_NE(ui_shell::siphash128(1, 3, reference_key, changed), base) << "byte " << i;
  }
  // A trailing zero byte must not vanish into the padding.
  auto longer = message;
  longer.push_back(0);
  EXPECT_NE(ui_shell::siphash128(1, 3, reference_key, longer), base);
}

}  // namespace
