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
  Finding finding;
  finding.File = sFileLabel;
  finding.Severity = "note";
  finding.Reason = "one edit apart";
  FindingItem other;
  for (const SimilarPair& pair : pairs) {
    Describe(state, pair.First, finding.Item);
    Describe(state, pair.Second, other);
    finding.TextLine = sFileLabel + ":" + std::to_string(finding.Item.Line) + ": note: \"" +
                       *finding.Item.Text + "\" in District " + *finding.Item.District +
                       " is one edit from \"" + *other.Text + "\" in District " + *other.District +
                       " (line " + std::to_string(other.Line) + ")";
    finding.Other = other;
    sink.Report(finding);
  }
}

}  // namespace quorvin
