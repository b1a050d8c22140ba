#pragma once
// The "Similar Variations" window's rows: the near-duplicates across
// districts as core gives them (core/similar_clusters.h), one row per
// cluster, opening to its members with their districts.

#include <memory>
#include <vector>

#include "core/district_document.h"
#include "core/similar_clusters.h"
#include "ui/dialogs/grouped_report_window.h"

namespace quorvin {

// The window, empty: its caption, columns and summary.
std::unique_ptr<GroupedReportWindow> MakeSimilarVariationsWindow(Platform& platform,
                                                                 QWidget* parent);
// One group of items that are one edit apart, in the order given.
void AddSimilarGroup(GroupedReportWindow& window, const DistrictDocument& document,
                     const std::vector<SimilarItem>& members);
// Every cluster as a group, in the checker's order; the summary counts them
// as the checker's does.
void FillSimilarVariations(GroupedReportWindow& window, const DistrictDocument& document,
                           const SimilarClusters& clusters);

}  // namespace quorvin
