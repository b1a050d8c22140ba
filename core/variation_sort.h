#pragma once
// The entries of the per-district scan and their order: a packed key and the
// slot it comes from, compared mostly without touching the texts. The sorts
// themselves are in core/fast/.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "core/code_page.h"
#include "core/fast/packed_key.h"
#include "core/fast/quick_sort.h"
#include "core/parallel_work.h"

namespace quorvin {

// One entry of a scan: the packed key of a variation (or, Slot 0, of a
// district's name) and where it comes from.
struct SlotSortEntry {
  PackedKey Key;
  int32_t District = 0;
  int32_t Slot = 0;
};

// Less on packed keys; keyText(entry) gives the key's text when the packed
// words cannot decide.
template <typename KeyText>
struct SlotEntryLess {
  KeyText keyText;
  bool operator()(const SlotSortEntry& a, const SlotSortEntry& b) const {
    const int order = PackedKey::Compare(a.Key, b.Key);
    if (order != 0) return order < 0;
    if (!a.Key.Long()) return false;  // equal short keys
    return LongKeyLess(keyText(a), keyText(b));
  }
};

// One entry of the per-district scan: the packed key of a variation, its
// first two words as one number and its last word (the length in its lowest
// byte) as another, and its slot. Compared as two numbers, with the
// district's keys to look at when the words cannot decide.
struct DistrictSortEntry {
  uint64_t High = 0;
  uint32_t Low = 0;
  int32_t Slot = 0;

  static DistrictSortEntry Of(std::string_view key, int32_t slot) {
    const PackedKey packed = PackedKey::Of(key);
    return {static_cast<uint64_t>(packed.Words[0]) << 32 | packed.Words[1], packed.Words[2], slot};
  }
  PackedKey Key() const {
    PackedKey key;
    key.Words[0] = static_cast<uint32_t>(High >> 32);
    key.Words[1] = static_cast<uint32_t>(High);
    key.Words[2] = Low;
    return key;
  }
  // The key's length, or PackedKey::Bytes + 1 for any longer one.
  size_t Length() const { return Low & 0xFF; }
  bool Long() const { return Length() == PackedKey::Bytes + 1; }
  bool SameWords(const DistrictSortEntry& other) const {
    return High == other.High && Low == other.Low;
  }
};

// Less on the entries of one district, ordering them as SlotEntryLess
// orders their packed keys; keyText(entry) gives the key's text.
template <typename KeyText>
struct DistrictEntryLess {
  KeyText keyText;
  bool operator()(const DistrictSortEntry& a, const DistrictSortEntry& b) const {
    if (a.High != b.High) return a.High < b.High;
    if (a.Low != b.Low) return a.Low < b.Low;
    if (!a.Long()) return false;  // equal short keys
    return LongKeyLess(keyText(a), keyText(b));
  }
};

// The most entries of a district sorted by insertion; a longer one by
// std::sort, and one longer than RankSortLimit by the quicksort itself.
inline constexpr int32_t InsertionSortLimit = 8;
inline constexpr int32_t RankSortLimit = 64;

// Sorts items[1..n] by less by insertion; items[0] is set to the lowest key
// (every key's words are at least its words, and equal to them only for the
// empty key, which is not less) so that it stops every step. Unequal entries
// come out in the one order there is; equal ones in input order.
template <typename Less>
void InsertionSortEntries(DistrictSortEntry* items, int32_t n, const Less& less) {
  items[0] = DistrictSortEntry{};
  for (int32_t k = 2; k <= n; ++k) {
    const DistrictSortEntry entry = items[k];
    int32_t j = k - 1;
    while (less(entry, items[j])) {
      items[j + 1] = items[j];
      --j;
    }
    items[j + 1] = entry;
  }
}

// The quicksort of QuickSortItems on the few entries of one district, each
// a slot's rank among the district's keys in the high half and the slot in
// the low one, ordered by rank alone: the steps of PlainQuickSortItems, the
// larger part sorted by the loop (the parts are disjoint, so the order of
// the two does not matter).
inline void QuickSortRanks(uint64_t* items, int32_t Low, int32_t High) {
  while (High > Low) {
    int32_t i = Low;
    int32_t j = High;
    const uint64_t pivot = items[(Low + High) / 2] >> 32;
    while (i <= j) {
      while (i < High && (items[i] >> 32) < pivot) ++i;
      while (j > Low && pivot < (items[j] >> 32)) --j;
      if (i > j) break;
      std::swap(items[i], items[j]);
      ++i;
      --j;
    }
    if (j - Low < High - i) {
      if (Low < j) QuickSortRanks(items, Low, j);
      Low = i;
    } else {
      if (i < High) QuickSortRanks(items, i, High);
      High = j;
    }
  }
}

// Sorts the entries of one district, items[1..n] with items[k].Slot == k,
// into the order QuickSortItems(items, 1, n, less) leaves them in, and
// cheaper. Where no two keys are equal there is only one order, which the
// insertion sort finds. Where some are, their order is the quicksort's: it
// runs again from the slots' order on their ranks, the places of the keys
// in the insertion sort's order, as the quicksort asks nothing but which of
// two entries is less and ranks answer that as the keys do. Equal ranks are
// equal keys, with equal packed words, so each place keeps its key and only
// takes the slot the quicksort puts there. items[0] is overwritten.
template <typename KeyText>
void SortDistrictEntries(DistrictSortEntry* items, int32_t n, const KeyText& keyText) {
  const DistrictEntryLess<KeyText> less{keyText};
  if (n > RankSortLimit) {
    QuickSortItems(items, 1, n, less);
    return;
  }
  if (n < 2) return;
  if (n <= InsertionSortLimit) {
    InsertionSortEntries(items, n, less);
  } else {
    std::sort(items + 1, items + n + 1, less);
  }
  uint64_t ranked[RankSortLimit + 1];
  uint64_t rank = 0;
  bool tie = false;
  ranked[items[1].Slot] = static_cast<uint32_t>(items[1].Slot);
  for (int32_t k = 2; k <= n; ++k) {
    const bool rises = less(items[k - 1], items[k]);
    tie |= !rises;
    rank += rises ? 1 : 0;
    ranked[items[k].Slot] = rank << 32 | static_cast<uint32_t>(items[k].Slot);
  }
  if (!tie) return;
  QuickSortRanks(ranked, 1, n);
  for (int32_t k = 1; k <= n; ++k) items[k].Slot = static_cast<int32_t>(ranked[k] & 0xFFFFFFFFu);
}

}  // namespace quorvin
