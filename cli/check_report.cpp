#include "cli/check_report.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "core/code_page.h"
#include "core/complete_check.h"
#include "core/variation_display.h"
#include "core/variation_rules.h"

namespace quorvin {

namespace {

std::string_view FirstLine(std::string_view text) {
  return text.substr(0, std::min(text.find('\r'), text.find('\n')));
}

// A result line may hold several findings separated by CR LF.
std::vector<std::string_view> Parts(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return parts;
}

class ReportWriter {
 public:
  ReportWriter(const std::string& sFileLabel, FileCheckReport& report)
      : label_(sFileLabel), report_(report) {}

  void Finding(int32_t lineNumber, bool isError, const std::string& utf8Text) {
    std::string line = label_;
    if (lineNumber > 0) line += ":" + std::to_string(lineNumber);
    line += isError ? ": error: " : ": warning: ";
    line += utf8Text;
    report_.Lines.push_back(std::move(line));
    ++(isError ? report_.Errors : report_.Warnings);
  }

  void Plain(const std::string& utf8Text) { report_.Lines.push_back(label_ + ": " + utf8Text); }

 private:
  const std::string& label_;
  FileCheckReport& report_;
};

void AddReaderFindings(ReportWriter& out, const ReadResults& results,
                       const std::vector<ReadMessage>& messages) {
  // Both lists are in line order, and a line's messages are shown while it is
  // read, before its result text is made.
  size_t m = 0;
  const auto flushMessagesUpTo = [&](int32_t lineNumber) {
    for (; m < messages.size() && messages[m].LineNumber <= lineNumber; ++m) {
      out.Finding(messages[m].LineNumber, messages[m].RetainsIncompleteLine,
                  CodePageToUtf8(FirstLine(messages[m].Text)));
    }
  };
  for (const ResultLine& result : results.ResultLines) {
    flushMessagesUpTo(result.LineNumber);
    for (std::string_view part : Parts(result.Text)) {
      out.Finding(result.LineNumber, false, CodePageToUtf8(part));
    }
  }
  flushMessagesUpTo(std::numeric_limits<int32_t>::max());
}

void AddVariationFindings(ReportWriter& out, const EditorState& state, FileCheckReport& report) {
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
    const DistrictRecord& district = state.District(d);
    if (district.IsRetainedLine) continue;
    ++report.DistrictLines;
    for (int32_t slot = 1; slot <= district.VariationCount(); ++slot) {
      if (district.Variations[slot].IsDeleted()) continue;
      ++report.Variations;
      const VariationFinding finding = DescribeVariation(state, d, slot);
      if (finding.Shade == VariationShade::Default) continue;
      const std::string_view text = district.Variations[slot].Text;
      out.Finding(d, finding.Rejected,
                  "District " + CodePageToUtf8(district.Name) + ", variation " +
                      std::to_string(slot) + " \"" + CodePageToUtf8(text) +
                      "\": " + CodePageToUtf8(finding.Reason));
    }
  }
}

// The district list shows one row per district line, sorted by name; names
// that meet there once their markers are stripped are reported.
void AddDuplicatedNames(ReportWriter& out, const EditorState& state) {
  struct Row {
    std::string SortKey;
    std::string Core;
  };
  std::vector<Row> rows;
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
    const DistrictRecord& district = state.District(d);
    if (district.IsRetainedLine) continue;
    rows.push_back(
        Row{UpperCase(district.Name), std::string(TrimSpaces(CoreForm(district.Name).Core))});
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.SortKey < b.SortKey; });
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    if (UpperCase(rows[i].Core) == UpperCase(rows[i + 1].Core)) {
      out.Finding(0, false,
                  "District " + CodePageToUtf8(rows[i].Core) + " is duplicated in that file");
    }
  }
}

}  // namespace

FileCheckReport BuildCheckReport(const std::string& sFileLabel, const EditorState& state,
                                 const ReadResults& results,
                                 const std::vector<ReadMessage>& messages, bool bCrossCheck) {
  FileCheckReport report;
  ReportWriter out(sFileLabel, report);
  AddReaderFindings(out, results, messages);
  AddVariationFindings(out, state, report);
  AddDuplicatedNames(out, state);

  if (bCrossCheck) {
    const CompleteCheckResult check = CompleteVariationCheck(state);
    report.Pairs = check.Pairs;
    // Without a pair the check's only line says so; the summary already does.
    if (check.Pairs > 0) {
      for (const std::string& line : check.Lines) out.Plain("duplicate: " + CodePageToUtf8(line));
    }
  }

  out.Plain(std::to_string(report.DistrictLines) + " districts, " +
            std::to_string(report.Variations) + " variations, " + std::to_string(report.Errors) +
            " errors, " + std::to_string(report.Warnings) + " warnings, " +
            std::to_string(report.Pairs) + " duplicate pairs across the file");
  return report;
}

}  // namespace quorvin
