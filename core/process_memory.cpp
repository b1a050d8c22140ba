#include "core/process_memory.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace quorvin {

void ReturnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
  // A threshold set by hand also stops the allocator from raising it each
  // time a mapped block is freed, which is what keeps freed arrays around.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(MappedApartBytes));
#endif
}

namespace {

#if defined(__unix__)
uintptr_t PageBytes() {
  static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  return page;
}

// Advises the whole pages of `page` bytes that lie inside block, none that
// only overlap it.
void AdviseWholePages(void* block, size_t size, uintptr_t page, int advice) {
  const auto start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = (start + page - 1) / page * page;
  const uintptr_t end = (start + size) / page * page;
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, advice);
}
#endif

}  // namespace

void GiveBackPages(void* block, size_t size) {
#if defined(__unix__)
  AdviseWholePages(block, size, PageBytes(), MADV_DONTNEED);
#else
  (void)block;
  (void)size;
#endif
}

void MapPagesForWriting(void* block, size_t size) {
  if (size == 0) return;
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  // Set once the system has refused (a kernel older than the call), so
  // that the refusal is not asked again for every block.
  static std::atomic<bool> refused{false};
  if (!refused.load(std::memory_order_relaxed)) {
    // The pages that hold any byte of the part: mapping one for writing
    // changes none of its bytes, those of the block's neighbours included.
    const uintptr_t page = PageBytes();
    const auto start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t first = start / page * page;
    const uintptr_t end = (start + size + page - 1) / page * page;
    if (madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0) return;
    if (errno == EINVAL) refused.store(true, std::memory_order_relaxed);
  }
#endif
  TouchPages(block, size);
}

void TouchPages(void* block, size_t size) {
  if (size == 0) return;
  // Written through a volatile pointer, so that no write is left out as
  // one that a later write makes pointless.
  volatile unsigned char* const bytes = static_cast<unsigned char*>(block);
#if defined(__unix__)
  const size_t page = PageBytes();
#else
  const size_t page = 4096;
#endif
  // A byte a page apart meets every page but perhaps the last.
  for (size_t k = 0; k < size; k += page) bytes[k] = 0;
  bytes[size - 1] = 0;
}

void PreferLargePages(void* block, size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  AdviseWholePages(block, size, LargePageBytes, MADV_HUGEPAGE);
#else
  (void)block;
  (void)size;
#endif
}

}  // namespace quorvin
