#pragma once
// The "Changes Since Opening" window's rows: what Save would write
// differently from the file as it was read (core/district_diff.h of the file
// on disk and the records in memory), one group per district, opening to
// each added, removed or changed variation.

#include <memory>

#include "core/district_diff.h"
#include "ui/dialogs/grouped_report_window.h"

namespace quorvin {

std::unique_ptr<GroupedReportWindow> MakeChangesSinceOpeningWindow(Platform& platform,
                                                                   QWidget* parent);
// diff compares the file as read (old) with the records in memory (new), so
// a new line number is a record of the document.
void FillChangesSinceOpening(GroupedReportWindow& window, const DistrictDiff& diff);

}  // namespace quorvin
