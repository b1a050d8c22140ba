#pragma once
// SARIF 2.1.0 for code scanning: one document for the whole run, written at
// Finish, with one run whose rules are the kinds of finding (cli/findings.h)
// and one result per finding with its level, message and place (file and
// line). Summaries carry no place and are left out.

#include <ostream>
#include <vector>

#include "cli/finding_formatter.h"

namespace quorvin {

class SarifFormatter : public FindingFormatter {
 public:
  explicit SarifFormatter(std::ostream& out) : out_(out) {}
  void Report(const Finding& finding) override;
  void Report(const Summary& summary) override;
  void Finish() override;

 private:
  struct Result {
    const char* Kind;
    const char* Level;
    std::string Message;
    std::string File;
    int32_t Line;
  };
  std::ostream& out_;
  std::vector<Result> results_;
};

// A path as a URI reference: relative paths stay relative, absolute ones
// become file: URIs; bytes outside the unreserved set are percent-encoded.
std::string PathAsUri(const std::string& sPath);

}  // namespace quorvin
