#pragma once
// What an edit did to one district's variations, as the status bar says it
// ("3 new variations added to Ashby"): the district's slots are taken before
// the command and compared with them after it.

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "core/district_document.h"

namespace quorvin {

// The slots of one district at a moment: each slot's text, the deleted
// mark included.
struct DistrictSlots {
  int32_t District = 0;
  std::vector<std::string> Texts;  // slot j at index j - 1
};

// District d's slots now; none when d is no district line.
DistrictSlots TakeDistrictSlots(const DistrictDocument& document, int32_t d);

// What changed from before to the district's slots now, in one line: the
// variations added, restored, changed and deleted, with the district's name. Empty when
// nothing changed, unless sayNothingAdded: then "No new variations added to
// NAME".
QString EditNote(const DistrictDocument& document, const DistrictSlots& before,
                 bool sayNothingAdded = false);

}  // namespace quorvin
