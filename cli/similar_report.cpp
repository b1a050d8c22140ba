#include "cli/similar_report.h"

#include <string_view>

#include "core/code_page.h"

namespace quorvin {

namespace {

std::string_view StoredTextOf(const DistrictRecord& district, int32_t Slot) {
  return Slot == 0 ? std::string_view(district.Name)
                   : std::string_view(district.Variations[Slot].Text);
}

void Describe(const EditorState& state, const SimilarItem& item, FindingItem& out) {
  const DistrictRecord& district = state.District(item.District);
  out.Line = item.District;
  out.District = CodePageToUtf8(district.Name);
  out.Variation = item.Slot;
  out.Text = CodePageToUtf8(StoredTextOf(district, item.Slot));
}

}  // namespace

void ReportSimilarPairs(const std::string& sFileLabel, const EditorState& state,
                        const std::vector<SimilarPair>& pairs, FindingSink& sink) {
  // Pairs come ordered by their first item, so its part of the line is made
  // once for all its pairs; a file of many pairs prints a million lines.
  const bool fields = sink.WantsFields();
  Finding finding;
  finding.File = sFileLabel;
  finding.Severity = "note";
  finding.Reason = "one edit apart";
  FindingItem other;
  std::string firstPart;
  SimilarItem first{-1, -1};
  for (const SimilarPair& pair : pairs) {
    if (!(pair.First == first)) {
      first = pair.First;
      Describe(state, first, finding.Item);
      firstPart = sFileLabel;
      firstPart += ':';
      firstPart += std::to_string(first.District);
      firstPart += ": note: \"";
      firstPart += *finding.Item.Text;
      firstPart += "\" in District ";
      firstPart += *finding.Item.District;
      firstPart += " is one edit from \"";
    }
    Describe(state, pair.Second, other);
    std::string& line = finding.TextLine;
    line = firstPart;
    line += *other.Text;
    line += "\" in District ";
    line += *other.District;
    line += " (line ";
    line += std::to_string(other.Line);
    line += ')';
    if (fields) finding.Other = other;
    sink.Report(finding);
  }
}

}  // namespace quorvin
