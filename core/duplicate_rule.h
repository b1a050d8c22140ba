#pragma once
// The one rule that says when two variations are duplicates, and every form
// derived from it that the scans use in its place.
//
// To change the rule, change ComparedFormOf and MarkersMatch in
// duplicate_rule.cpp; nothing else decides. The derived forms below are
// shortcuts the fast paths take before asking the rule: each may let a pair
// through that the rule then turns down, but never turns away a pair the rule
// would call duplicates. duplicate_rule_test.cpp holds each of them to the
// rule on random pairs drawn at the rule's edges (markers, spaces, case,
// years, dependency texts); a change of the rule that a shortcut no longer
// follows fails there.
//
// Who uses which form:
//   SortKeyOf          the per-district scan, the check across the file, and
//                      the list of district names: what the entries are
//                      sorted by (upper-cased as they are packed or compared)
//   SortKeysMayMatch   the per-district scan: neighbours whose packed keys
//                      cannot hold equal compared cores are not asked
//   ComparedCoreOf     the near-duplicate search and the duplicated district
//                      names: the core two texts must share, ignoring case
//   ComparedCoreHash   a hash that duplicates share, for a caller that
//                      holds no sort key
//   KeyIsComparedCore  the check across the file and the duplicated district
//                      names: neighbours of different keys are not asked
//                      unless one of their keys holds more than its
//                      compared core
//   TrimmedKeyHash     the per-district scan: a district whose live slots'
//                      hashes all differ holds no pair and is not sorted
//   HasNoMarkers       the near-duplicate search: two texts without markers
//                      pass every test of the rule but the core test

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "core/district_records.h"
#include "core/fast/packed_key.h"
#include "core/variation_rules.h"

namespace quorvin {

// The parts of one variation that the rule looks at, as parts of its text:
// the name part trimmed, the suffix trimmed, a "%" among the leading markers
// (dated), a "%" in the suffix (dependent).
struct ComparedForm {
  std::string_view Core;
  std::string_view Suffix;
  bool Dated = false;
  bool Dependent = false;
};
ComparedForm ComparedFormOf(std::string_view text);

// Districts supplies the years of existence of DistrictA and DistrictB.
bool IsDuplicateVariation(std::string_view A, std::string_view B, int32_t DistrictA,
                          int32_t DistrictB, const DistrictList& Districts);
// The same for variation A of district recordA and B of recordB (one district
// when sameDistrict), for a scan that holds the records themselves.
bool IsDuplicateInRecords(std::string_view A, std::string_view B, const DistrictRecord& recordA,
                          const DistrictRecord& recordB, bool sameDistrict);

// The rule without its core test: would A and B be duplicates if their cores
// were equal? Suffixes, dates, years of existence and dependencies.
bool MarkersAllowDuplicate(std::string_view A, std::string_view B, int32_t DistrictA,
                           int32_t DistrictB, const DistrictList& Districts);

// ---- forms derived from the rule ----

// What the scans sort a variation by: its core form, not trimmed again, so a
// space left before a suffix stays in the key. Upper-cased where it is
// packed or compared. Duplicates' keys differ at most in trailing spaces.
inline std::string_view SortKeyOf(std::string_view text) { return CoreFormOf(text).Core; }

// The core the rule compares: the name part without markers, trimmed. Two
// duplicates have the same one, ignoring case.
inline std::string_view ComparedCoreOf(std::string_view text) {
  return TrimSpaces(CoreFormOf(text).Core);
}

// A hash of ComparedCoreOf(text) in capitals: duplicates hash equal.
uint32_t ComparedCoreHash(std::string_view text);

// Whether key, what an entry is sorted by (SortKeyOf a variation's text, or
// a district's name as it stands), is the core the rule compares of text,
// the text the rule is given for the entry. Two entries whose keys are
// their compared cores are duplicates only when their keys are equal,
// ignoring case; a key that is not may be longer than its match by trailing
// spaces or, for a name, by its markers and suffix.
inline bool KeyIsComparedCore(std::string_view key, std::string_view text) {
  // The compared core is a part of the key, so the lengths tell.
  return ComparedCoreOf(text).size() == key.size();
}
// The same for a variation's key, key = SortKeyOf(text), without finding the
// core form again: its compared core is the key trimmed.
inline bool SortKeyIsComparedCore(std::string_view key) {
  return TrimSpaces(key).size() == key.size();
}

// Whether two packed sort keys may belong to duplicates: false only when
// their packed bytes show the trimmed keys differ. Asked of every pair of
// neighbours in the per-district scan.
inline bool SortKeysMayMatch(const PackedKey& a, const PackedKey& b) {
  // The rule trims the keys, so a key may be longer than its match by
  // trailing spaces only. A length of Bytes + 1 stands for any longer key.
  const size_t lengthA = a.Length();
  const size_t lengthB = b.Length();
  // Most neighbours differ first in a byte both keys have: the highest
  // differing bit of the first word that differs tells that byte. (The
  // length byte differs only where the lengths do, past the shorter key.)
  for (size_t k = 0; k < std::size(a.Words); ++k) {
    const uint32_t differ = a.Words[k] ^ b.Words[k];
    if (differ == 0) continue;
    const size_t first = 4 * k + static_cast<size_t>(std::countl_zero(differ) / 8);
    if (first < PackedKey::Bytes && first < std::min(lengthA, lengthB)) return false;
    break;
  }
  for (size_t i = 0; i < PackedKey::Bytes; ++i) {
    const bool inA = i < lengthA;
    const bool inB = i < lengthB;
    if (!inA && !inB) break;
    const uint32_t x = a.Byte(i);
    const uint32_t y = b.Byte(i);
    if (inA && inB ? x != y : (inA ? x : y) != ' ') return false;
  }
  return true;
}

// Whether upper-casing keeps every byte on its side of 0x80.
constexpr bool UpperCaseKeepsHighBit() {
  for (int b = 0; b < 256; ++b) {
    const auto upper =
        static_cast<unsigned char>(code_page_detail::UpperCaseTable[static_cast<size_t>(b)]);
    if ((upper & 0x80) != (b & 0x80)) return false;
  }
  return code_page_detail::UpperCaseTable[0] == '\0';
}

// Eight bytes, in memory order, upper-cased one by one.
uint64_t UpperCaseEightBytes(uint64_t word);

// A hash of a sort key trimmed and upper-cased: two keys whose trimmed
// forms are equal ignoring case, as every pair of duplicates' keys are,
// hash equal. Two that differ hash equal by chance (about once in 2^64
// pairs), or where they differ only in ASCII bytes 0x20 apart (a control
// byte and a punctuation mark or digit, "@" and "`"), which are folded
// together with the letters.
[[gnu::always_inline]] inline uint64_t TrimmedKeyHash(std::string_view key) {
  // Eight bytes of plain ASCII, the most common, are folded at a time by
  // clearing the bit that tells a small letter from its capital; any other
  // eight are upper-cased by the table. A byte below 0x80 is upper-cased to
  // one below 0x80 and a byte from 0x80 to one from 0x80, so the eight bytes
  // of two keys equal ignoring case are folded the same way.
  static_assert(UpperCaseKeepsHighBit());
  const auto upper = [](uint64_t word) {
    if ((word & 0x8080808080808080u) == 0) [[likely]]
      return word & ~0x2020202020202020u;
    return UpperCaseEightBytes(word);
  };
  constexpr uint64_t mix = 0x9E3779B97F4A7C15u;
  // Trimmed as TrimSpaces trims, without its checks of the bounds.
  const char* bytes = key.data();
  size_t n = key.size();
  while (n > 0 && bytes[n - 1] == ' ') --n;
  while (n > 0 && bytes[0] == ' ') {
    ++bytes;
    --n;
  }
  uint64_t hash = n;
  if (n >= 8) {
    // Eight bytes at a time, the last eight ending at the key's end (over
    // some already taken when the length is not a multiple of eight).
    uint64_t word = 0;
    for (size_t i = 0; i + 8 < n; i += 8) {
      std::memcpy(&word, bytes + i, sizeof word);
      hash = (hash ^ upper(word)) * mix;
    }
    std::memcpy(&word, bytes + n - 8, sizeof word);
    hash = (hash ^ upper(word)) * mix;
  } else if (n >= 4) {
    uint32_t first = 0;
    uint32_t last = 0;
    std::memcpy(&first, bytes, sizeof first);
    std::memcpy(&last, bytes + n - 4, sizeof last);
    hash = (hash ^ upper(static_cast<uint64_t>(last) << 32 | first)) * mix;
  } else if (n > 0) {
    const auto byte = [bytes](size_t i) {
      return static_cast<uint64_t>(static_cast<unsigned char>(bytes[i]));
    };
    hash = (hash ^ upper(byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16)) * mix;
  }
  return hash ^ (hash >> 29);
}

// A text without "!" and "%" has no prefix, no suffix, no date and no
// dependency: two such texts pass every test but the core test.
inline bool HasNoMarkers(std::string_view text) {
  for (const char c : text) {
    if (c == SpellingMarker || c == DateMarker) return false;
  }
  return true;
}

}  // namespace quorvin
