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
#include <string_view>
#include <utility>
#include <vector>

#include "core/code_page.h"
#include "core/parallel_work.h"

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

  static PackedKeyOf Of(std::string_view key) {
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
  // -1, 0 or 1 as the words order a and b.
  static int Compare(const PackedKeyOf& a, const PackedKeyOf& b) {
    for (size_t k = 0; k < WordCount; ++k) {
      if (a.Words[k] != b.Words[k]) return a.Words[k] < b.Words[k] ? -1 : 1;
    }
    return 0;
  }
  // The key's text runs past the packed bytes.
  bool Long() const { return (Words[WordCount - 1] & 0xFF) == Bytes + 1; }
  // Whether the two keys may be the same once trailing spaces are trimmed
  // (as the duplicate rule compares them): false when the packed bytes show
  // they cannot be.
  static bool MayMatchTrimmed(const PackedKeyOf& a, const PackedKeyOf& b) {
    // Bytes + 1: longer than the packed bytes.
    const size_t lengthA = a.Words[WordCount - 1] & 0xFF;
    const size_t lengthB = b.Words[WordCount - 1] & 0xFF;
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
  static bool NeedTexts(const PackedKeyOf& a, const PackedKeyOf& b) {
    return Compare(a, b) == 0 && a.Long();
  }
};

// The key of the scans' entries: 11 bytes and the length in 12 bytes.
using PackedKey = PackedKeyOf<3>;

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
// are exactly low..high once each. The range is halved by position until a
// part is small enough for the cache; there each item goes straight to its
// place.
template <typename Item, typename Position>
void MoveToPositionsHere(Item* items, uint32_t low, uint32_t high, const Position& position) {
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
  MoveToPositionsHere(items, low, middle, position);
  MoveToPositionsHere(items, middle + 1, high, position);
}

// The same, the halves of the first depth halvings (2^depth at most) moved
// at once on the threads.
template <typename Item, typename Position>
void MoveToPositions(Item* items, uint32_t low, uint32_t high, const Position& position,
                     int depth) {
  constexpr uint32_t SmallestShared = 16384;
  struct Part {
    uint32_t Low;
    uint32_t High;
    int Depth;
  };
  SplitAndRun(std::vector<Part>{{low, high, depth}},
              [&](const Part& part, std::vector<Part>& more) {
                if (part.High <= part.Low) return;
                if (part.Depth <= 0 || part.High - part.Low < SmallestShared) {
                  MoveToPositionsHere(items, part.Low, part.High, position);
                  return;
                }
                const uint32_t middle = part.Low + (part.High - part.Low) / 2;
                PartitionInBlocks(items + part.Low, items + part.High + 1,
                                  [&](const Item& x) { return position(x) <= middle; });
                more.push_back(Part{part.Low, middle, part.Depth - 1});
                more.push_back(Part{middle + 1, part.High, part.Depth - 1});
              });
}

// Byte b (0..11) of a packed key, as its words order it: bytes 0..10 of the
// key, then its length.
inline uint32_t PackedByte(const PackedKey& key, int b) {
  return (key.Words[b / 4] >> (24 - 8 * (b % 4))) & 0xFF;
}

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
      for (uint32_t to = PackedByte(item.Key, b); to != v; to = PackedByte(item.Key, b)) {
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
    std::sort(first, last,
              [](const Entry& x, const Entry& y) { return PackedKey::Compare(x.Key, y.Key) < 0; });
    return;
  }
  size_t counts[256] = {};
  for (const Entry* item = first; item != last; ++item) {
    ++counts[PackedByte(item->Key, b)];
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
    for (size_t k = begin; k < end; ++k) ++mine[PackedByte(first[k].Key, 0)];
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

// The rank of an entry once RankEntries has replaced its packed key.
template <typename Entry>
uint32_t RankOf(const Entry& entry) {
  return entry.Key.Words[0];
}

// Less on ranks: answers every question as SlotEntryLess on the keys did, so
// the quicksort moves the entries exactly as it would on the keys, without
// ever looking at a text.
struct RankLess {
  static constexpr bool IsCheap = true;
  template <typename Entry>
  bool operator()(const Entry& a, const Entry& b) const {
    return RankOf(a) < RankOf(b);
  }
};

// Replaces the packed keys (Key) of items[1..n], given in file order (the
// entry at index k has position(entry) == k), by ranks: RankOf orders the
// entries as SlotEntryLess on their keys does, and is equal exactly for equal
// keys; Words[1] holds the position and Words[2] is 0. On return the entries
// stand in file order again. keyText(entry) gives the key's text without
// looking at Key; it is asked only where the packed words of two keys are
// equal and long, about once for each such entry.
template <typename Entry, typename KeyText, typename Position>
void RankEntries(Entry* items, int32_t n, const KeyText& keyText, const Position& position,
                 const RankParts& work = {}) {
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
           PackedKey::Compare(items[start - 1].Key, items[start].Key) == 0) {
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
    const auto entryLess = [&keyText](const Entry& a, const Entry& b) {
      return LongKeyLess(keyText(a), keyText(b));
    };
    for (size_t p = firstPart; p < endPart; ++p) {
      uint32_t rank = 0;
      uint32_t i = starts[p];
      while (i < starts[p + 1]) {
        const PackedKey key = items[i].Key;
        // A run ends within its part: the next part's first key, which its
        // own thread may already have ranked, is not looked at.
        uint32_t j = i + 1;
        while (j < starts[p + 1] && PackedKey::Compare(items[j].Key, key) == 0) ++j;
        const bool isLong = (key.Words[2] & 0xFF) == PackedKey::Bytes + 1;
        if (!isLong || j - i == 1) {
          for (uint32_t k = i; k < j; ++k) items[k].Key.Words[0] = rank;
          ++rank;
        } else if (j - i <= MostTextsHeld) {
          texts.clear();
          for (uint32_t k = i; k < j; ++k) texts.push_back(Text{keyText(items[k]), k});
          std::sort(texts.begin(), texts.end(), textLess);
          for (size_t t = 0; t < texts.size(); ++t) {
            if (t > 0 && textLess(texts[t - 1], texts[t])) ++rank;
            items[texts[t].Index].Key.Words[0] = rank;
          }
          ++rank;
        } else {
          std::sort(items + i, items + j, entryLess);
          for (uint32_t k = i; k < j; ++k) {
            if (k > i && entryLess(items[k - 1], items[k])) ++rank;
            items[k].Key.Words[0] = rank;
          }
          ++rank;
        }
        i = j;
      }
      distinct[p] = rank;
    }
  });
  // Each part's ranks follow those of the parts before it; the position goes
  // in Words[1] for the move back.
  std::vector<uint32_t> base(parts, 0);
  for (size_t p = 1; p < parts; ++p) base[p] = base[p - 1] + distinct[p - 1];
  ForEachPart(parts, 1, [&](size_t, size_t firstPart, size_t endPart) {
    for (size_t p = firstPart; p < endPart; ++p) {
      for (uint32_t k = starts[p]; k < starts[p + 1]; ++k) {
        Entry& entry = items[k];
        entry.Key.Words[0] += base[p];
        entry.Key.Words[1] = static_cast<uint32_t>(position(entry));
        entry.Key.Words[2] = 0;
      }
    }
  });
  MoveToPositions(
      items, 1, last, [](const Entry& entry) { return entry.Key.Words[1]; }, work.Depth);
}

}  // namespace quorvin
