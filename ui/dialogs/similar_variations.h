#pragma once
// The "Similar Variations" window's rows: the near-duplicates across
// districts as core gives them (core/similar_pairs.h), one group each,
// opening to its members with their districts.

#include <memory>
#include <vector>

#include "core/district_document.h"
#include "core/similar_pairs.h"
#include "ui/dialogs/grouped_report_window.h"

namespace quorvin {

// The window, empty: its caption, columns and summary.
std::unique_ptr<GroupedReportWindow> MakeSimilarVariationsWindow(Platform& platform,
                                                                 QWidget* parent);
// One group of items that are one edit apart, in the order given.
void AddSimilarGroup(GroupedReportWindow& window, const DistrictDocument& document,
                     const std::vector<SimilarItem>& members);
// Every pair as a group of two.
void FillSimilarVariations(GroupedReportWindow& window, const DistrictDocument& document,
                           const std::vector<SimilarPair>& pairs);

}  // namespace quorvin
