// The pool of small pieces behind the slots of the records, against the
// heap: what is written to a piece stays until it is given back, whichever
// thread gives it, and every block goes back to the system once nothing of
// it is held.

#include "core/small_block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/district_records.h"

namespace quorvin {
namespace {

struct Piece {
  unsigned char* Bytes = nullptr;
  size_t Size = 0;
  unsigned char Mark = 0;
};

bool StillMarked(const Piece& piece) {
  for (size_t k = 0; k < piece.Size; ++k) {
    if (piece.Bytes[k] != static_cast<unsigned char>(piece.Mark + k)) return false;
  }
  return true;
}

// Threads take pieces of every size, mark each, and give back at random
// pieces that other threads took; no piece overlaps another, each is
// aligned, and once the threads have ended no block is left.
TEST(SmallBlockPool, PiecesHoldTheirBytesOnEveryThreadAndEveryBlockGoesBack) {
  const size_t before = SmallBlockPool::BlocksAlive();
  std::mutex lock;
  std::vector<Piece> shared;  // taken on one thread, given back on another
  bool ok = true;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(static_cast<unsigned>(31 + t));
      std::vector<Piece> mine;
      bool good = true;
      for (int step = 0; step < 60000; ++step) {
        if (mine.empty() || random() % 3 != 0) {
          Piece piece;
          piece.Size = 1 + random() % SmallBlockPool::LargestPiece;
          piece.Bytes = static_cast<unsigned char*>(SmallBlockPool::Take(piece.Size));
          piece.Mark = static_cast<unsigned char>(random());
          good &= reinterpret_cast<uintptr_t>(piece.Bytes) % SmallBlockPool::PieceAlignment == 0;
          for (size_t k = 0; k < piece.Size; ++k) {
            piece.Bytes[k] = static_cast<unsigned char>(piece.Mark + k);
          }
          mine.push_back(piece);
        } else {
          const size_t k = random() % mine.size();
          std::swap(mine[k], mine.back());
          Piece piece = mine.back();
          mine.pop_back();
          const std::lock_guard<std::mutex> hold(lock);
          // Every other piece waits in the shared queue; the others are
          // given back with the oldest there, often another thread's.
          if (random() % 2 == 0) {
            shared.push_back(piece);
            continue;
          }
          good &= StillMarked(piece);
          SmallBlockPool::Give(piece.Bytes);
          if (!shared.empty()) {
            good &= StillMarked(shared.front());
            SmallBlockPool::Give(shared.front().Bytes);
            shared.erase(shared.begin());
          }
        }
      }
      for (const Piece& piece : mine) {
        good &= StillMarked(piece);
        SmallBlockPool::Give(piece.Bytes);
      }
      const std::lock_guard<std::mutex> hold(lock);
      ok &= good;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const Piece& piece : shared) {
    ok &= StillMarked(piece);
    SmallBlockPool::Give(piece.Bytes);
  }
  EXPECT_TRUE(ok);
  EXPECT_EQ(SmallBlockPool::BlocksAlive(), before);
}

// A district's slots with the pool and with std::allocator, the same
// random appends, truncations, copies and moves between threads: the same
// slots, and no block left once they are gone.
TEST(SmallBlockPool, SlotArraysHoldWhatPlainArraysHold) {
  const size_t before = SmallBlockPool::BlocksAlive();
  std::thread([] {
    std::mt19937 random(20240601);
    using Pooled = std::vector<VariationEntry, SmallPieceAllocator<VariationEntry>>;
    using Plain = std::vector<VariationEntry>;
    std::vector<std::pair<Pooled, Plain>> arrays(64);
    const auto same = [](const Pooled& a, const Plain& b) {
      if (a.size() != b.size()) return false;
      for (size_t k = 0; k < a.size(); ++k) {
        if (a[k].Text.View() != b[k].Text.View() || a[k].DuplicateOf != b[k].DuplicateOf) {
          return false;
        }
      }
      return true;
    };
    for (int step = 0; step < 20000; ++step) {
      auto& [pooled, plain] = arrays[random() % arrays.size()];
      switch (random() % 6) {
        case 0:
        case 1:
        case 2: {
          VariationEntry entry;
          entry.Text = StoredText(std::string(random() % 20, static_cast<char>('a' + step % 26)));
          entry.DuplicateOf = static_cast<int32_t>(step);
          pooled.push_back(entry);
          plain.push_back(entry);
          break;
        }
        case 3: {
          const size_t keep = pooled.empty() ? 0 : random() % pooled.size();
          pooled.resize(keep);
          plain.resize(keep);
          pooled.shrink_to_fit();
          break;
        }
        case 4: {
          auto& [otherPooled, otherPlain] = arrays[random() % arrays.size()];
          Pooled copy = otherPooled;
          pooled = std::move(copy);
          plain = otherPlain;
          break;
        }
        case 5:
          // Grown past the pieces the pool gives, and back.
          pooled.reserve(pooled.size() + SmallBlockPool::LargestPiece / sizeof(VariationEntry));
          break;
      }
      ASSERT_TRUE(same(pooled, plain)) << step;
    }
    // Given back on another thread than the one that took them.
    std::thread([&arrays] { arrays.clear(); }).join();
  }).join();
  EXPECT_EQ(SmallBlockPool::BlocksAlive(), before);
}

}  // namespace
}  // namespace quorvin
