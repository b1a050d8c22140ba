// The fast kernels behind the scans, each against the plain form it must
// equal: the move into place against building the order anew, the radix sort
// of packed keys against std::sort, the touched allocator against
// std::allocator, the scans for two bytes and the count of one against
// plain loops, packing keys four bytes at a time against packing them byte
// by byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/fast/block_partition.h"
#include "core/fast/byte_scan.h"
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

// Every start in every text of up to 40 bytes, drawn from the two bytes,
// bytes one above and below them (where a wrong borrow would show) and bytes
// with the top bit set, against the plain loop.
TEST(FindEitherByte, FindsWhatThePlainLoopFinds) {
  const std::string alphabet = std::string("\r\n\x0c\x0e\x0b\x0d|!%&$ aZ") + "\x80\xff\x8d\x8a";
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    // Texts long enough for several blocks of sixteen and eight bytes and a
    // tail, some with the bytes looked for far apart, so that a block of no
    // match is passed over before one is found.
    const bool sparse = round % 3 == 0;
    std::string text(random() % (sparse ? 100 : 41), ' ');
    for (char& c : text) {
      c = sparse && random() % 16 != 0 ? 'a' : alphabet[random() % alphabet.size()];
    }
    for (const auto& [a, b] : {std::pair{'\r', '\n'}, std::pair{'!', '%'}, std::pair{'|', '|'},
                               std::pair{'\x8d', '\xff'}}) {
      for (size_t from = 0; from <= text.size(); ++from) {
        size_t plain = from;
        while (plain < text.size() && text[plain] != a && text[plain] != b) ++plain;
        ASSERT_EQ(FindEitherByte(text, from, a, b), plain) << "from " << from << " in " << text;
      }
    }
  }
}

// Every place of either byte from every start, in order, and a visit that
// stops after some of them stops the scan there, against the plain loop.
TEST(ForEachEitherByte, VisitsWhatThePlainLoopFinds) {
  const std::string alphabet = std::string("+|\x2a\x2c\x7b\x7d\x7c\xfc\xab aZ") + '\0';
  std::mt19937 random(11);
  for (int round = 0; round < 3000; ++round) {
    const bool sparse = round % 2 == 0;
    std::string text(random() % 90, ' ');
    for (char& c : text) {
      c = sparse && random() % 12 != 0 ? 'b' : alphabet[random() % alphabet.size()];
    }
    for (const auto& [a, b] : {std::pair{'+', '|'}, std::pair{'|', '|'}, std::pair{'\xfc', '\0'}}) {
      for (size_t from = 0; from <= text.size(); from += 1 + random() % 5) {
        std::vector<size_t> plain;
        for (size_t i = from; i < text.size(); ++i) {
          if (text[i] == a || text[i] == b) plain.push_back(i);
        }
        std::vector<size_t> visited;
        ForEachEitherByte(text, from, a, b, [&](size_t i) {
          visited.push_back(i);
          return true;
        });
        ASSERT_EQ(visited, plain) << "from " << from << " in " << testing::PrintToString(text);
        // Stopped after the first few.
        const size_t stopAfter = random() % (plain.size() + 1) + 1;
        visited.clear();
        ForEachEitherByte(text, from, a, b, [&](size_t i) {
          visited.push_back(i);
          return visited.size() < stopAfter;
        });
        plain.resize(std::min(plain.size(), stopAfter));
        ASSERT_EQ(visited, plain) << "stopped after " << stopAfter << " in "
                                  << testing::PrintToString(text);
      }
    }
  }
}

// Packing four ASCII bytes at a time must give the words the byte-by-byte
// packing gives, whatever the bytes: every byte value in each place of a
// word, and random keys of every length around the packed bytes.
template <typename Key>
void ExpectPackedAsPlain(const std::string& key) {
  const Key fast = Key::Of(key);
  const Key plain = Key::PlainOf(key);
  for (size_t w = 0; w < std::size(fast.Words); ++w) {
    ASSERT_EQ(fast.Words[w], plain.Words[w]) << testing::PrintToString(key) << " word " << w;
  }
}

TEST(PackedKey, PacksAsTheByteByBytePacking) {
  for (int c = 0; c < 256; ++c) {
    for (size_t at = 0; at < 13; ++at) {
      std::string key = "abcdefghijklmn";
      key[at] = static_cast<char>(c);
      ExpectPackedAsPlain<PackedKey>(key);
      ExpectPackedAsPlain<PackedKeyOf<6>>(key);
      ExpectPackedAsPlain<PackedKey>(key.substr(0, at + 1));
    }
  }
  std::mt19937 random(42);
  const std::string ascii = "aAzZ`{@[ 09~\x7f\t";
  for (int round = 0; round < 20000; ++round) {
    std::string key;
    const auto length = static_cast<size_t>(random() % 26);
    for (size_t k = 0; k < length; ++k) {
      key += random() % 4 == 0 ? static_cast<char>(random() % 256) : ascii[random() % ascii.size()];
    }
    ExpectPackedAsPlain<PackedKey>(key);
    ExpectPackedAsPlain<PackedKeyOf<6>>(key);
  }
}

TEST(CountByte, CountsWhatThePlainCountCounts) {
  // Every byte value as the one counted and as its neighbours, at every
  // place of a word and its tail.
  std::mt19937 random(7);
  for (int round = 0; round < 256 * 20; ++round) {
    const int value = round % 256;
    const auto c = static_cast<char>(value);
    // The bytes a borrow or a carry would mistake for c.
    const char near[] = {c,
                         static_cast<char>(value + 1),
                         static_cast<char>(value - 1),
                         static_cast<char>(value ^ 0x80),
                         '\0',
                         '\xFF'};
    std::string text;
    // Long enough for several blocks of sixteen, a word of eight and a tail.
    const auto length = static_cast<size_t>(random() % 80);
    for (size_t k = 0; k < length; ++k) text += near[random() % std::size(near)];
    ASSERT_EQ(CountByte(text, c), static_cast<size_t>(std::count(text.begin(), text.end(), c)))
        << testing::PrintToString(text);
  }
}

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
