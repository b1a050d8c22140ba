#pragma once
// The notes of the near-duplicate clusters of one district file.

#include <string>

#include "cli/finding_formatter.h"
#include "core/district_document.h"
#include "core/similar_clusters.h"

namespace quorvin {

// One note per district of each cluster, cluster after cluster, at the
// district's line:
// FILE:LINE: note: "TEXT" in District NAME is one edit from "TEXT2" (line
// LINE2)[ and others][: a cluster of S spellings in D districts]
// naming up to three of the district's members ("are" for more than one, and
// "and N more" past three) and the first item one edit from any of them; the
// size of the cluster ends its first note. A text that the same district
// holds twice names its slot: "Smith" (slot 3). Texts as stored, markers
// included. In JSON each note carries its cluster's number and the
// district's members, and the first note of a cluster the whole cluster.
void ReportSimilarClusters(const std::string& sFileLabel, const DistrictDocument& state,
                           const SimilarClusters& clusters, FindingFormatter& formatter);

}  // namespace quorvin
