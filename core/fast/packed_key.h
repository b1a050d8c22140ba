#pragma once
// Sort keys packed into a few machine words, so that most comparisons of the
// scans touch no text.
//
// Plain reference: the key upper-cased and compared as a string
// (PlainKeyLess below). PackedKeyOf::Compare with LongKeyLess behind it must
// order keys exactly as PlainKeyLess does, and call two keys equal exactly
// when their upper-cased strings are.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/code_page.h"

namespace quorvin {

// An upper-cased sort key in WordCount 32-bit words: its first
// 4 * WordCount - 1 bytes, then its length (one more standing for any longer
// length). Compared word by word as numbers they order keys as the strings
// would, and two keys no longer than the packed bytes are equal exactly when
// their words are.
template <size_t WordCount>
struct PackedKeyOf {
  static constexpr size_t Bytes = 4 * WordCount - 1;
  uint32_t Words[WordCount] = {};

  // Whole words of plain ASCII are upper-cased eight or four bytes at a
  // time, the rest byte by byte; the same words as PlainOf. A last part word
  // of four bytes or more into the key is read as the key's last four bytes,
  // those before the word shifted out.
  static PackedKeyOf Of(std::string_view key) {
    PackedKeyOf packed;
    const size_t n = key.size() < Bytes ? key.size() : Bytes;
    if constexpr (std::endian::native == std::endian::little && WordCount == 3) {
      // A key of all eleven bytes in plain ASCII, the most common: two words
      // from its first eight, the third from the four that end at its
      // eleventh, the first of them shifted out.
      if (n == Bytes) {
        uint64_t pair = 0;
        uint32_t last = 0;
        std::memcpy(&pair, key.data(), sizeof pair);
        std::memcpy(&last, key.data() + Bytes - 4, sizeof last);
        if (((pair | last) & 0x8080808080808080u) == 0) {
          pair = __builtin_bswap64(UpperCaseAscii(pair));
          packed.Words[0] = static_cast<uint32_t>(pair >> 32);
          packed.Words[1] = static_cast<uint32_t>(pair);
          packed.Words[2] = FirstByteHighest(UpperCaseAscii(last >> 8)) |
                            static_cast<uint32_t>(key.size() <= Bytes ? Bytes : Bytes + 1);
          return packed;
        }
      }
    }
    size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
      // Eight bytes of plain ASCII at a time, two words.
      for (; i + 8 <= n; i += 8) {
        uint64_t pair = 0;
        std::memcpy(&pair, key.data() + i, sizeof pair);
        if ((pair & 0x8080808080808080u) != 0) break;
        pair = __builtin_bswap64(UpperCaseAscii(pair));
        packed.Words[i / 4] = static_cast<uint32_t>(pair >> 32);
        packed.Words[i / 4 + 1] = static_cast<uint32_t>(pair);
      }
    }
    for (; i + 4 <= n; i += 4) {
      uint32_t word = 0;
      std::memcpy(&word, key.data() + i, sizeof word);
      if ((word & 0x80808080u) != 0) break;
      packed.Words[i / 4] = FirstByteHighest(UpperCaseAscii(word));
    }
    if constexpr (std::endian::native == std::endian::little) {
      if (i + 4 > n && i < n && n >= 4) {
        uint32_t word = 0;
        std::memcpy(&word, key.data() + n - 4, sizeof word);
        word >>= 8 * (i + 4 - n);
        if ((word & 0x80808080u) == 0) {
          packed.Words[i / 4] = FirstByteHighest(UpperCaseAscii(word));
          i = n;
        }
      }
    }
    for (; i < n; ++i) {
      const auto byte = static_cast<uint32_t>(static_cast<unsigned char>(UpperCaseFast(key[i])));
      packed.Words[i / 4] |= byte << (24 - 8 * (i % 4));
    }
    packed.Words[WordCount - 1] |=
        static_cast<uint32_t>(key.size() <= Bytes ? key.size() : Bytes + 1);
    return packed;
  }
  // Four bytes below 0x80 upper-cased. A byte is a small letter when adding
  // 0x1F sets its high bit (from "a") and adding 0x05 does not (from "{"
  // on); no sum carries into the next byte, as every byte is below 0x80. A
  // byte 0 stays 0.
  static uint32_t UpperCaseAscii(uint32_t word) {
    const uint32_t small = (word + 0x1F1F1F1Fu) & ~(word + 0x05050505u) & 0x80808080u;
    return word - (small >> 2);
  }
  // The same for eight bytes below 0x80.
  static uint64_t UpperCaseAscii(uint64_t pair) {
    const uint64_t small = (pair + 0x1F1F1F1F1F1F1F1Fu) & ~(pair + 0x0505050505050505u) &
                           0x8080808080808080u;
    return pair - (small >> 2);
  }
  // The plain reference of Of: byte by byte.
  static PackedKeyOf PlainOf(std::string_view key) {
    PackedKeyOf packed;
    const size_t n = key.size() < Bytes ? key.size() : Bytes;
    for (size_t i = 0; i < n; ++i) {
      const auto byte = static_cast<uint32_t>(static_cast<unsigned char>(UpperCaseFast(key[i])));
      packed.Words[i / 4] |= byte << (24 - 8 * (i % 4));
    }
    packed.Words[WordCount - 1] |=
        static_cast<uint32_t>(key.size() <= Bytes ? key.size() : Bytes + 1);
    return packed;
  }
  // Four bytes read in memory order as a number whose highest byte is the
  // first of them.
  static uint32_t FirstByteHighest(uint32_t word) {
    if constexpr (std::endian::native == std::endian::little) {
      return ((word & 0xFFu) << 24) | ((word & 0xFF00u) << 8) | ((word >> 8) & 0xFF00u) |
             (word >> 24);
    } else {
      return word;
    }
  }
  // -1, 0 or 1 as the words order a and b.
  static int Compare(const PackedKeyOf& a, const PackedKeyOf& b) {
    for (size_t k = 0; k < WordCount; ++k) {
      if (a.Words[k] != b.Words[k]) return a.Words[k] < b.Words[k] ? -1 : 1;
    }
    return 0;
  }
  // Byte b (0..Bytes) as the words order them: the key's bytes, then its
  // length.
  uint32_t Byte(size_t b) const { return (Words[b / 4] >> (24 - 8 * (b % 4))) & 0xFF; }
  // The key's length, or Bytes + 1 for any longer one.
  size_t Length() const { return Words[WordCount - 1] & 0xFF; }
  // The key's text runs past the packed bytes.
  bool Long() const { return Length() == Bytes + 1; }
};

// The key of the scans' entries: 11 bytes and the length in 12 bytes.
using PackedKey = PackedKeyOf<3>;

// Byte b (0..11) of a packed key, as its words order it.
inline uint32_t PackedByte(const PackedKey& key, int b) { return key.Byte(static_cast<size_t>(b)); }

// Less for two keys whose first PackedKey::Bytes bytes, upper-cased, are equal.
inline bool LongKeyLess(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = PackedKey::Bytes; i < n; ++i) {
    const auto x = static_cast<unsigned char>(UpperCaseFast(a[i]));
    const auto y = static_cast<unsigned char>(UpperCaseFast(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// The plain reference: the keys upper-cased and compared as strings by byte.
inline bool PlainKeyLess(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(UpperCaseFast(a[i]));
    const auto y = static_cast<unsigned char>(UpperCaseFast(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

}  // namespace quorvin
