#pragma once
// A checker formatter that keeps the findings it is given, fields and all, as
// --format json would print them: what the window tests compare with.

#include <vector>

#include "cli/finding_formatter.h"

namespace quorvin::testing {

class CollectFindings : public FindingFormatter {
 public:
  void Report(const Finding& finding) override { Findings.push_back(finding); }
  void Report(const Summary&) override {}
  std::vector<Finding> Findings;
};

}  // namespace quorvin::testing
