#include "core/process_memory.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quorvin {

void ReturnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
  // A threshold set by hand also stops the allocator from raising it each
  // time a mapped block is freed, which is what keeps freed arrays around.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

}  // namespace quorvin
