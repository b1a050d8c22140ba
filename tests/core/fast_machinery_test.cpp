// The fast kernels behind the scans, each against the plain form it must
// equal: the move into place against building the order anew, the radix sort
// of packed keys against std::sort, the touched allocator against
// std::allocator.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "core/fast/block_partition.h"
#include "core/fast/packed_key.h"
#include "core/fast/radix_sort.h"
#include "core/fast/ranking.h"
#include "core/fast/touched_allocator.h"

namespace quorvin {
namespace {

struct Placed {
  uint32_t Position = 0;
  uint32_t Id = 0;
};

TEST(MoveToPositions, PutsEveryItemWhereThePlainMovePutsIt) {
  std::mt19937 random(23);
  // Small ranges move in place at once; large ones are halved first, on
  // threads or not.
  for (const uint32_t size : {1u, 2u, 7u, 500u, 16383u, 16384u, 70000u}) {
    for (const int depth : {0, 3}) {
      std::vector<uint32_t> order(size);
      for (uint32_t k = 0; k < size; ++k) order[k] = k + 1;
      std::shuffle(order.begin(), order.end(), random);
      std::vector<Placed> items(size + 1);
      for (uint32_t k = 1; k <= size; ++k) items[k] = Placed{order[k - 1], k};
      const std::vector<Placed> plain =
          PlainMoveToPositions(items, 1, size, [](const Placed& p) { return p.Position; });
      MoveToPositions(
          items.data(), 1, size, [](const Placed& p) { return p.Position; }, depth);
      for (uint32_t k = 1; k <= size; ++k) {
        ASSERT_EQ(items[k].Position, k) << "size " << size << " depth " << depth;
        ASSERT_EQ(items[k].Id, plain[k].Id) << "size " << size << " depth " << depth;
      }
    }
  }
}

TEST(SortPackedOnThreads, OrdersKeysAsStdSort) {
  std::mt19937 random(29);
  const std::string alphabet("aAbB \xe9\xc9\x01\xff", 9);
  for (const size_t count : {size_t{0}, size_t{1}, size_t{100}, size_t{5000}, size_t{120000}}) {
    std::vector<RankSlot> entries(count);
    for (size_t k = 0; k < count; ++k) {
      std::string key(random() % 16, ' ');
      for (char& c : key) c = alphabet[random() % alphabet.size()];
      entries[k] = RankSlot(KeyedEntry{PackedKey::Of(key), static_cast<uint32_t>(k)});
    }
    std::vector<RankSlot> plain = entries;
    PlainSortPacked(plain.data(), plain.data() + plain.size());
    SortPackedOnThreads(entries.data(), entries.data() + entries.size(), 1000);
    std::vector<bool> seen(count, false);
    for (size_t k = 0; k < count; ++k) {
      ASSERT_EQ(PackedKey::Compare(entries[k].Keyed.Key, plain[k].Keyed.Key), 0)
          << count << " at " << k;
      ASSERT_FALSE(seen[entries[k].Keyed.Position]) << count << " at " << k;
      seen[entries[k].Keyed.Position] = true;
    }
  }
}

TEST(TouchedAllocator, HoldsWhatStdAllocatorHolds) {
  // Below and above the size from which a block is touched on several cores.
  for (const size_t count : {size_t{10}, (size_t{4} << 20) / sizeof(uint64_t) + 3}) {
    std::vector<uint64_t, TouchedAllocator<uint64_t>> touched(count);
    std::vector<uint64_t, PlainAllocator<uint64_t>> plain(count);
    for (size_t k = 0; k < count; k += 4097) {
      touched[k] = k * 7;
      plain[k] = k * 7;
    }
    ASSERT_TRUE(std::equal(touched.begin(), touched.end(), plain.begin(), plain.end())) << count;
  }
  TouchedAllocator<uint64_t> allocator;
  EXPECT_THROW((void)allocator.allocate(static_cast<size_t>(-1) / 4), std::bad_array_new_length);
  const LargeText text("Ashby|Barton");
  EXPECT_EQ(std::string(text.begin(), text.end()), "Ashby|Barton");
}

}  // namespace
}  // namespace quorvin
