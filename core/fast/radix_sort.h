#pragma once
// A sort of entries by packed key, byte by byte into 256 buckets, in place;
// on threads for a large number. KeyOf(entry) gives an entry's packed key.
//
// Plain reference: PlainSortPacked below (std::sort by the packed words). The
// order among equal keys is left as it comes, so only the keys' order is
// the same.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/fast/packed_key.h"
#include "core/parallel_work.h"

namespace quorvin {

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
  // Each entry taken out is carried to its bucket, and the one it displaces
  // on: the displaced one's byte read where it stands, before the swap, so
  // that the next step waits on that load only.
  for (uint32_t v = 0; v < 256; ++v) {
    while (heads[v] < ends[v]) {
      Entry item = first[heads[v]];
      for (uint32_t to = PackedByte(KeyOf(item), b); to != v;) {
        Entry& place = first[heads[to]++];
        const uint32_t next = PackedByte(KeyOf(place), b);
        std::swap(item, place);
        to = next;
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

// The plain reference: std::sort by the packed words.
template <typename Entry>
void PlainSortPacked(Entry* first, Entry* last) {
  std::sort(first, last, [](const Entry& x, const Entry& y) {
    return PackedKey::Compare(KeyOf(x), KeyOf(y)) < 0;
  });
}

}  // namespace quorvin
