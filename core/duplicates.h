#pragma once
// The duplicates of one district: a candidate against the current district,
// and the per-district scan. The rule itself is in duplicate_rule.h.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/district_document.h"
#include "core/district_records.h"
#include "core/duplicate_rule.h"

namespace quorvin {

struct DistrictDuplicateMatch {
  bool Found = false;
  // Slot of the first matching variation; 0 when the match is the district's
  // own name (callers that kept an earlier index keep it then).
  int32_t DuplicateIndex = 0;
};
// Does Candidate duplicate a variation of state.CurrentDistrict or its name?
DistrictDuplicateMatch IsDuplicateInDistrict(const DistrictDocument& state,
                                             std::string_view Candidate);

// Marks the duplicate pairs of one district (IsDuplicate, DuplicateOf,
// DuplicateCount) and appends them to state.DuplicatePairs, which is emptied
// first unless AppendPairs. True when the district has a pair; false too for
// a retained line or no such district.
bool ScanDistrictDuplicates(DistrictDocument& state, int32_t District, bool AppendPairs);
// The same scan on record d, appending the pairs to pairsFound when it is
// given. It touches no other record, not even through a list, so the reader
// scans each district as soon as its line is read, many at once.
bool ScanRecordDuplicates(DistrictRecord& d, std::vector<DuplicatePair>* pairsFound);
// The same with the sort key of each slot k of d (SortKeyOf its text, deleted
// slots included) found beforehand, at keys[k]; keys[0] is not read.
bool ScanRecordDuplicates(DistrictRecord& d, std::vector<DuplicatePair>* pairsFound,
                          const std::vector<std::string_view>& keys);

}  // namespace quorvin
