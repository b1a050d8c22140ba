#include "cli/similar_report.h"

#include <string_view>

#include "cli/check_report.h"
#include "cli/line_blocks.h"
#include "core/code_page.h"

namespace quorvin {

namespace {

std::string_view StoredTextOf(const DistrictRecord& district, int32_t Slot) {
  return Slot == 0 ? std::string_view(district.Name)
                   : std::string_view(district.Variations[Slot].Text);
}

void Describe(const DistrictDocument& state, const SimilarItem& item, FindingItem& out) {
  const DistrictRecord& district = state.District(item.District);
  out.Line = item.District;
  out.District = CodePageToUtf8(district.Name);
  out.Variation = item.Slot;
  out.Text = CodePageToUtf8(StoredTextOf(district, item.Slot));
}

// The pair's text line, ended by a line feed.
void AppendLine(std::string& out, const std::string& sFileLabel, const DistrictDocument& state,
                const SimilarPair& pair) {
  const DistrictRecord& first = state.District(pair.First.District);
  const DistrictRecord& second = state.District(pair.Second.District);
  out += sFileLabel;
  out += ':';
  AppendNumber(out, pair.First.District);
  out += ": note: \"";
  AppendCodePageAsUtf8(out, StoredTextOf(first, pair.First.Slot));
  out += "\" in District ";
  AppendCodePageAsUtf8(out, first.Name);
  out += " is one edit from \"";
  AppendCodePageAsUtf8(out, StoredTextOf(second, pair.Second.Slot));
  out += "\" in District ";
  AppendCodePageAsUtf8(out, second.Name);
  out += " (line ";
  AppendNumber(out, pair.Second.District);
  out += ")\n";
}

}  // namespace

void ReportSimilarPairs(const std::string& sFileLabel, const DistrictDocument& state,
                        const std::vector<SimilarPair>& pairs, FindingFormatter& formatter) {
  if (!formatter.WantsFields()) {
    // A file of many pairs prints a million lines: they are made in blocks on
    // the cores and written in order. Notes add to no count.
    FileCheckReport uncounted;
    WriteInBlocks(
        pairs.size(), 131072, 4096, uncounted, formatter,
        [&](size_t k, LineBlock& block) { AppendLine(block.Text, sFileLabel, state, pairs[k]); });
    return;
  }

  Finding finding;
  finding.File = sFileLabel;
  finding.Severity = "note";
  finding.Reason = "one edit apart";
  FindingItem other;
  for (const SimilarPair& pair : pairs) {
    Describe(state, pair.First, finding.Item);
    Describe(state, pair.Second, other);
    finding.TextLine.clear();
    AppendLine(finding.TextLine, sFileLabel, state, pair);
    finding.TextLine.pop_back();
    finding.Other = other;
    formatter.Report(finding);
  }
}

}  // namespace quorvin
