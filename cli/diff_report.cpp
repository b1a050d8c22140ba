/*
 * Turns a computed diff into findings, one per entry in the entries' own order, followed by one
 * summary. Every finding is filled twice over, as separate fields and as a ready text line, since
 * the formatter decides which it prints. Finish is left to the caller.
 */
#include "cli/diff_report.h"

#include "core/code_page.h"

namespace quorvin {

void ReportDiff(const std::string& sOldLabel, const std::string& sNewLabel,
                const DistrictDiff& diff, FindingFormatter& formatter) {
  Finding finding;
  finding.Severity = "note";
  finding.Kind = FindingKinds::Change;
  for (const DiffEntry& entry : diff.Entries) {
    // The line number below counts in this file, so an entry found only in the old one carries the
    // old label.
    finding.File = entry.InNew ? sNewLabel : sOldLabel;
    finding.Reason = DiffChangeName(entry.Change);
    const std::string text = CodePageToUtf8(entry.Text);
    // One Finding serves the whole loop; without this reset a line entry after a variation entry
    // would keep its district and slot.
    finding.Item = FindingItem{};
    finding.Item.Line = entry.LineNumber;
    finding.Item.Text = text;
    std::string shown;
    switch (entry.Change) {
      case DiffChange::AddedVariation:
      case DiffChange::RemovedVariation:
        finding.Item.District = CodePageToUtf8(entry.DistrictName);
        finding.Item.Variation = entry.Slot;
        shown = "District " + *finding.Item.District + " \"" + text + "\"";
        break;
      case DiffChange::AddedDistrict:
      case DiffChange::RemovedDistrict:
        finding.Item.District = CodePageToUtf8(entry.DistrictName);
        finding.Item.Variation = 0;
        shown = text;
        break;
      case DiffChange::AddedLine:
      case DiffChange::RemovedLine:
        shown = text;
        break;
    }
    // An empty stored line ends at the colon, with no trailing blank.
    finding.TextLine = finding.File + ":" + std::to_string(entry.LineNumber) + ": " +
                       finding.Reason + ":" + (shown.empty() ? "" : " " + shown);
    formatter.Report(finding);
  }

  Summary summary;
  summary.TextLine = sOldLabel + " -> " + sNewLabel + ": " + std::to_string(diff.Added) +
                     " added, " + std::to_string(diff.Removed) + " removed, " +
                     std::to_string(diff.DistrictsAdded) + " districts added, " +
                     std::to_string(diff.DistrictsRemoved) + " districts removed";
  summary.Files = {{"old", sOldLabel}, {"new", sNewLabel}};
  summary.Counts = {{"added", diff.Added},
                    {"removed", diff.Removed},
                    {"districts_added", diff.DistrictsAdded},
                    {"districts_removed", diff.DistrictsRemoved}};
  formatter.Report(summary);
}

}  // namespace quorvin
