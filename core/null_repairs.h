#pragma once
// A district line's variations read with the user at hand: each null
// variation is offered for repair as its turn comes, and the choice is
// applied before the next piece is read, so a join reaches the pieces after
// it.

#include <cstdint>
#include <string_view>

#include "core/district_document.h"
#include "core/read_feedback.h"

namespace quorvin {

struct RepairedVariations {
  bool Quit = false;       // the user chose Quit
  int32_t BlankCount = 0;  // blank pieces removed, as the repairs left them
  int32_t Capitals = 0;    // live slots counted with unusual capitals
};

// Makes the slots of record, district line `line` as ParseLine took it,
// afresh from the line's pieces, with their facts and the record's counts,
// and asks feedback about each null variation. state.RepairChoice takes each
// answer, and a repair sets state.FileChanged. On Quit the record keeps the
// slots read so far, the rest of the line's count empty.
RepairedVariations ReadVariationsWithRepairs(DistrictRecord& record, std::string_view line,
                                             DistrictDocument& state, ReadFeedback& feedback);

}  // namespace quorvin
