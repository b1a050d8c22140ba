#pragma once
// An allocator for the large arrays of a big file: a large block is touched
// by several cores as soon as it is taken, so that the system maps its pages
// at once on all of them rather than one fault at a time on the core that
// first writes each page.
//
// Plain reference: std::allocator (PlainAllocator below); a container holds
// the same with either.

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/parallel_work.h"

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
      ForEachPart(bytes, SmallestTouched / 4, [block](size_t, size_t begin, size_t end) {
        std::memset(block + begin, 0, end - begin);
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
