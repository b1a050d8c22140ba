#pragma once
// JSON Lines for other tools: one object per line. A finding has the fields
// file, line, severity, kind (cli/findings.h), district, variation, text and
// reason (null where it has none), and other for a pair; a summary has its files and a "summary"
// object of counts.

#include <ostream>
#include <string>

#include "cli/finding_formatter.h"

namespace quorvin {

class JsonFormatter : public FindingFormatter {
 public:
  explicit JsonFormatter(std::ostream& out) : out_(out) {}
  void Report(const Finding& finding) override;
  void Report(const Summary& summary) override;

 private:
  std::ostream& out_;
  std::string line_;  // kept, so that its room is taken once
};

// A finding's line, written out field by field.
void AppendJsonLineOfFinding(std::string& out, const Finding& finding);
// The same built as a document of the JSON library: the plain reference.
std::string JsonLineOfFinding(const Finding& finding);

}  // namespace quorvin
