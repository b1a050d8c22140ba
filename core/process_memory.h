#pragma once
// How the program's memory is handed out, set once at start, and pages of a
// large array given back early.

#include <cstddef>

namespace quorvin {

// Whether the program is built with AddressSanitizer, which keeps its own
// account of the heap's blocks and shadow memory beside them.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool AddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool AddressSanitized = true;
#else
inline constexpr bool AddressSanitized = false;
#endif
#else
inline constexpr bool AddressSanitized = false;
#endif

// Large blocks (MappedApartBytes and more) are mapped apart and given back
// to the system when freed. The temporary arrays of a large read are freed
// on the cores that made them; kept by the allocator, they would stay with
// the program through the check that follows.
void ReturnLargeBlocksToTheSystem();
inline constexpr size_t MappedApartBytes = size_t{256} << 10;

// Gives the whole pages within bytes [block, block + size) of a block still
// held back to the system: what they held is gone, and they read as zeros
// when touched again. For the part of a large array no longer read, while
// the rest of it is.
void GiveBackPages(void* block, size_t size);

// Maps every page of [block, block + size) for writing, so that the writes
// that fill it later take no fault: for a part of a block just taken, whose
// bytes mean nothing yet. The system maps them all in one call, without a
// write to any byte; where it cannot, TouchPages does it.
void MapPagesForWriting(void* block, size_t size);
// The same by writing a zero to one byte of each page, a fault for each.
void TouchPages(void* block, size_t size);

// Asks that the whole large pages (2 MB) within [block, block + size) be
// mapped as large pages: a fault, and the system's clearing, for each 2 MB
// rather than each 4 KB. Only for a block that is written in full anyway,
// so that no more of it is mapped than without. Nothing where the system
// has no large pages.
void PreferLargePages(void* block, size_t size);
// The size of the large pages PreferLargePages asks for.
inline constexpr size_t LargePageBytes = size_t{2} << 20;

}  // namespace quorvin
