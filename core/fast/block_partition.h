#pragma once
// The partition by blocks, and the move of many entries to the positions they
// name, halved by position until a part fits the cache.
//
// Plain references: std::partition for PartitionInBlocks (the same items on
// each side, in some order), and PlainMoveToPositions below for
// MoveToPositions (every item at the index it names).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/parallel_work.h"

namespace quorvin {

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

// The plain reference: a copy of items with each of items[low..high] at the
// index position(item) gives.
template <typename Item, typename Position>
std::vector<Item> PlainMoveToPositions(const std::vector<Item>& items, uint32_t low, uint32_t high,
                                       const Position& position) {
  std::vector<Item> placed(items);
  for (uint32_t k = low; k <= high; ++k) placed[position(items[k])] = items[k];
  return placed;
}

}  // namespace quorvin
