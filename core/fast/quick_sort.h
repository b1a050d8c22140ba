#pragma once
// The quicksort of the duplicate scans, middle element as pivot, over entries
// that are small and compare mostly without touching the texts: one partition
// step by a plain loop, or by blocks for a cheap less; the sort with its
// larger part in a loop; the same with the parts of the first partitions on
// threads.
//
// A partition step asks each entry two questions of its pivot: is it below
// the pivot, is it above. A less answers them by being asked both ways; an
// order that can answer them more cheaply from the pivot alone gives its own
// test (PivotTest), and one that knows which values a range holds may settle
// a range without sorting it (a span, see QuickSortSpan).
//
// Plain reference: PlainQuickSortItems below, the partition written out as
// plainly as can be. Entries with equal keys stop both inner loops and are
// swapped, so their order afterwards is part of what the scans report: every
// form here must leave every entry where the plain one does.

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/parallel_work.h"

namespace quorvin {

// The questions of a partition step, asked of a less both ways.
template <typename Item, typename Less>
struct LessPivotTest {
  const Less* less;
  Item pivot;
  bool Below(const Item& x) const { return (*less)(x, pivot); }
  bool Above(const Item& x) const { return (*less)(pivot, x); }
};

// The test of a partition step around pivot: the order's own when it has
// one, else its less asked both ways.
template <typename Item, typename Less>
auto PivotTestOf(const Less& less, const Item& pivot) {
  if constexpr (requires { less.PivotTest(pivot); }) {
    return less.PivotTest(pivot);
  } else {
    return LessPivotTest<Item, Less>{&less, pivot};
  }
}

// The loop of a partition step from i and j on.
template <typename Item, typename Test>
void PartitionItemsFrom(Item* items, int32_t Low, int32_t High, const Test& test, int32_t& i,
                        int32_t& j) {
  while (i <= j) {
    while (test.Below(items[i])) {
      ++i;
      if (i >= High) break;
    }
    while (test.Above(items[j])) {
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
// left that is not below the pivot with the k-th from the right that is not
// above it, so a block's stops are found without branches and swapped in
// pairs. What is left, where the two ends meet, runs as it is.
// A test that answers for a block of items at once gives, for the block
// [first, first + Block), one bit each of those not below the pivot and of
// those not above it.
template <typename Item, typename Test>
constexpr bool HasBlockMasks = requires(const Test& test, const Item* first) {
  { test.NotBelowMask(first) } -> std::same_as<uint64_t>;
  { test.NotAboveMask(first) } -> std::same_as<uint64_t>;
  requires Test::MaskedBlock == 64;
};

template <typename Item, typename Test>
void PartitionItemsInBlocks(Item* items, int32_t Low, int32_t High, const Test& test, int32_t& i,
                            int32_t& j) {
  constexpr int32_t Block = 64;
  if constexpr (HasBlockMasks<Item, Test>) {
    // The same swaps from the masks: the k-th stop from the left is the k-th
    // lowest bit of the left mask, the k-th from the right the k-th highest of
    // the right one (its bit t stands for item j - 63 + t).
    while (static_cast<int64_t>(j) - i >= 2 * Block) {
      uint64_t lefts = test.NotBelowMask(items + i);
      uint64_t rights = test.NotAboveMask(items + j - (Block - 1));
      const int32_t leftCount = std::popcount(lefts);
      const int32_t rightCount = std::popcount(rights);
      const int32_t pairs = std::min(leftCount, rightCount);
      int32_t lastLeft = -1;
      int32_t lastRight = -1;
      for (int32_t k = 0; k < pairs; ++k) {
        lastLeft = std::countr_zero(lefts);
        lefts &= lefts - 1;
        const int32_t top = 63 - std::countl_zero(rights);
        rights ^= uint64_t{1} << top;
        lastRight = Block - 1 - top;
        std::swap(items[i + lastLeft], items[j - lastRight]);
      }
      i += pairs == leftCount ? Block : lastLeft + 1;
      j -= pairs == rightCount ? Block : lastRight + 1;
    }
    PartitionItemsFrom(items, Low, High, test, i, j);
    return;
  }
  uint8_t lefts[Block];
  uint8_t rights[Block];
  while (static_cast<int64_t>(j) - i >= 2 * Block) {
    int32_t leftCount = 0;
    int32_t rightCount = 0;
    // Unrolled: the loop's own count and jump would cost as much as a test.
#pragma GCC unroll 8
    for (int32_t k = 0; k < Block; ++k) {
      lefts[leftCount] = static_cast<uint8_t>(k);
      leftCount += test.Below(items[i + k]) ? 0 : 1;
    }
#pragma GCC unroll 8
    for (int32_t k = 0; k < Block; ++k) {
      rights[rightCount] = static_cast<uint8_t>(k);
      rightCount += test.Above(items[j - k]) ? 0 : 1;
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
  PartitionItemsFrom(items, Low, High, test, i, j);
}

// One partition step of the quicksort on items[Low..High] (High > Low): the
// middle element is the pivot; afterwards Low..j and i..High remain to sort.
// Returns the test the step asked.
template <typename Item, typename Less>
auto PartitionItems(Item* items, int32_t Low, int32_t High, const Less& less, int32_t& i,
                    int32_t& j) {
  i = Low;
  j = High;
  const auto test = PivotTestOf(less, items[(static_cast<int64_t>(Low) + High) / 2]);
  if constexpr (IsCheapLess<Less>) {
    PartitionItemsInBlocks(items, Low, High, test, i, j);
  } else {
    PartitionItemsFrom(items, Low, High, test, i, j);
  }
  return test;
}

// What a sort knows of the values of a range for a plain less: nothing, so
// no range is settled without sorting it.
struct NoSpan {
  template <typename Item>
  bool Settle(Item*, int32_t, int32_t) const {
    return false;
  }
  template <typename Test>
  NoSpan Left(const Test&, int64_t) const {
    return {};
  }
  template <typename Test>
  NoSpan Right(const Test&, int64_t) const {
    return {};
  }
};

// Sorts items[Low..High] (entry 0 holds nothing) by less, moving whole
// entries. The larger part is sorted by the loop and only the smaller one by
// recursion, so a long run of equal or ordered keys cannot exhaust the
// stack; the two parts are disjoint, so the result is the same in any order.
// Entries with equal keys stop both inner loops and are swapped: their order
// afterwards is part of what the scans report.
//
// span tells what values the range holds: span.Settle(items, Low, High) may
// put a range in order itself where any sort would leave it the same way
// (no two of its entries equal), and span.Left / span.Right (the step's
// test, the part's size) tell the same of the two parts.
template <typename Item, typename Less, typename Span>
void QuickSortSpan(Item* items, int32_t Low, int32_t High, const Less& less, Span span) {
  while (High > Low) {
    if (span.Settle(items, Low, High)) return;
    int32_t i = 0;
    int32_t j = 0;
    const auto test = PartitionItems(items, Low, High, less, i, j);
    // Left part Low..j when Low < j, right part i..High when i < High.
    const int64_t leftSize = Low < j ? static_cast<int64_t>(j) - Low : 0;
    const int64_t rightSize = i < High ? static_cast<int64_t>(High) - i : 0;
    const Span left = span.Left(test, leftSize + 1);
    const Span right = span.Right(test, rightSize + 1);
    if (leftSize < rightSize) {
      if (Low < j) QuickSortSpan(items, Low, j, less, left);
      Low = i;
      span = right;
    } else {
      if (i < High) QuickSortSpan(items, i, High, less, right);
      High = j;
      span = left;
    }
  }
}

template <typename Item, typename Less>
void QuickSortItems(Item* items, int32_t Low, int32_t High, const Less& less) {
  QuickSortSpan(items, Low, High, less, NoSpan{});
}

// The same sort, the parts of the first partitions (2^depth at most) sorted
// at once on the threads: as the parts are disjoint, the order comes out the
// same as QuickSortSpan gives.
template <typename Item, typename Less, typename Span>
void ParallelQuickSortSpan(Item* items, int32_t Low, int32_t High, const Less& less, int depth,
                           const Span& span) {
  constexpr int64_t SmallestShared = 20000;
  struct Part {
    int32_t Low;
    int32_t High;
    int Depth;
    Span Values;
  };
  SplitAndRun(
      std::vector<Part>{{Low, High, depth, span}}, [&](const Part& part, std::vector<Part>& more) {
        if (part.Depth <= 0 || static_cast<int64_t>(part.High) - part.Low < SmallestShared) {
          QuickSortSpan(items, part.Low, part.High, less, part.Values);
          return;
        }
        if (part.Values.Settle(items, part.Low, part.High)) return;
        int32_t i = 0;
        int32_t j = 0;
        const auto test = PartitionItems(items, part.Low, part.High, less, i, j);
        if (part.Low < j) {
          more.push_back(Part{part.Low, j, part.Depth - 1,
                              part.Values.Left(test, static_cast<int64_t>(j) - part.Low + 1)});
        }
        if (i < part.High) {
          more.push_back(Part{i, part.High, part.Depth - 1,
                              part.Values.Right(test, static_cast<int64_t>(part.High) - i + 1)});
        }
      });
}

template <typename Item, typename Less>
void ParallelQuickSortItems(Item* items, int32_t Low, int32_t High, const Less& less, int depth) {
  ParallelQuickSortSpan(items, Low, High, less, depth, NoSpan{});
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
