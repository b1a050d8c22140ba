#pragma once
// Room for the many small arrays of a large file's records (the slots of
// each district line), cut from large blocks in turn rather than asked of
// the heap one by one: a piece costs a few instructions, no heap lock and no
// header. A block takes its pages as they are reached, so that a small file
// clears no more than it uses.
//
// Each thread cuts pieces from a block of its own; a piece may be given back
// on any thread. A block goes back to the system once every piece cut from
// it is given back and no thread cuts from it any more. The room of a piece
// given back is not used again before that: the pool suits arrays that live
// as long as the records they belong to, and edits, which change few of
// them, waste little.
//
// Plain reference: std::allocator; a container holds the same with either
// (SmallPieceAllocator below).

#include <cstddef>
#include <memory>
#include <new>

#include "core/process_memory.h"

namespace quorvin {

inline constexpr bool SlotsFromTheHeap = AddressSanitized;

class SmallBlockPool {
 public:
  // The blocks, each aligned to its size.
  static constexpr size_t BlockBytes = LargePageBytes;
  // The largest piece cut from a block; a larger one comes from the heap.
  static constexpr size_t LargestPiece = 4096;
  // Every piece is aligned to this.
  static constexpr size_t PieceAlignment = 16;

  // A piece of bytes bytes (1 to LargestPiece); throws std::bad_alloc when
  // there is no memory for a new block.
  static void* Take(size_t bytes);
  // Gives back a piece Take returned.
  static void Give(void* piece) noexcept;
  // The blocks alive, for the tests.
  static size_t BlocksAlive() noexcept;
};

// Pieces of up to SmallBlockPool::LargestPiece bytes from the pool, larger
// arrays from the heap. Under AddressSanitizer (SlotsFromTheHeap) every
// array comes from the heap, so that a read past an array's end is caught
// there; the pool itself is still tested on its own.
template <typename T>
struct SmallPieceAllocator {
  using value_type = T;
  static_assert(alignof(T) <= SmallBlockPool::PieceAlignment);

  SmallPieceAllocator() noexcept = default;
  template <typename U>
  SmallPieceAllocator(const SmallPieceAllocator<U>&) noexcept {}

  static constexpr bool Pooled(size_t n) {
    return !SlotsFromTheHeap && n <= SmallBlockPool::LargestPiece / sizeof(T);
  }

  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    if (n > 0 && Pooled(n)) return static_cast<T*>(SmallBlockPool::Take(n * sizeof(T)));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* block, size_t n) noexcept {
    if (n > 0 && Pooled(n)) {
      SmallBlockPool::Give(block);
    } else {
      std::allocator<T>().deallocate(block, n);
    }
  }

  template <typename U>
  friend bool operator==(const SmallPieceAllocator&, const SmallPieceAllocator<U>&) noexcept {
    return true;
  }
};

}  // namespace quorvin
