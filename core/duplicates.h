#pragma once
// The one rule that says when two variations are duplicates, the sort that
// brings candidates together, and the per-district scan.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/district_document.h"

namespace quorvin {

struct VariationSortItem {
  std::string Text;  // passed to IsDuplicateVariation
  std::string Key;   // the upper-cased core form
  std::string DistrictName;
  int32_t SlotIndex = 0;
  int32_t DistrictIndex = 0;
};

// Districts supplies the years of existence of DistrictA and DistrictB.
bool IsDuplicateVariation(std::string_view A, std::string_view B, int32_t DistrictA,
                          int32_t DistrictB, const DistrictList& Districts);

// The rule without its core test: would A and B be duplicates if their cores
// were equal? Suffixes, dates, years of existence and dependencies as above.
bool MarkersAllowDuplicate(std::string_view A, std::string_view B, int32_t DistrictA,
                           int32_t DistrictB, const DistrictList& Districts);

struct DistrictDuplicateMatch {
  bool Found = false;
  // Slot of the first matching variation; 0 when the match is the district's
  // own name (callers that kept an earlier index keep it then).
  int32_t DuplicateIndex = 0;
};
// Does Candidate duplicate a variation of state.CurrentDistrict or its name?
DistrictDuplicateMatch IsDuplicateInDistrict(const DistrictDocument& state,
                                             std::string_view Candidate);

// The quicksort of the scans, middle element as pivot, over Items[Low..High]
// by Key. The order among equal keys is part of what the scans report.
void SortVariationItems(std::vector<VariationSortItem>& Items, int32_t Low, int32_t High);

// Marks the duplicate pairs of one district (IsDuplicate, DuplicateOf,
// DuplicateCount) and appends them to state.DuplicatePairs, which is emptied
// first unless AppendPairs. True when the district has a pair; false too for
// a retained line or no such district.
bool ScanDistrictDuplicates(DistrictDocument& state, int32_t District, bool AppendPairs);
// The same scan on record d, appending the pairs to pairsFound when it is
// given. It touches no other record, not even through a list, so the reader
// scans each district as soon as its line is read, many at once.
bool ScanRecordDuplicates(DistrictRecord& d, std::vector<DuplicatePair>* pairsFound);

}  // namespace quorvin
