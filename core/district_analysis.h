#pragma once
// The rules on a district line once it is parsed: the facts of each slot
// (AnalyseSlot), the record's counts, the district's duplicate scan, and what
// the read results say of the line. Nothing here asks the user or looks at
// another record, so the districts of a file are analysed anywhere, many at
// once.

#include <cstdint>
#include <string>
#include <vector>

#include "core/district_records.h"

namespace quorvin {

struct DistrictFindings {
  int32_t Capitals = 0;  // live slots with unusual capitals
  int32_t Warnings = 0;  // the record's WarningCount
  bool HasPairs = false;
  std::string Text;  // what the read results say of the line; empty for nothing
  // A null variation that the user is to be asked about. The analysis
  // stopped there: the line's variations are to be read again with the
  // dialogue, and nothing else here holds.
  bool NeedsRepair = false;
};

// Counts on its record what the facts of a piece read say: a failed
// question-mark check, an invalid text. (The warning is counted once any
// repair is made.)
void CountPieceFacts(DistrictRecord& record, const SlotFacts& facts);

// The facts of every live slot of a district line as parsed, the record's
// counts, then the scan and the result text; blankCount is the number of
// blank pieces the line had. With stopAtNull, a null variation stops it with
// NeedsRepair. With corePlaces, the place of each live slot j's core form
// in its text (ReadCoreForms::PlaceOf) goes to corePlaces[j].
DistrictFindings AnalyseDistrict(DistrictRecord& record, int32_t blankCount,
                                 const std::vector<std::string>& LowercaseWords, bool stopAtNull,
                                 uint32_t* corePlaces = nullptr);

// The scan and the result text of a district line whose slots and counts are
// set; capitals is the number of its slots counted with unusual capitals.
DistrictFindings ScanDistrictLine(DistrictRecord& record, int32_t blankCount, int32_t capitals);

}  // namespace quorvin
