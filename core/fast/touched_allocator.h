#pragma once
// An allocator for the large arrays of a big file: the pages of a large
// block are mapped as soon as it is taken, its parts on several cores at
// once, rather than one fault at a time on the core that first writes each
// page. They are mapped without a write to its bytes (the system gives
// cleared pages already), as large pages where the system has them: each
// such block is written in full by its owner, so that no more of it is
// mapped than would be anyway.
//
// Plain reference: std::allocator (PlainAllocator below); a container holds
// the same with either.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "core/parallel_work.h"
#include "core/process_memory.h"

namespace quorvin {

template <typename T>
struct TouchedAllocator {
  using value_type = T;
  static constexpr size_t SmallestTouched = size_t{4} << 20;

  TouchedAllocator() noexcept = default;
  template <typename U>
  TouchedAllocator(const TouchedAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const size_t bytes = n * sizeof(T);
    auto* block = static_cast<unsigned char*>(::operator new(bytes));
    if (bytes >= SmallestTouched) {
      PreferLargePages(block, bytes);
      // Cut at the large pages' bounds, so that no two cores clear the same
      // one: the bytes before the first bound, then a large page a unit.
      const size_t head = std::min(
          bytes, (LargePageBytes - reinterpret_cast<uintptr_t>(block) % LargePageBytes) %
                     LargePageBytes);
      const size_t units = 1 + (bytes - head + LargePageBytes - 1) / LargePageBytes;
      const auto cut = [head, bytes](size_t unit) {
        return unit == 0 ? 0 : std::min(bytes, head + (unit - 1) * LargePageBytes);
      };
      ForEachPart(units, 1, [block, &cut](size_t, size_t begin, size_t end) {
        MapPagesForWriting(block + cut(begin), cut(end) - cut(begin));
      });
    }
    return reinterpret_cast<T*>(block);
  }
  void deallocate(T* block, size_t) noexcept { ::operator delete(block); }

  template <typename U>
  friend bool operator==(const TouchedAllocator&, const TouchedAllocator<U>&) noexcept {
    return true;
  }
};

// The bytes of a large file, held in such a block.
using LargeText = std::basic_string<char, std::char_traits<char>, TouchedAllocator<char>>;

// The plain reference.
template <typename T>
using PlainAllocator = std::allocator<T>;

}  // namespace quorvin
