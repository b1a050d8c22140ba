#pragma once
// What an edit did to one district's variations, as the status bar says it
// ("3 new variations added to Ashby"), from what the edit operation counted.

#include <QString>

#include "core/district_document.h"

namespace quorvin {

// The variations added, restored, changed and deleted, with the district's
// name, in one line. Empty when nothing changed, unless sayNothingAdded: then
// "No new variations added to NAME".
QString EditNote(const DistrictDocument& document, const SlotChanges& changes,
                 bool sayNothingAdded = false);

}  // namespace quorvin
