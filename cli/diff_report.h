#pragma once
// The lines of a diff of two district files.

#include <string>

#include "cli/finding_formatter.h"
#include "core/district_diff.h"

namespace quorvin {

// One finding per change, then the summary
// "OLD -> NEW: A added, R removed, D districts added, E districts removed".
// sOldLabel and sNewLabel are the paths as the user gave them.
void ReportDiff(const std::string& sOldLabel, const std::string& sNewLabel,
                const DistrictDiff& diff, FindingFormatter& formatter);

}  // namespace quorvin
