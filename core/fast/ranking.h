#pragma once
// Ranks for the packed keys of the check across the whole file: entries of
// equal keys share a rank and ranks order the entries as their keys do, so
// that the quicksort afterwards compares numbers only. The entries are
// sorted by key, ranked, and moved back into file order.
//
// Plain reference: PlainRanks below, each key's rank among the distinct keys.

#include <algorithm>
#include <array>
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

// Ranks items[1..n], given keyed in file order (items[k].Keyed.Position ==
// k): the ranks order the entries as SlotEntryLess on their keys does, and
// are equal exactly for equal keys. On return every entry is ranked, Hash 0,
// and they stand in key order: ranks never decrease. keyText(keyed) gives a
// key's text from its position; it is asked only where the packed words of
// two keys are equal and long, about once for each such entry.
template <typename KeyText, typename Warm = NoKeyWarming>
void RankInKeyOrder(RankSlot* items, int32_t n, const KeyText& keyText,
                    const RankParts& work = {}, const Warm& warm = {}) {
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
    std::vector<RankSlot> run;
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
      // The entries whose texts will be fetched (long keys equal to a
      // neighbour's) are found Ahead entries before their fetches and given
      // step 0 of the warming; step s follows s * Lag such entries behind,
      // and every step is done before the run's fetches. The entries before
      // the run at hand (from) are ranked already and hold no keys any more.
      constexpr uint32_t Ahead = 64;
      constexpr uint32_t Lag = 8;
      constexpr uint32_t Ring = 32;  // more than (Steps - 1) * Lag
      static_assert(Warm::Steps <= 1 || (Warm::Steps - 1) * Lag < Ring);
      std::array<uint32_t, Ring> ringEntry{};
      std::array<KeyWarmToken, Ring> ringToken{};
      std::array<uint32_t, (Warm::Steps > 0 ? Warm::Steps : 1)> taken{};  // ring items per step
      uint32_t scanned = 0;
      const auto step = [&](int s) {
        const uint32_t at = taken[static_cast<size_t>(s)]++ % Ring;
        ringToken[at] = warm.Next(s, ringToken[at]);
      };
      const auto warmUpTo = [&](uint32_t from, uint32_t upTo) {
        const auto needsText = [&](uint32_t k) {
          const PackedKey& key = items[k].Keyed.Key;
          return key.Long() &&
                 ((k > from && PackedKey::Compare(items[k - 1].Keyed.Key, key) == 0) ||
                  (k + 1 < partEnd && PackedKey::Compare(items[k + 1].Keyed.Key, key) == 0));
        };
        const uint32_t end = std::min(partEnd, upTo + Ahead);
        for (scanned = std::max(scanned, from); scanned < end; ++scanned) {
          if (!needsText(scanned)) continue;
          const uint32_t at = taken[0]++ % Ring;
          ringEntry[at] = scanned;
          ringToken[at] = warm.First(items[scanned].Keyed);
          for (int s = 1; s < Warm::Steps; ++s) {
            if (taken[static_cast<size_t>(s)] + static_cast<uint32_t>(s) * Lag < taken[0]) step(s);
          }
        }
        for (int s = 1; s < Warm::Steps; ++s) {
          while (taken[static_cast<size_t>(s)] < taken[0] &&
                 ringEntry[taken[static_cast<size_t>(s)] % Ring] < upTo) {
            step(s);
          }
        }
      };
      while (i < partEnd) {
        const PackedKey key = items[i].Keyed.Key;
        uint32_t j = i + 1;
        while (j < partEnd && PackedKey::Compare(items[j].Keyed.Key, key) == 0) ++j;
        if constexpr (Warm::Steps > 0) {
          if (key.Long() && j - i > 1) warmUpTo(i, j);
        }
        if (!key.Long() || j - i == 1) {
          for (uint32_t k = i; k < j; ++k) rankAs(k, rank);
          ++rank;
        } else if (j - i <= MostTextsHeld) {
          texts.clear();
          for (uint32_t k = i; k < j; ++k) texts.push_back(Text{keyText(items[k].Keyed), k});
          std::sort(texts.begin(), texts.end(), textLess);
          // The run's entries put in the order of their texts.
          run.assign(items + i, items + j);
          for (size_t t = 0; t < texts.size(); ++t) {
            const auto k = i + static_cast<uint32_t>(t);
            items[k] = run[texts[t].Index - i];
            if (t > 0 && textLess(texts[t - 1], texts[t])) ++rank;
            rankAs(k, rank);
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
