#pragma once
// The sort of the duplicate scans, shared by the per-district scan and the
// check across the whole file: the quicksort with the middle element as
// pivot, over entries that are small and compare mostly without touching
// the texts. The check across the file ranks its keys first (RankEntries),
// so that its quicksort compares numbers only.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/code_page.h"
#include "core/fast/packed_key.h"
#include "core/parallel_parts.h"

namespace quorvin {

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
    if (!a.Key.Long()) return false;  // equal short keys
    return LongKeyLess(keyText(a), keyText(b));
  }
};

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

// Runs first on a thread of its own and second here, and returns once both
// have ended; an exception of either (running out of memory) is thrown again
// here. A thread the system will not give: first runs here too.
template <typename First, typename Second>
void RunBoth(const First& first, const Second& second) {
  std::exception_ptr firstFailure;
  const auto runFirst = [&] {
    try {
      first();
    } catch (...) {
      firstFailure = std::current_exception();
    }
  };
  std::thread thread;
  try {
    thread = std::thread(runFirst);
  } catch (const std::system_error&) {
    runFirst();
  }
  std::exception_ptr secondFailure;
  try {
    second();
  } catch (...) {
    secondFailure = std::current_exception();
  }
  if (thread.joinable()) thread.join();
  if (firstFailure) std::rethrow_exception(firstFailure);
  if (secondFailure) std::rethrow_exception(secondFailure);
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
  const auto sortLeft = [&] {
    if (Low < j) ParallelQuickSortItems(items, Low, j, less, depth - 1);
  };
  const auto sortRight = [&] {
    if (i < High) ParallelQuickSortItems(items, i, High, less, depth - 1);
  };
  RunBoth(sortLeft, sortRight);
}

// Puts the items of [first, last) for which goesLeft holds before the others,
// in no particular order: a block at each end at a time, the items on the
// wrong side found without branches and swapped in pairs; std::partition
// settles what is left between the blocks.
template <typename Item, typename GoesLeft>
void PartitionInBlocks(Item* first, Item* last, const GoesLeft& goesLeft) {
  constexpr ptrdiff_t Block = 64;
  if (last - first <= 2 * Block) {
    std::partition(first, last, goesLeft);
    return;
  }
  uint8_t wrongLeft[Block];
  uint8_t wrongRight[Block];
  Item* i = first;     // before i, every item goes left
  Item* j = last - 1;  // after j, none does
  while (j - i >= 2 * Block) {
    int32_t lefts = 0;
    int32_t rights = 0;
    for (int32_t k = 0; k < Block; ++k) {
      wrongLeft[lefts] = static_cast<uint8_t>(k);
      lefts += goesLeft(i[k]) ? 0 : 1;
    }
    for (int32_t k = 0; k < Block; ++k) {
      wrongRight[rights] = static_cast<uint8_t>(k);
      rights += goesLeft(j[-k]) ? 1 : 0;
    }
    const int32_t pairs = std::min(lefts, rights);
    for (int32_t k = 0; k < pairs; ++k) std::swap(i[wrongLeft[k]], j[-wrongRight[k]]);
    i += pairs == lefts ? Block : wrongLeft[pairs];
    j -= pairs == rights ? Block : wrongRight[pairs];
  }
  std::partition(i, j + 1, goesLeft);
}

// Puts each of items[low..high] at the index position(item) gives, when those
// are exactly low..high once each. The range is halved by position, the
// halves moved on threads of their own (2^depth at most), until a part is
// small enough for the cache; there each item goes straight to its place.
template <typename Item, typename Position>
void MoveToPositions(Item* items, uint32_t low, uint32_t high, const Position& position,
                     int depth) {
  constexpr uint32_t CacheSized = 16384;
  if (high <= low) return;
  if (high - low < CacheSized) {
    for (uint32_t k = low; k <= high; ++k) {
      // Each swap puts one item where it belongs.
      for (uint32_t to = position(items[k]); to != k; to = position(items[k])) {
        std::swap(items[k], items[to]);
      }
    }
    return;
  }
  const uint32_t middle = low + (high - low) / 2;
  PartitionInBlocks(items + low, items + high + 1,
                    [&](const Item& x) { return position(x) <= middle; });
  const auto moveLow = [&] { MoveToPositions(items, low, middle, position, depth - 1); };
  const auto moveHigh = [&] { MoveToPositions(items, middle + 1, high, position, depth - 1); };
  if (depth > 0) {
    RunBoth(moveLow, moveHigh);
  } else {
    moveLow();
    moveHigh();
  }
}

// An entry of the ranked sort before it is ranked: a packed key and the
// entry's position in file order.
struct KeyedEntry {
  PackedKey Key;
  uint32_t Position = 0;
};

// The same entry once ranked: entries of equal keys share a rank, and ranks
// order the entries as their keys do. Hash is the caller's, for what its
// comparison of neighbours needs.
struct RankedEntry {
  uint32_t Rank = 0;
  uint32_t Position = 0;
  uint32_t Hash = 0;
};

// The room of one entry, keyed until RankEntries ranks it. The room of the
// many entries of a large file is held once, in either form.
union RankSlot {
  KeyedEntry Keyed;
  RankedEntry Ranked;

  RankSlot() : Keyed() {}
  explicit RankSlot(const KeyedEntry& keyed) : Keyed(keyed) {}
};

inline const PackedKey& KeyOf(const RankSlot& entry) { return entry.Keyed.Key; }

// Puts [first, last) in order of byte b of their keys, in place, given how
// many entries hold each value (counts); ends[v] tells where value v's entries
// end.
template <typename Entry>
void SpreadByByte(Entry* first, int b, const size_t (&counts)[256], size_t (&ends)[256]) {
  size_t heads[256];
  size_t at = 0;
  for (int v = 0; v < 256; ++v) {
    heads[v] = at;
    at += counts[v];
    ends[v] = at;
  }
  // Each entry taken out is carried to its bucket, and the one it displaces on.
  for (uint32_t v = 0; v < 256; ++v) {
    while (heads[v] < ends[v]) {
      Entry item = first[heads[v]];
      for (uint32_t to = PackedByte(KeyOf(item), b); to != v; to = PackedByte(KeyOf(item), b)) {
        std::swap(item, first[heads[to]++]);
      }
      first[heads[v]++] = item;
    }
  }
}

// Sorts [first, last) by packed key, from byte b on (the bytes before it
// being equal), the order among equal keys left as it comes: into buckets by
// the byte's value, each bucket the same way from the next byte.
template <typename Entry>
void RadixSortPacked(Entry* first, Entry* last, int b) {
  constexpr ptrdiff_t SmallestSpread = 128;
  if (b >= 12) return;  // every byte equal: equal keys
  if (last - first < SmallestSpread) {
    std::sort(first, last, [](const Entry& x, const Entry& y) {
      return PackedKey::Compare(KeyOf(x), KeyOf(y)) < 0;
    });
    return;
  }
  size_t counts[256] = {};
  for (const Entry* item = first; item != last; ++item) {
    ++counts[PackedByte(KeyOf(*item), b)];
  }
  size_t ends[256];
  SpreadByByte(first, b, counts, ends);
  for (int v = 0; v < 256; ++v) {
    if (counts[v] > 1) RadixSortPacked(first + ends[v] - counts[v], first + ends[v], b + 1);
  }
}

// The same on threads: spread by the first byte here, the buckets then
// sorted on the threads, the largest first.
template <typename Entry>
void SortPackedOnThreads(Entry* first, Entry* last, size_t minimumPart) {
  const auto count = static_cast<size_t>(last - first);
  const size_t workers = PartCount(count, minimumPart);
  if (workers == 1) {
    RadixSortPacked(first, last, 0);
    return;
  }
  std::vector<std::array<size_t, 256>> partCounts(workers);
  ForEachPart(count, minimumPart, [&](size_t part, size_t begin, size_t end) {
    std::array<size_t, 256>& mine = partCounts[part];
    mine.fill(0);
    for (size_t k = begin; k < end; ++k) ++mine[PackedByte(KeyOf(first[k]), 0)];
  });
  size_t counts[256] = {};
  for (const std::array<size_t, 256>& part : partCounts) {
    for (int v = 0; v < 256; ++v) counts[v] += part[static_cast<size_t>(v)];
  }
  size_t ends[256];
  SpreadByByte(first, 0, counts, ends);
  std::array<uint32_t, 256> order;
  for (uint32_t v = 0; v < 256; ++v) order[v] = v;
  std::sort(order.begin(), order.end(),
            [&counts](uint32_t x, uint32_t y) { return counts[x] > counts[y]; });
  std::atomic<size_t> next{0};
  ForEachPart(workers, 1, [&](size_t, size_t, size_t) {
    for (size_t k = next++; k < order.size(); k = next++) {
      const uint32_t v = order[k];
      if (counts[v] > 1) RadixSortPacked(first + ends[v] - counts[v], first + ends[v], 1);
    }
  });
}

// How the ranking shares its work: threads of the move back into file order
// (2^Depth at most), and the fewest entries a thread sorts or ranks alone.
struct RankParts {
  int Depth = 5;
  size_t MinimumPart = 20000;
};

// Less on ranks: answers every question as SlotEntryLess on the keys did, so
// the quicksort moves the entries exactly as it would on the keys, without
// ever looking at a text.
struct RankLess {
  static constexpr bool IsCheap = true;
  bool operator()(const RankSlot& a, const RankSlot& b) const {
    return a.Ranked.Rank < b.Ranked.Rank;
  }
};

// Ranks items[1..n], given keyed in file order (items[k].Keyed.Position ==
// k): the ranks order the entries as SlotEntryLess on their keys does, and
// are equal exactly for equal keys. On return every entry is ranked and they
// stand in file order again, Hash 0. keyText(keyed) gives a key's text from
// its position; it is asked only where the packed words of two keys are
// equal and long, about once for each such entry.
template <typename KeyText>
void RankEntries(RankSlot* items, int32_t n, const KeyText& keyText, const RankParts& work = {}) {
  if (n <= 0) return;
  const auto last = static_cast<uint32_t>(n);
  SortPackedOnThreads(items + 1, items + last + 1, work.MinimumPart);

  // Runs of equal packed words, shared among the threads whole: part p ranks
  // the runs that start in starts[p]..starts[p + 1] - 1, from rank 0 up.
  const size_t parts = PartCount(last, work.MinimumPart);
  std::vector<uint32_t> starts(parts + 1, last + 1);
  for (size_t p = 0; p < parts; ++p) {
    uint32_t start = static_cast<uint32_t>(1 + uint64_t{last} * p / parts);
    while (start > 1 && start <= last &&
           PackedKey::Compare(items[start - 1].Keyed.Key, items[start].Keyed.Key) == 0) {
      ++start;
    }
    starts[p] = std::max(start, p > 0 ? starts[p - 1] : uint32_t{1});
  }
  std::vector<uint32_t> distinct(parts, 0);
  ForEachPart(parts, 1, [&](size_t, size_t firstPart, size_t endPart) {
    // Where the texts decide: the run's keys, each fetched once, sorted in
    // here. A longer run is sorted in place, fetching the texts as it goes.
    constexpr size_t MostTextsHeld = 4096;
    struct Text {
      std::string_view Key;
      uint32_t Index = 0;
    };
    std::vector<Text> texts;
    const auto textLess = [](const Text& a, const Text& b) { return LongKeyLess(a.Key, b.Key); };
    const auto entryLess = [&keyText](const RankSlot& a, const RankSlot& b) {
      return LongKeyLess(keyText(a.Keyed), keyText(b.Keyed));
    };
    const auto rankAs = [items](uint32_t k, uint32_t rank) {
      items[k].Ranked = RankedEntry{rank, items[k].Keyed.Position, 0};
    };
    for (size_t p = firstPart; p < endPart; ++p) {
      uint32_t rank = 0;
      uint32_t i = starts[p];
      // A run ends where the part does: the next part's entries are another
      // thread's, and may be ranked already.
      const uint32_t partEnd = starts[p + 1];
      while (i < partEnd) {
        const PackedKey key = items[i].Keyed.Key;
        uint32_t j = i + 1;
        while (j < partEnd && PackedKey::Compare(items[j].Keyed.Key, key) == 0) ++j;
        if (!key.Long() || j - i == 1) {
          for (uint32_t k = i; k < j; ++k) rankAs(k, rank);
          ++rank;
        } else if (j - i <= MostTextsHeld) {
          texts.clear();
          for (uint32_t k = i; k < j; ++k) texts.push_back(Text{keyText(items[k].Keyed), k});
          std::sort(texts.begin(), texts.end(), textLess);
          for (size_t t = 0; t < texts.size(); ++t) {
            if (t > 0 && textLess(texts[t - 1], texts[t])) ++rank;
            rankAs(texts[t].Index, rank);
          }
          ++rank;
        } else {
          std::sort(items + i, items + j, entryLess);
          std::string_view previous;
          for (uint32_t k = i; k < j; ++k) {
            const std::string_view text = keyText(items[k].Keyed);
            if (k > i && LongKeyLess(previous, text)) ++rank;
            previous = text;
            rankAs(k, rank);
          }
          ++rank;
        }
        i = j;
      }
      distinct[p] = rank;
    }
  });
  // Each part's ranks follow those of the parts before it.
  std::vector<uint32_t> base(parts, 0);
  for (size_t p = 1; p < parts; ++p) base[p] = base[p - 1] + distinct[p - 1];
  ForEachPart(parts, 1, [&](size_t, size_t firstPart, size_t endPart) {
    for (size_t p = firstPart; p < endPart; ++p) {
      for (uint32_t k = starts[p]; k < starts[p + 1]; ++k) items[k].Ranked.Rank += base[p];
    }
  });
  MoveToPositions(
      items, 1, last, [](const RankSlot& entry) { return entry.Ranked.Position; }, work.Depth);
}

// The plain reference of RankEntries: each key's rank is the number of
// distinct keys, in capitals, that sort before it.
inline std::vector<uint32_t> PlainRanks(const std::vector<std::string_view>& keys) {
  std::vector<std::string_view> distinct(keys);
  std::sort(distinct.begin(), distinct.end(), PlainKeyLess);
  const auto same = [](std::string_view a, std::string_view b) {
    return !PlainKeyLess(a, b) && !PlainKeyLess(b, a);
  };
  distinct.erase(std::unique(distinct.begin(), distinct.end(), same), distinct.end());
  std::vector<uint32_t> ranks;
  ranks.reserve(keys.size());
  for (const std::string_view key : keys) {
    ranks.push_back(static_cast<uint32_t>(
        std::lower_bound(distinct.begin(), distinct.end(), key, PlainKeyLess) - distinct.begin()));
  }
  return ranks;
}

}  // namespace quorvin
