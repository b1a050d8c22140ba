#pragma once
// Near-duplicates across districts: names and variations one slip apart,
// which the exact duplicate check cannot see.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/district_document.h"

namespace quorvin {

// Cores shorter than this are left out: short names are one edit apart from
// too many others to be worth a note.
inline constexpr size_t SimilarCoreMinimum = 5;

// One item of the search: a district's name (Slot 0) or one of its variations.
struct SimilarItem {
  int32_t District = 0;
  int32_t Slot = 0;
  bool operator==(const SimilarItem&) const = default;
};

struct SimilarPair {
  SimilarItem First;  // the earlier in the file (by line, then slot)
  SimilarItem Second;
  bool operator==(const SimilarPair&) const = default;
};

// True when b is a with exactly one byte inserted, deleted or replaced, or two
// neighbouring bytes swapped. Equal texts are not one edit apart.
bool IsOneEditApart(std::string_view a, std::string_view b);

// The upper-cased core of an item as the duplicate rule compares it
// (ComparedCoreOf in capitals).
std::string SimilarCore(std::string_view text);

// The text the duplicate rule is given for an item: a district's name is
// upper-cased, as in the complete check; a variation is taken as stored.
std::string SimilarRuleText(const DistrictRecord& district, int32_t Slot);

// Every pair of items in different districts whose cores are at least
// SimilarCoreMinimum bytes and one edit apart, and which the duplicate rule
// would call duplicates if their cores were equal. Deleted slots, retained
// lines and cores of 65,535 bytes or more take no part. Ordered by the first
// item, then by the second.
//
// No pair of items is compared blindly: every distinct core and every core
// with one byte removed goes into an index, so two cores meet only when they
// share one of these forms; the time is linear in the items times their
// length, plus the pairs found. The index is built in slices of at most
// EntriesPerPass forms (8 bytes each), so its memory stays small beside the
// records; smaller slices trade time for memory. Threads share the work (0:
// one for a file of a real file's size, for larger ones as many as the
// machine has cores, up to 16); the result is the same for any number. The
// cores are collected in one table, or, for a file of at least twice
// ItemsPerTable items, in up to 64 tables of at least that many items each,
// filled at once; the result is the same for any number of tables.
inline constexpr size_t SimilarEntriesPerPass = size_t{3} << 19;
inline constexpr size_t SimilarItemsPerTable = size_t{1} << 15;
std::vector<SimilarPair> FindSimilarPairs(const DistrictDocument& state,
                                          size_t EntriesPerPass = SimilarEntriesPerPass,
                                          unsigned Threads = 0,
                                          size_t ItemsPerTable = SimilarItemsPerTable);

// The search's pairs as pairs of distinct cores rather than of items, for
// the near-duplicate clusters (core/similar_clusters.h): two cores used by
// thousands of districts each make one pair here, not millions. Items are
// numbered in file order: district d's name is item FirstItemOf[d], its slot
// v item FirstItemOf[d] + v; retained lines have none.
struct SimilarCoreGraph {
  std::vector<uint32_t> FirstItemOf;  // per district from 1, and one past the last
  static constexpr int kBlockBits = 6;
  std::vector<uint32_t> DistrictOfBlock;  // per 64 items: the district of the first
  std::vector<uint32_t> CoreItemStarts;   // per core, and one past the last
  std::vector<uint32_t> CoreItems;        // the items of each core, in file order
  std::vector<bool> Plain;                // per entry of CoreItems: a text without markers
  // Cores one edit apart (the smaller number first), each pair once, in order.
  std::vector<std::pair<uint32_t, uint32_t>> CorePairs;

  size_t CoreCount() const { return CoreItemStarts.empty() ? 0 : CoreItemStarts.size() - 1; }
  SimilarItem ItemAt(uint32_t item) const;
};

// Only cores that are one edit from another take part. Threads as for
// FindSimilarPairs; the result is the same for any number.
SimilarCoreGraph FindSimilarCoreGraph(const DistrictDocument& state, unsigned Threads = 0);

}  // namespace quorvin
