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
//   HasNoMarkers       the near-duplicate search: two texts without markers
//                      pass every test of the rule but the core test

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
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

// A text without "!" and "%" has no prefix, no suffix, no date and no
// dependency: two such texts pass every test but the core test.
inline bool HasNoMarkers(std::string_view text) {
  for (const char c : text) {
    if (c == SpellingMarker || c == DateMarker) return false;
  }
  return true;
}

}  // namespace quorvin
