#include "core/small_block_pool.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>

namespace quorvin {

namespace {

// The head of a block, at its start: the pieces cut from it and not given
// back, and one more while a thread cuts from it.
struct alignas(64) BlockHead {
  std::atomic<size_t> Holds{1};
};
static_assert(sizeof(BlockHead) % SmallBlockPool::PieceAlignment == 0);

std::atomic<size_t> blocksAlive{0};

// A block's pages are mapped one at a time, as the pieces reach them: a
// large page per block would be cleared whole, and with a block being cut on
// every thread the unused rest of each would count at the peak.
BlockHead* NewBlock() {
  constexpr size_t bytes = SmallBlockPool::BlockBytes;
  // Twice the size, then the parts before and after a bound of it cut off.
  void* mapped =
      mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t first = (start + bytes - 1) / bytes * bytes;
  if (first > start) munmap(mapped, first - start);
  if (first + bytes < start + 2 * bytes) {
    munmap(reinterpret_cast<void*>(first + bytes), start + 2 * bytes - (first + bytes));
  }
  void* block = reinterpret_cast<void*>(first);
  blocksAlive.fetch_add(1, std::memory_order_relaxed);
  return new (block) BlockHead();
}

void Release(BlockHead* head) noexcept {
  if (head->Holds.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  head->~BlockHead();
  munmap(head, SmallBlockPool::BlockBytes);
  blocksAlive.fetch_sub(1, std::memory_order_relaxed);
}

// The block a thread cuts from, and where its room starts; given up as the
// thread ends.
struct Cutting {
  BlockHead* Block = nullptr;
  char* Next = nullptr;
  char* End = nullptr;
  ~Cutting() {
    if (Block != nullptr) Release(Block);
  }
};
thread_local Cutting cutting;

}  // namespace

void* SmallBlockPool::Take(size_t bytes) {
  const size_t size = (bytes + PieceAlignment - 1) / PieceAlignment * PieceAlignment;
  Cutting& here = cutting;
  if (here.Block == nullptr || static_cast<size_t>(here.End - here.Next) < size) {
    BlockHead* block = NewBlock();
    if (here.Block != nullptr) Release(here.Block);
    here.Block = block;
    here.Next = reinterpret_cast<char*>(block) + sizeof(BlockHead);
    here.End = reinterpret_cast<char*>(block) + BlockBytes;
  }
  here.Block->Holds.fetch_add(1, std::memory_order_relaxed);
  void* piece = here.Next;
  here.Next += size;
  return piece;
}

void SmallBlockPool::Give(void* piece) noexcept {
  const auto address = reinterpret_cast<uintptr_t>(piece);
  Release(reinterpret_cast<BlockHead*>(address / BlockBytes * BlockBytes));
}

size_t SmallBlockPool::BlocksAlive() noexcept {
  return blocksAlive.load(std::memory_order_relaxed);
}

}  // namespace quorvin
