#include "core/district_analysis.h"

#include "core/duplicates.h"

namespace quorvin {

void CountPieceFacts(DistrictRecord& record, const SlotFacts& facts) {
  if (facts.FailsQuestionMark) ++record.QuestionMarkCount;
  if (facts.IsInvalid) ++record.InvalidCount;
}

DistrictFindings AnalyseDistrict(DistrictRecord& record, int32_t blankCount,
                                 const std::vector<std::string>& LowercaseWords, bool stopAtNull) {
  int32_t capitals = 0;
  bool needsRepair = false;
  record.Variations.ForEachEntry([&](int32_t, VariationEntry& slot) {
    if (needsRepair || slot.IsDeleted()) return;
    const SlotFacts facts = AnalyseSlot(slot.Text, LowercaseWords);
    if (facts.IsNull && stopAtNull) {
      needsRepair = true;
      return;
    }
    slot.SetFacts(facts);
    CountPieceFacts(record, facts);
    if (facts.HasWarning) ++record.WarningCount;
    if (facts.UnusualCapitals) ++capitals;
  });
  if (needsRepair) {
    DistrictFindings findings;
    findings.NeedsRepair = true;
    return findings;
  }
  return ScanDistrictLine(record, blankCount, capitals);
}

DistrictFindings ScanDistrictLine(DistrictRecord& record, int32_t blankCount, int32_t capitals) {
  DistrictFindings findings;
  findings.Capitals = capitals;
  findings.Warnings = record.WarningCount;
  findings.HasPairs = ScanRecordDuplicates(record, nullptr);
  if (blankCount > 0) {
    findings.Text = "There were " + std::to_string(blankCount) + " blank variations in District " +
                    record.Name + ".  They have been removed.\r\n";
  }
  if (findings.HasPairs) findings.Text += "District " + record.Name + " has duplicate variations.";
  return findings;
}

}  // namespace quorvin
