#pragma once
// The sort of the duplicate scans, shared by the per-district scan and the
// check across the whole file: the quicksort with the middle element as
// pivot, over entries that are small and compare mostly without touching
// the texts.

#include <cstdint>
#include <string_view>
#include <utility>

#include "core/code_page.h"

namespace quorvin {

// An upper-cased sort key in two words: its first 15 bytes, then its length
// (16 standing for any longer length). Compared as numbers they order keys
// as the strings would, and two keys of up to 15 bytes are equal exactly
// when their words are.
struct PackedKey {
  uint64_t Hi = 0;  // bytes 0..7
  uint64_t Lo = 0;  // bytes 8..14, then the length byte

  static PackedKey Of(std::string_view key) {
    PackedKey packed;
    const size_t n = key.size() < 15 ? key.size() : 15;
    for (size_t i = 0; i < n; ++i) {
      const auto byte = static_cast<uint64_t>(static_cast<unsigned char>(UpperCaseFast(key[i])));
      if (i < 8) {
        packed.Hi |= byte << (56 - 8 * i);
      } else {
        packed.Lo |= byte << (56 - 8 * (i - 8));
      }
    }
    packed.Lo |= key.size() < 16 ? key.size() : 16;
    return packed;
  }
  // Both keys run past the packed bytes, which are equal: only the texts
  // can tell them apart.
  static bool NeedTexts(const PackedKey& a, const PackedKey& b) {
    return a.Hi == b.Hi && a.Lo == b.Lo && (a.Lo & 0xFF) == 16;
  }
};

// Less for two keys whose first 15 bytes, upper-cased, are equal.
inline bool LongKeyLess(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 15; i < n; ++i) {
    const auto x = static_cast<unsigned char>(UpperCaseFast(a[i]));
    const auto y = static_cast<unsigned char>(UpperCaseFast(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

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
    if (a.Key.Hi != b.Key.Hi) return a.Key.Hi < b.Key.Hi;
    if (a.Key.Lo != b.Key.Lo) return a.Key.Lo < b.Key.Lo;
    if ((a.Key.Lo & 0xFF) != 16) return false;  // equal keys of up to 15 bytes
    return LongKeyLess(keyText(a), keyText(b));
  }
};

// Sorts items[Low..High] (entry 0 holds nothing) by less, moving whole
// entries. The larger part is sorted by the loop and only the smaller one by
// recursion, so a long run of equal or ordered keys cannot exhaust the
// stack; the two parts are disjoint, so the result is the same in any order.
// Entries with equal keys stop both inner loops and are swapped: their order
// afterwards is part of what the scans report.
template <typename Item, typename Less>
void QuickSortItems(Item* items, int32_t Low, int32_t High, const Less& less) {
  while (High > Low) {
    int32_t i = Low;
    int32_t j = High;
    const Item pivot = items[(static_cast<int64_t>(Low) + High) / 2];
    while (i <= j) {
      while (less(items[i], pivot)) {
        ++i;
        if (i >= High) break;
      }
      while (less(pivot, items[j])) {
        --j;
        if (j <= Low) break;
      }
      if (i > j) break;
      std::swap(items[i], items[j]);
      ++i;
      --j;
    }
    // Left part Low..j when Low < j, right part i..High when i < High.
    const int64_t leftSize = Low < j ? static_cast<int64_t>(j) - Low : 0;
    const int64_t rightSize = i < High ? static_cast<int64_t>(High) - i : 0;
    if (leftSize < rightSize) {
      if (Low < j) QuickSortItems(items, Low, j, less);
      Low = i;
    } else {
      if (i < High) QuickSortItems(items, i, High, less);
      High = j;
    }
  }
}

}  // namespace quorvin
