#pragma once
// How the program's memory is handed out, set once at start, and pages of a
// large array given back early.

#include <cstddef>

namespace quorvin {

// Large blocks (256 KB and more) are mapped apart and given back to the
// system when freed. The temporary arrays of a large read are freed on the
// cores that made them; kept by the allocator, they would stay with the
// program through the check that follows.
void ReturnLargeBlocksToTheSystem();

// Gives the whole pages within bytes [block, block + size) of a block still
// held back to the system: what they held is gone, and they read as zeros
// when touched again. For the part of a large array no longer read, while
// the rest of it is.
void GiveBackPages(void* block, size_t size);

}  // namespace quorvin
