#pragma once
// The sort of the duplicate scans, shared by the per-district scan and the
// check across the whole file: the quicksort with the middle element as
// pivot, over entries that are small and compare mostly without touching
// the texts.

#include <cstdint>
#include <exception>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "core/code_page.h"

namespace quorvin {

// An upper-cased sort key in three 32-bit words: its first 11 bytes, then
// its length (12 standing for any longer length). Compared word by word as
// numbers they order keys as the strings would, and two keys of up to 11
// bytes are equal exactly when their words are.
struct PackedKey {
  static constexpr size_t Bytes = 11;
  uint32_t Words[3] = {0, 0, 0};

  static PackedKey Of(std::string_view key) {
    PackedKey packed;
    const size_t n = key.size() < Bytes ? key.size() : Bytes;
    for (size_t i = 0; i < n; ++i) {
      const auto byte = static_cast<uint32_t>(static_cast<unsigned char>(UpperCaseFast(key[i])));
      packed.Words[i / 4] |= byte << (24 - 8 * (i % 4));
    }
    packed.Words[2] |= static_cast<uint32_t>(key.size() <= Bytes ? key.size() : Bytes + 1);
    return packed;
  }
  // -1, 0 or 1 as the words order a and b.
  static int Compare(const PackedKey& a, const PackedKey& b) {
    for (int k = 0; k < 3; ++k) {
      if (a.Words[k] != b.Words[k]) return a.Words[k] < b.Words[k] ? -1 : 1;
    }
    return 0;
  }
  // Whether the two keys may be the same once trailing spaces are trimmed
  // (as the duplicate rule compares them): false when the packed bytes show
  // they cannot be.
  static bool MayMatchTrimmed(const PackedKey& a, const PackedKey& b) {
    const size_t lengthA = a.Words[2] & 0xFF;  // Bytes + 1: longer than the packed bytes
    const size_t lengthB = b.Words[2] & 0xFF;
    for (size_t i = 0; i < Bytes; ++i) {
      const bool inA = i < lengthA;
      const bool inB = i < lengthB;
      if (!inA && !inB) break;
      const uint32_t x = (a.Words[i / 4] >> (24 - 8 * (i % 4))) & 0xFF;
      const uint32_t y = (b.Words[i / 4] >> (24 - 8 * (i % 4))) & 0xFF;
      if (inA && inB ? x != y : (inA ? x : y) != ' ') return false;
    }
    return true;
  }
  // Both keys run past the packed bytes, which are equal: only the texts
  // can tell them apart.
  static bool NeedTexts(const PackedKey& a, const PackedKey& b) {
    return Compare(a, b) == 0 && (a.Words[2] & 0xFF) == Bytes + 1;
  }
};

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

// One entry of a scan: the packed key of a variation (or, Slot 0, of a
// district's name) and where it comes from; 20 bytes, as the check across a
// large file holds millions of them.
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
    if ((a.Key.Words[2] & 0xFF) != PackedKey::Bytes + 1) return false;  // equal short keys
    return LongKeyLess(keyText(a), keyText(b));
  }
};

// One partition step of the quicksort on items[Low..High] (High > Low): the
// middle element is the pivot; afterwards Low..j and i..High remain to sort.
template <typename Item, typename Less>
void PartitionItems(Item* items, int32_t Low, int32_t High, const Less& less, int32_t& i,
                    int32_t& j) {
  i = Low;
  j = High;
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
}

// Sorts items[Low..High] (entry 0 holds nothing) by less, moving whole
// entries. The larger part is sorted by the loop and only the smaller one by
// recursion, so a long run of equal or ordered keys cannot exhaust the
// stack; the two parts are disjoint, so the result is the same in any order.
// Entries with equal keys stop both inner loops and are swapped: their order
// afterwards is part of what the scans report.
template <typename Item, typename Less>
void QuickSortItems(Item* items, int32_t Low, int32_t High, const Less& less) {
  while (High > Low) {
    int32_t i = 0;
    int32_t j = 0;
    PartitionItems(items, Low, High, less, i, j);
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

// The same sort, the two parts of the first partitions sorted on threads of
// their own (2^depth at most): as the parts are disjoint, the order comes out
// the same as QuickSortItems gives.
template <typename Item, typename Less>
void ParallelQuickSortItems(Item* items, int32_t Low, int32_t High, const Less& less, int depth) {
  constexpr int64_t SmallestShared = 20000;
  if (depth <= 0 || static_cast<int64_t>(High) - Low < SmallestShared) {
    QuickSortItems(items, Low, High, less);
    return;
  }
  int32_t i = 0;
  int32_t j = 0;
  PartitionItems(items, Low, High, less, i, j);
  std::exception_ptr failure;
  std::thread left;
  if (Low < j) {
    const auto sortLeft = [&] {
      try {
        ParallelQuickSortItems(items, Low, j, less, depth - 1);
      } catch (...) {
        failure = std::current_exception();
      }
    };
    // A thread the system will not give: the left part is sorted here.
    try {
      left = std::thread(sortLeft);
    } catch (const std::system_error&) {
      sortLeft();
    }
  }
  if (i < High) ParallelQuickSortItems(items, i, High, less, depth - 1);
  if (left.joinable()) left.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace quorvin
