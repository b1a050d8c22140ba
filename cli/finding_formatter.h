#pragma once
// How the checker's findings are printed. Every command hands its formatter
// the findings in order, then the summary, then calls Finish once. An output
// format is one class deriving from FindingFormatter and one row of the
// table in finding_formatter.cpp that names it for --format.

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/findings.h"

namespace quorvin {

class FindingFormatter {
 public:
  virtual ~FindingFormatter() = default;
  virtual void Report(const Finding& finding) = 0;
  virtual void Report(const Summary& summary) = 0;
  // After the last summary of the run: a format that holds the findings
  // back (one document for the whole run) writes them here.
  virtual void Finish() {}

  // False when only the text lines are read (Finding::TextLine,
  // Summary::TextLine): long runs of findings then come as ready lines,
  // made in blocks on the cores, through ReportText, and their fields are
  // not filled at all.
  virtual bool WantsFields() const { return true; }
  // Text lines, each ended by a line feed; only called when !WantsFields().
  virtual void ReportText(std::string_view lines) { (void)lines; }
};

// The names --format takes, in the order the usage lists them.
std::vector<std::string> FormatNames();
// The formatter of that name writing to out, or nullptr for an unknown name.
std::unique_ptr<FindingFormatter> MakeFormatter(std::string_view name, std::ostream& out);

}  // namespace quorvin
