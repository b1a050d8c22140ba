#pragma once
// Ranks for the packed keys of the check across the whole file: entries of
// equal keys share a rank and ranks order the entries as their keys do, so
// that the quicksort afterwards compares numbers only. SortInKeyOrder sorts
// the entries by key and marks where each group of equal keys starts;
// RankInKeyOrder turns the marks into ranks; RankEntries also moves the
// ranked entries back into file order.
//
// Plain reference: PlainRanks below, each key's rank among the distinct keys.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/fast/block_partition.h"
#include "core/fast/packed_key.h"
#include "core/fast/radix_sort.h"
#include "core/parallel_work.h"

namespace quorvin {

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

// What a caller's warming carries from one step to the next: an address on
// the way to a key's text, and the slot it stands for.
struct KeyWarmToken {
  const void* Address = nullptr;
  int32_t Slot = 0;
  uint32_t Position = 0;  // the entry's, for a caller that needs it again
};

// What RankInKeyOrder asks of the caller ahead of a key's text: nothing.
// A caller whose texts lie behind a few steps of memory may give a warm with
// Steps of them: warm.First(entry) asks for the first and gives a token,
// warm.Next(s, token) takes the token of step s - 1 and asks for step s,
// each step once the one before it has had time to arrive. They only ask
// for memory, and change nothing the ranking gives.
struct NoKeyWarming {
  static constexpr int Steps = 0;
  KeyWarmToken First(const KeyedEntry&) const { return {}; }
  KeyWarmToken Next(int, KeyWarmToken) const { return {}; }
};

namespace detail {

// The entry at k, keyed, told whether its key starts a group (differs from
// the one before it in key order).
inline void MarkGroupStart(RankSlot* items, uint32_t k, bool starts) {
  items[k].Ranked = RankedEntry{starts ? 1u : 0u, items[k].Keyed.Position, 0};
}

// A run of entries [Begin, End) whose packed keys are equal and long: only
// their texts order them.
struct LongKeyRun {
  uint32_t Begin = 0;
  uint32_t End = 0;
};

// What the sort that marks the groups needs for the runs of equal long keys:
// the keys' texts, the warming asked ahead of them, and room of its thread's
// own to sort them in.
template <typename KeyText, typename Warm>
class LongRunOrder {
 public:
  // The most entries warmed at once.
  static constexpr uint32_t Batch = 128;

  LongRunOrder(RankSlot* items, const KeyText& keyText, const Warm& warm)
      : items_(items), keyText_(keyText), warm_(warm) {}

  // Asks the warming for every entry of runs[0..count), each step for all of
  // them before the next, Batch entries at a time.
  void WarmAhead(const LongKeyRun* runs, size_t count) const {
    if constexpr (Warm::Steps > 0) {
      std::array<KeyWarmToken, Batch> tokens;
      std::array<uint32_t, Batch> entries;
      uint32_t held = 0;
      const auto warmHeld = [&] {
        for (uint32_t t = 0; t < held; ++t) tokens[t] = warm_.First(items_[entries[t]].Keyed);
        for (int s = 1; s < Warm::Steps; ++s) {
          for (uint32_t t = 0; t < held; ++t) tokens[t] = warm_.Next(s, tokens[t]);
        }
        held = 0;
      };
      for (size_t r = 0; r < count; ++r) {
        for (uint32_t k = runs[r].Begin; k < runs[r].End; ++k) {
          entries[held++] = k;
          if (held == Batch) warmHeld();
        }
      }
      warmHeld();
    }
  }

  // Puts run [i, j) in the order of its texts and marks its groups: the
  // run's keys fetched once and sorted here; a longer run is sorted in place,
  // fetching the texts as it goes.
  void Order(uint32_t i, uint32_t j) {
    constexpr size_t MostTextsHeld = 4096;
    RankSlot* const items = items_;
    if (j - i <= MostTextsHeld) {
      texts_.clear();
      for (uint32_t k = i; k < j; ++k) texts_.push_back(Text{keyText_(items[k].Keyed), k});
      std::sort(texts_.begin(), texts_.end(), TextLess);
      // The run's entries put in the order of their texts.
      run_.assign(items + i, items + j);
      for (size_t t = 0; t < texts_.size(); ++t) {
        const auto k = i + static_cast<uint32_t>(t);
        items[k] = run_[texts_[t].Index - i];
        MarkGroupStart(items, k, t == 0 || TextLess(texts_[t - 1], texts_[t]));
      }
      return;
    }
    std::sort(items + i, items + j, [this](const RankSlot& a, const RankSlot& b) {
      return LongKeyLess(keyText_(a.Keyed), keyText_(b.Keyed));
    });
    std::string_view previous;
    for (uint32_t k = i; k < j; ++k) {
      const std::string_view text = keyText_(items[k].Keyed);
      MarkGroupStart(items, k, k == i || LongKeyLess(previous, text));
      previous = text;
    }
  }

 private:
  struct Text {
    std::string_view Key;
    uint32_t Index = 0;
  };
  static bool TextLess(const Text& a, const Text& b) { return LongKeyLess(a.Key, b.Key); }

  RankSlot* items_;
  const KeyText& keyText_;
  const Warm& warm_;
  std::vector<Text> texts_;
  std::vector<RankSlot> run_;
};

// Sorts [first, last) by packed key, the bytes before byte b being equal in
// all of them: from byte 4 on, the last two words compared as one number;
// before it, the first two as one and then the last.
inline void SortFromByte(RankSlot* first, RankSlot* last, int b) {
  static_assert(sizeof(PackedKey::Words) == 12);
  const auto pair = [](const PackedKey& key, int word) {
    return uint64_t{key.Words[word]} << 32 | key.Words[word + 1];
  };
  if (b >= 4) {
    std::sort(first, last, [&pair](const RankSlot& x, const RankSlot& y) {
      return pair(x.Keyed.Key, 1) < pair(y.Keyed.Key, 1);
    });
    return;
  }
  std::sort(first, last, [&pair](const RankSlot& x, const RankSlot& y) {
    const uint64_t a = pair(x.Keyed.Key, 0);
    const uint64_t c = pair(y.Keyed.Key, 0);
    return a < c || (a == c && x.Keyed.Key.Words[2] < y.Keyed.Key.Words[2]);
  });
}

// Sorts items[begin, end) by packed key from byte b on (the bytes before it
// being equal), as RadixSortPacked does, and marks where groups start as
// each part of it comes to rest: a bucket of one entry, a bucket whose keys
// are equal, a part small enough for std::sort, where its runs of equal long
// keys are warmed together and then put in the order of their texts. A byte
// that all the entries share is passed over without moving them.
template <typename Order>
void SortMarkingGroups(RankSlot* items, uint32_t begin, uint32_t end, int b, Order& longRuns) {
  constexpr uint32_t SmallestSpread = 256;  // std::sort below: cheaper than one more spread
  for (;; ++b) {
    if (b >= 12) {  // every byte equal: equal packed keys
      if (items[begin].Keyed.Key.Long()) {
        const LongKeyRun run{begin, end};
        longRuns.WarmAhead(&run, 1);
        longRuns.Order(begin, end);
        return;
      }
      for (uint32_t k = begin; k < end; ++k) MarkGroupStart(items, k, k == begin);
      return;
    }
    if (end - begin < SmallestSpread) {
      SortFromByte(items + begin, items + end, b);
      std::array<LongKeyRun, SmallestSpread / 2> runs;  // each of two entries at least
      size_t count = 0;
      for (uint32_t i = begin; i < end;) {
        uint32_t j = i + 1;
        while (j < end && PackedKey::Compare(items[j].Keyed.Key, items[i].Keyed.Key) == 0) ++j;
        if (j - i > 1 && items[i].Keyed.Key.Long()) {
          runs[count++] = LongKeyRun{i, j};
        } else {
          for (uint32_t k = i; k < j; ++k) MarkGroupStart(items, k, k == i);
        }
        i = j;
      }
      longRuns.WarmAhead(runs.data(), count);
      for (size_t r = 0; r < count; ++r) longRuns.Order(runs[r].Begin, runs[r].End);
      return;
    }
    size_t counts[256] = {};
    for (uint32_t k = begin; k < end; ++k) ++counts[PackedByte(items[k].Keyed.Key, b)];
    if (counts[PackedByte(items[begin].Keyed.Key, b)] != end - begin) {
      size_t ends[256];
      SpreadByByte(items + begin, b, counts, ends);
      for (int v = 0; v < 256; ++v) {
        const auto at = static_cast<uint32_t>(begin + ends[v] - counts[v]);
        if (counts[v] == 1) MarkGroupStart(items, at, true);
        if (counts[v] > 1) {
          SortMarkingGroups(items, at, at + static_cast<uint32_t>(counts[v]), b + 1, longRuns);
        }
      }
      return;
    }
  }
}

}  // namespace detail

// Sorts items[1..n], given keyed in file order (items[k].Keyed.Position ==
// k), into the order of SlotEntryLess on their keys, and marks the groups of
// equal keys: on return every entry is in its ranked form, Rank 1 where its
// key differs from the one before it (and for the first entry), 0 where it
// is equal, Hash 0. The order among equal keys is left as it comes.
// keyText(keyed) gives a key's text from its position; it is asked only where
// the packed words of two keys are equal and long, about once for each such
// entry, and warm is asked ahead of those entries (see NoKeyWarming).
//
// The radix sort marks the groups as its parts come to rest, the runs of
// equal long keys ordered by their texts there, while the part is in the
// cache; the first byte is spread here and its buckets sorted on the threads.
template <typename KeyText, typename Warm = NoKeyWarming>
void SortInKeyOrder(RankSlot* items, int32_t n, const KeyText& keyText, const RankParts& work = {},
                    const Warm& warm = {}) {
  if (n <= 0) return;
  const auto last = static_cast<uint32_t>(n);
  using Order = detail::LongRunOrder<KeyText, Warm>;
  const size_t workers = PartCount(last, work.MinimumPart);
  if (workers == 1) {
    Order longRuns(items, keyText, warm);
    detail::SortMarkingGroups(items, 1, last + 1, 0, longRuns);
    return;
  }
  std::vector<std::array<size_t, 256>> partCounts(workers);
  ForEachPart(last, work.MinimumPart, [&](size_t part, size_t begin, size_t end) {
    std::array<size_t, 256>& mine = partCounts[part];
    mine.fill(0);
    for (size_t k = begin; k < end; ++k) ++mine[PackedByte(items[k + 1].Keyed.Key, 0)];
  });
  size_t counts[256] = {};
  for (const std::array<size_t, 256>& part : partCounts) {
    for (int v = 0; v < 256; ++v) counts[v] += part[static_cast<size_t>(v)];
  }
  size_t ends[256];
  SpreadByByte(items + 1, 0, counts, ends);
  // The largest buckets first.
  std::array<uint32_t, 256> order;
  for (uint32_t v = 0; v < 256; ++v) order[v] = v;
  std::sort(order.begin(), order.end(),
            [&counts](uint32_t x, uint32_t y) { return counts[x] > counts[y]; });
  std::atomic<size_t> next{0};
  RunShares(workers, [&](size_t) {
    Order longRuns(items, keyText, warm);
    for (size_t k = next++; k < order.size(); k = next++) {
      const uint32_t v = order[k];
      const auto at = static_cast<uint32_t>(1 + ends[v] - counts[v]);
      if (counts[v] == 1) detail::MarkGroupStart(items, at, true);
      if (counts[v] > 1) {
        detail::SortMarkingGroups(items, at, at + static_cast<uint32_t>(counts[v]), 1, longRuns);
      }
    }
  });
}

// Ranks items[1..n], given keyed in file order (items[k].Keyed.Position ==
// k): the ranks order the entries as SlotEntryLess on their keys does, and
// are equal exactly for equal keys. On return every entry is ranked, Hash 0,
// and they stand in key order: ranks never decrease. keyText and warm as for
// SortInKeyOrder.
template <typename KeyText, typename Warm = NoKeyWarming>
void RankInKeyOrder(RankSlot* items, int32_t n, const KeyText& keyText,
                    const RankParts& work = {}, const Warm& warm = {}) {
  if (n <= 0) return;
  SortInKeyOrder(items, n, keyText, work, warm);
  // Each group's rank is the number of groups before it.
  uint32_t groups = 0;
  for (uint32_t k = 1; k <= static_cast<uint32_t>(n); ++k) {
    groups += items[k].Ranked.Rank;
    items[k].Ranked.Rank = groups - 1;
  }
}

// The same, the entries moved back into file order on return.
template <typename KeyText>
void RankEntries(RankSlot* items, int32_t n, const KeyText& keyText, const RankParts& work = {}) {
  if (n <= 0) return;
  const auto last = static_cast<uint32_t>(n);
  RankInKeyOrder(items, n, keyText, work);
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
