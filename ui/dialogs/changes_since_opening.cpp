#include "ui/dialogs/changes_since_opening.h"

#include "platform/text_codec.h"

namespace quorvin {

std::unique_ptr<GroupedReportWindow> MakeChangesSinceOpeningWindow(Platform& platform,
                                                                   QWidget* parent) {
  return std::make_unique<GroupedReportWindow>(
      platform, QStringLiteral("ChangesSinceOpening"), QStringLiteral("Changes Since Opening"),
      QStringList{QStringLiteral("District"), QStringLiteral("Change"), QStringLiteral("Variation"),
                  QStringLiteral("Line")},
      parent);
}

namespace {

// Where a change is in the records in memory: the new file's lines are its
// records; a removed variation's district keeps its number there, its slot
// is gone. A removed district or line is nowhere.
GroupedReportWindow::Row RowOf(const DiffEntry& entry) {
  GroupedReportWindow::Row row;
  row.Cells = {QString(), QString::fromLatin1(DiffChangeName(entry.Change)), ToQString(entry.Text),
               QString::number(entry.LineNumber)};
  switch (entry.Change) {
    case DiffChange::AddedVariation:
      row.District = entry.LineNumber;
      row.Slot = entry.Slot;
      break;
    case DiffChange::RemovedVariation:
    case DiffChange::AddedDistrict:
      row.District = entry.LineNumber;
      break;
    case DiffChange::RemovedDistrict:
    case DiffChange::AddedLine:
    case DiffChange::RemovedLine:
      break;
  }
  return row;
}

}  // namespace

void FillChangesSinceOpening(GroupedReportWindow& window, const DistrictDiff& diff) {
  // A district's changes come together in the diff's order; so do the
  // retained lines' of one line.
  size_t k = 0;
  while (k < diff.Entries.size()) {
    const DiffEntry& first = diff.Entries[k];
    size_t end = k + 1;
    while (end < diff.Entries.size() && diff.Entries[end].DistrictName == first.DistrictName &&
           diff.Entries[end].LineNumber == first.LineNumber && !first.DistrictName.empty()) {
      ++end;
    }
    std::vector<GroupedReportWindow::Row> members;
    for (size_t m = k; m < end; ++m) members.push_back(RowOf(diff.Entries[m]));
    GroupedReportWindow::Row group;
    group.Cells = {
        first.DistrictName.empty() ? QStringLiteral("(other line)") : ToQString(first.DistrictName),
        QString::number(end - k) +
            (end - k == 1 ? QStringLiteral(" change") : QStringLiteral(" changes")),
        QString(), QString::number(first.LineNumber)};
    group.District = first.Change == DiffChange::RemovedDistrict || first.DistrictName.empty()
                         ? 0
                         : first.LineNumber;
    window.AddGroup(group, members);
    k = end;
  }
  window.SetSummary(QString::number(diff.Added) + QStringLiteral(" added, ") +
                    QString::number(diff.Removed) + QStringLiteral(" removed, ") +
                    QString::number(diff.DistrictsAdded) + QStringLiteral(" districts added, ") +
                    QString::number(diff.DistrictsRemoved) + QStringLiteral(" districts removed"));
}

}  // namespace quorvin
