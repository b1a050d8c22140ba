// The fast kernels behind the scans, each against the plain form it must
// equal: the move into place against building the order anew, the radix sort
// of packed keys against std::sort, the touched allocator against
// std::allocator, the scans for two bytes and the count of one against
// plain loops, packing keys four bytes at a time against packing them byte
// by byte.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/fast/block_partition.h"
#include "core/fast/byte_scan.h"
#include "core/fast/packed_key.h"
#include "core/fast/radix_sort.h"
#include "core/fast/ranking.h"
#include "core/fast/touched_allocator.h"
#include "core/parallel_work.h"
#include "core/process_memory.h"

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

// Two keys whose packed bytes are equal once upper-cased are ordered past
// them as the plain comparison orders them: eight bytes at a time, the last
// few of both together, and byte by byte from a byte at or above 0x80 on.
TEST(LongKeyLess, OrdersAsThePlainComparison) {
  std::mt19937 random(5);
  const std::string letters = "aAbBzZ`{@[ 09~\x7f\t\xe9\xc9\xff";
  const auto someOf = [&](size_t length, int highOneIn) {
    std::string text;
    for (size_t k = 0; k < length; ++k) {
      text += random() % highOneIn == 0 ? static_cast<char>(128 + random() % 128)
                                        : letters[random() % letters.size()];
    }
    return text;
  };
  for (int round = 0; round < 20000; ++round) {
    // The same packed bytes in either case.
    std::string a = someOf(PackedKey::Bytes, 8);
    std::string b = a;
    for (char& c : b) {
      if (random() % 2 == 0) c = UpperCaseFast(c);
    }
    const int highOneIn = round % 3 == 0 ? 6 : 1000;
    const std::string tail = someOf(static_cast<size_t>(random() % 30), highOneIn);
    a += tail;
    b += tail;
    // Tails that differ somewhere, in length, in one byte, or in case only.
    if (random() % 2 == 0) b.resize(PackedKey::Bytes + random() % (tail.size() + 1));
    if (random() % 2 == 0 && b.size() > PackedKey::Bytes) {
      b[PackedKey::Bytes + random() % (b.size() - PackedKey::Bytes)] =
          letters[random() % letters.size()];
    }
    if (random() % 4 == 0) b += someOf(static_cast<size_t>(random() % 12), highOneIn);
    ASSERT_EQ(LongKeyLess(a, b), PlainKeyLess(a, b))
        << testing::PrintToString(a) << " " << testing::PrintToString(b);
    ASSERT_EQ(LongKeyLess(b, a), PlainKeyLess(b, a))
        << testing::PrintToString(a) << " " << testing::PrintToString(b);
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

// Whether every page that holds a byte of [block, block + size) is mapped.
bool AllPagesMapped(const void* block, size_t size) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = start / page * page;
  const uintptr_t end = (start + size + page - 1) / page * page;
  std::vector<unsigned char> mapped((end - first) / page);
  if (mincore(reinterpret_cast<void*>(first), end - first, mapped.data()) != 0) return false;
  return std::all_of(mapped.begin(), mapped.end(), [](unsigned char m) { return (m & 1) != 0; });
}

// A fresh anonymous region of pages pages, none of them mapped yet.
struct FreshRegion {
  explicit FreshRegion(size_t pages)
      : Size(pages * static_cast<size_t>(sysconf(_SC_PAGESIZE))),
        Bytes(static_cast<unsigned char*>(
            mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))) {}
  ~FreshRegion() { munmap(Bytes, Size); }
  FreshRegion(const FreshRegion&) = delete;
  FreshRegion& operator=(const FreshRegion&) = delete;
  const size_t Size;
  unsigned char* const Bytes;
};

TEST(TouchedAllocator, MapsEveryPageOfALargeBlockWhenTaken) {
  // One core or several, sizes that end inside a page and a large page.
  for (const unsigned threads : {1u, 4u}) {
    SetThreadCount(threads);
    for (const size_t bytes : {(size_t{4} << 20) + 1, (size_t{9} << 20) + 4095,
                               (size_t{21} << 20) + (size_t{3} << 19) + 5}) {
      TouchedAllocator<char> allocator;
      char* block = allocator.allocate(bytes);
      EXPECT_TRUE(AllPagesMapped(block, bytes)) << threads << " threads, " << bytes << " bytes";
      allocator.deallocate(block, bytes);
    }
  }
  SetThreadCount(0);
}

TEST(ProcessMemory, MapsThePagesOfAPartAndWritesNoByteAroundIt) {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // Parts that start and end inside a page or on its bound, and a lone byte.
  struct Part {
    size_t Offset;
    size_t Size;
  };
  const std::vector<Part> parts = {
      {100, 5 * page + 17}, {page, 3 * page}, {page - 1, 2}, {2 * page + 7, 1}, {0, 7 * page}};
  for (const bool touched : {false, true}) {
    for (const Part& part : parts) {
      FreshRegion region(8);
      ASSERT_NE(region.Bytes, MAP_FAILED);
      // The bytes around the part hold a pattern that must stay.
      for (size_t k = 0; k < region.Size; ++k) region.Bytes[k] = static_cast<unsigned char>(k | 1);
      ASSERT_EQ(madvise(region.Bytes, region.Size, MADV_DONTNEED), 0);  // unmapped again: zeros
      std::fill(region.Bytes, region.Bytes + part.Offset, 0xA5);
      std::fill(region.Bytes + part.Offset + part.Size, region.Bytes + region.Size, 0x5A);
      // Unmapped again, but for the pages the pattern round the part is on.
      const size_t firstPage = part.Offset / page;
      const size_t endPage = (part.Offset + part.Size + page - 1) / page;
      for (size_t p = 0; p < 8; ++p) {
        if (p >= firstPage && p < endPage) continue;
        ASSERT_EQ(madvise(region.Bytes + p * page, page, MADV_DONTNEED), 0);
      }
      if (touched) {
        TouchPages(region.Bytes + part.Offset, part.Size);
      } else {
        MapPagesForWriting(region.Bytes + part.Offset, part.Size);
      }
      const std::string what = std::string(touched ? "touched" : "mapped") + " at " +
                               std::to_string(part.Offset) + ", " + std::to_string(part.Size);
      EXPECT_TRUE(AllPagesMapped(region.Bytes + part.Offset, part.Size)) << what;
      for (size_t p = firstPage; p < endPage; ++p) {
        for (size_t k = p * page; k < (p + 1) * page; ++k) {
          if (k >= part.Offset && k < part.Offset + part.Size) continue;
          const unsigned char expected = k < part.Offset ? 0xA5 : 0x5A;
          ASSERT_EQ(region.Bytes[k], expected) << what << ": byte " << k;
        }
      }
    }
  }
}

// The flags of the mapping that holds address, as /proc/self/smaps gives them.
std::string MappingFlags(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<uintptr_t>(address);
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    uintptr_t from = 0;
    uintptr_t to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
      inside = at >= from && at < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return {};
}

TEST(ProcessMemory, AsksLargePagesForTheWholeLargePagesOfABlockOnly) {
  if (madvise(nullptr, 0, MADV_HUGEPAGE) != 0) GTEST_SKIP() << "no large pages here";
  // Room to put a block that starts and ends inside a large page.
  FreshRegion region(4 * LargePageBytes / static_cast<size_t>(sysconf(_SC_PAGESIZE)));
  ASSERT_NE(region.Bytes, MAP_FAILED);
  const auto start = reinterpret_cast<uintptr_t>(region.Bytes);
  unsigned char* const bound = region.Bytes + (LargePageBytes - start % LargePageBytes);
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  unsigned char* const block = bound - page;  // a page before a bound
  PreferLargePages(block, 2 * LargePageBytes);  // ends a page before the next bound but one
  const auto hasLargePages = [](const void* at) {
    return MappingFlags(at).find(" hg") != std::string::npos;
  };
  EXPECT_FALSE(hasLargePages(block));
  EXPECT_TRUE(hasLargePages(bound));
  EXPECT_TRUE(hasLargePages(bound + LargePageBytes - 1));
  EXPECT_FALSE(hasLargePages(bound + LargePageBytes));
  // Less than a whole large page asks for none.
  PreferLargePages(bound + LargePageBytes + page, LargePageBytes - page);
  EXPECT_FALSE(hasLargePages(bound + LargePageBytes + page));
}

}  // namespace
}  // namespace quorvin
