#include "core/process_memory.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>

namespace quorvin {

void ReturnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
  // A threshold set by hand also stops the allocator from raising it each
  // time a mapped block is freed, which is what keeps freed arrays around.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void GiveBackPages(void* block, size_t size) {
#if defined(__unix__)
  static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = (start + page - 1) / page * page;
  const uintptr_t end = (start + size) / page * page;
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
#else
  (void)block;
  (void)size;
#endif
}

}  // namespace quorvin
