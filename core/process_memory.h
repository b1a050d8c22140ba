#pragma once
// How the program's memory is handed out, set once at start.

namespace quorvin {

// Large blocks (256 KB and more) are mapped apart and given back to the
// system when freed. The temporary arrays of a large read are freed on the
// cores that made them; kept by the allocator, they would stay with the
// program through the check that follows.
void ReturnLargeBlocksToTheSystem();

}  // namespace quorvin
