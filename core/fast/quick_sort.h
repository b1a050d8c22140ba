#pragma once
// The quicksort of the duplicate scans, middle element as pivot, over entries
// that are small and compare mostly without touching the texts: one partition
// step by a plain loop, or by blocks for a cheap less; the sort with its
// larger part in a loop; the same with the parts of the first partitions on
// threads.
//
// Plain reference: PlainQuickSortItems below, the partition written out as
// plainly as can be. Entries with equal keys stop both inner loops and are
// swapped, so their order afterwards is part of what the scans report: every
// form here must leave every entry where the plain one does.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/parallel_work.h"

namespace quorvin {

// The loop of a partition step from i and j on.
template <typename Item, typename Less>
void PartitionItemsFrom(Item* items, int32_t Low, int32_t High, const Less& less, const Item& pivot,
                        int32_t& i, int32_t& j) {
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

// A less that is cheaper to ask than a branch is to mispredict says so.
template <typename Less>
constexpr bool IsCheapLess = requires {
  Less::IsCheap;
};

// The same loop for a cheap less, from i and j on, a block at each end at a
// time while the blocks are apart: the loop swaps the k-th entry from the
// left that is not less than the pivot with the k-th from the right that the
// pivot is not less than, so a block's stops are found without branches and
// swapped in pairs. What is left, where the two ends meet, runs as it is.
template <typename Item, typename Less>
void PartitionItemsInBlocks(Item* items, int32_t Low, int32_t High, const Less& less,
                            const Item& pivot, int32_t& i, int32_t& j) {
  constexpr int32_t Block = 64;
  uint8_t lefts[Block];
  uint8_t rights[Block];
  while (static_cast<int64_t>(j) - i >= 2 * Block) {
    int32_t leftCount = 0;
    int32_t rightCount = 0;
    for (int32_t k = 0; k < Block; ++k) {
      lefts[leftCount] = static_cast<uint8_t>(k);
      leftCount += less(items[i + k], pivot) ? 0 : 1;
    }
    for (int32_t k = 0; k < Block; ++k) {
      rights[rightCount] = static_cast<uint8_t>(k);
      rightCount += less(pivot, items[j - k]) ? 0 : 1;
    }
    const int32_t pairs = std::min(leftCount, rightCount);
    for (int32_t k = 0; k < pairs; ++k) std::swap(items[i + lefts[k]], items[j - rights[k]]);
    // Past the last swap; past the whole block when none of its stops is left
    // (the loop's scan would pass the rest).
    const int32_t leftTaken = pairs == leftCount ? Block : (pairs > 0 ? lefts[pairs - 1] + 1 : 0);
    const int32_t rightTaken =
        pairs == rightCount ? Block : (pairs > 0 ? rights[pairs - 1] + 1 : 0);
    i += leftTaken;
    j -= rightTaken;
  }
  PartitionItemsFrom(items, Low, High, less, pivot, i, j);
}

// One partition step of the quicksort on items[Low..High] (High > Low): the
// middle element is the pivot; afterwards Low..j and i..High remain to sort.
template <typename Item, typename Less>
void PartitionItems(Item* items, int32_t Low, int32_t High, const Less& less, int32_t& i,
                    int32_t& j) {
  i = Low;
  j = High;
  const Item pivot = items[(static_cast<int64_t>(Low) + High) / 2];
  if constexpr (IsCheapLess<Less>) {
    PartitionItemsInBlocks(items, Low, High, less, pivot, i, j);
  } else {
    PartitionItemsFrom(items, Low, High, less, pivot, i, j);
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

// The same sort, the parts of the first partitions (2^depth at most) sorted
// at once on the threads: as the parts are disjoint, the order comes out the
// same as QuickSortItems gives.
template <typename Item, typename Less>
void ParallelQuickSortItems(Item* items, int32_t Low, int32_t High, const Less& less, int depth) {
  constexpr int64_t SmallestShared = 20000;
  struct Part {
    int32_t Low;
    int32_t High;
    int Depth;
  };
  SplitAndRun(
      std::vector<Part>{{Low, High, depth}}, [&](const Part& part, std::vector<Part>& more) {
        if (part.Depth <= 0 || static_cast<int64_t>(part.High) - part.Low < SmallestShared) {
          QuickSortItems(items, part.Low, part.High, less);
          return;
        }
        int32_t i = 0;
        int32_t j = 0;
        PartitionItems(items, part.Low, part.High, less, i, j);
        if (part.Low < j) more.push_back(Part{part.Low, j, part.Depth - 1});
        if (i < part.High) more.push_back(Part{i, part.High, part.Depth - 1});
      });
}

// The plain reference: the partition as written, recursion and all (for the
// tests' inputs; a long run of equal keys would recurse as deep as it is long).
template <typename Item, typename Less>
void PlainQuickSortItems(Item* items, int32_t Low, int32_t High, const Less& less) {
  if (High <= Low) return;
  int32_t i = Low;
  int32_t j = High;
  const Item pivot = items[(static_cast<int64_t>(Low) + High) / 2];
  while (i <= j) {
    while (i < High && less(items[i], pivot)) ++i;
    while (j > Low && less(pivot, items[j])) --j;
    if (i > j) break;
    std::swap(items[i], items[j]);
    ++i;
    --j;
  }
  if (Low < j) PlainQuickSortItems(items, Low, j, less);
  if (i < High) PlainQuickSortItems(items, i, High, less);
}

}  // namespace quorvin
