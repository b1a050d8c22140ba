#pragma once
// The text output: one line per finding and per summary (a summary without a
// text line prints nothing).

#include <ostream>
#include <string_view>

#include "cli/finding_formatter.h"

namespace quorvin {

class TextFormatter : public FindingFormatter {
 public:
  explicit TextFormatter(std::ostream& out) : out_(out) {}
  void Report(const Finding& finding) override;
  void Report(const Summary& summary) override;
  bool WantsFields() const override { return false; }
  void ReportText(std::string_view lines) override;

 private:
  std::ostream& out_;
};

}  // namespace quorvin
