#pragma once
// The notes of the near-duplicate search for one district file.

#include <string>
#include <vector>

#include "cli/finding_formatter.h"
#include "core/district_document.h"
#include "core/similar_pairs.h"

namespace quorvin {

// One note per pair, in the pairs' order:
// FILE:LINE: note: "TEXT" in District NAME is one edit from "TEXT2" in
// District NAME2 (line LINE2). Texts as stored, markers included.
void ReportSimilarPairs(const std::string& sFileLabel, const DistrictDocument& state,
                        const std::vector<SimilarPair>& pairs, FindingFormatter& formatter);

}  // namespace quorvin
