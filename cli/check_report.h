#pragma once
// The lines the checker prints for one district file, built from what the
// reader showed and left behind. No file is touched here.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/finding_formatter.h"
#include "core/district_document.h"
#include "core/district_file.h"

namespace quorvin {

struct FileCheckReport {
  int32_t DistrictLines = 0;
  int32_t Variations = 0;  // live slots of the district lines
  int32_t Errors = 0;
  int32_t Warnings = 0;
  int32_t Pairs = 0;         // of the check across the whole file
  int64_t SimilarPairs = 0;  // of the near-duplicates, counted, not listed
  int64_t SimilarClusters = 0;
};

struct CheckOptions {
  bool CrossCheck = true;  // the complete variation check
  bool Similar = false;    // the clusters one edit apart across districts
};

// sFileLabel is the path as the user gave it, printed unchanged. state is as
// the reader left it, with its duplicate marks; messages are those the reader
// showed, in order. Every finding goes to formatter as it is made; the
// summary is the last. cores, what the read kept of state, go to the check
// across the file.
FileCheckReport BuildCheckReport(const std::string& sFileLabel, const DistrictDocument& state,
                                 const ReadResults& results,
                                 const std::vector<ReadMessage>& messages,
                                 const CheckOptions& options, FindingFormatter& formatter,
                                 ReadCoreForms cores = {});

}  // namespace quorvin
