// The district list, the comment categories and the comments of a district.

#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/code_page.h"
#include "core/colours.h"
#include "core/comment_categories.h"
#include "core/duplicated_names.h"
#include "core/parallel_work.h"
#include "core/variation_rules.h"
#include "platform/message_box.h"
#include "platform/units.h"
#include "ui/main_window/change_list_model.h"
#include "ui/main_window/district_list_model.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/variation_list_model.h"
#include "ui/main_window/window_text.h"

namespace quorvin {

namespace {

constexpr int kCommentMargin = 400;  // twips kept free at the comment column's right

// One count above zero is enough. Single rows (AddDistrictRow) and the whole fill
// (FillDistrictList) both ask here, so the two paths colour the same lines.
bool HasRowColour(const DistrictRecord& record) {
  return record.QuestionMarkCount > 0 || record.DuplicateCount > 0 || record.InvalidCount > 0 ||
         record.WarningCount > 0;
}

}  // namespace

// In twips, the unit of state_.ColumnWidths; the views' own column widths are in pixels and have
// to be converted before the two are compared.
double Form1::TextWidth(const QString& text) const {
  return QFontMetricsF(font()).horizontalAdvance(text) * TwipsPerPixel();
}

// Lines are numbered from 1; a number out of range or a retained line adds nothing. Only the
// widths kept in state_ are widened here, not the view's columns.
void Form1::AddDistrictRow(int32_t d) {
  if (d < 1 || d > document_.DistrictCount()) return;
  const DistrictRecord& record = document_.District(d);
  if (record.IsRetainedLine) return;
  districtRows_->AddRow(
      d, HasRowColour(record) ? std::optional<uint32_t>(ColourInvalid) : std::nullopt);
  WidenDistrictColumns(d);
}

void Form1::WidenDistrictColumns(int32_t d) {
  columnWidths_.Widen(document_.District(d), font(), state_.ColumnWidths);
}

void Form1::FillDistrictList(const DistrictNameOrder& order) {
  // Held to the end of the function, so the selection model also stays silent while the message
  // boxes are open.
  const QSignalBlocker blocker(lvAlpha->selectionModel());
  // Has to go with the reset of the widths below: a number still marked as met would be skipped as
  // already fitting, though its column has just gone back to 0.
  columnWidths_.Forget();
  // Column c is kept at index c + 1; index 0 stays 0.
  state_.ColumnWidths.assign(DistrictListModel::ColumnCount + 1, 0);
  for (int column = 0; column < DistrictListModel::ColumnCount; ++column) {
    state_.ColumnWidths[static_cast<size_t>(column + 1)] = static_cast<int32_t>(
        std::lround(TextWidth(DistrictListModel::ColumnTitle(column) + QStringLiteral("WW"))));
  }
  // The rows come sorted from the read's one sort of the names. Their
  // colours are found first in file order, on the cores: in the list's order
  // the records would be read all over the memory.
  const auto lines = static_cast<size_t>(std::max(0, document_.DistrictCount()));
  // Indexed by line number, so entry 0 is unused: of 3 lines, k = 2 writes entry 3. Whole bytes
  // let the parts write side by side, where the packed bits of a vector<bool> would share memory.
  std::vector<uint8_t> coloured(lines + 1, 0);
  ForEachPart(lines, 16384, [&](size_t, size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) {
      coloured[k + 1] = HasRowColour(document_.District(static_cast<int32_t>(k + 1))) ? 1 : 0;
    }
  });
  districtRows_->SetRowsInOrder(order.Districts, [&coloured](int32_t d) {
    return coloured[static_cast<size_t>(d)] != 0 ? std::optional<uint32_t>(ColourInvalid)
                                                 : std::nullopt;
  });
  // Starts from the title widths set above, so no column ends up narrower than its title with "WW"
  // after it.
  columnWidths_.WidenAll(document_, font(), state_.ColumnWidths);

  // Neighbours in the sorted list with the same name, markers aside.
  for (const DuplicatedName& name : order.Names) {
    const int answer =
        platform_.Messages.MsgBox(QStringLiteral("District ") + ToQString(name.Core) +
                                      QStringLiteral(" is duplicated in that file"),
                                  MsgCritical + MsgOkCancel);
    // Cancel only ends the messages: the rows stay and the column widths below are still set.
    if (answer == MsgResultCancel) break;
  }

  for (int column = 0; column < DistrictListModel::ColumnCount; ++column) {
    lvAlpha->setColumnWidth(column,
                            TwipsToPixels(state_.ColumnWidths[static_cast<size_t>(column + 1)]));
  }
}

void Form1::FilterByCategory() {
  const QList<QListWidgetItem*> selected = lbComments->selectedItems();
  // With nothing selected the lists keep what they show; past this point they are emptied.
  if (selected.isEmpty()) return;

  {
    // These three end with the inner block; the district list gets a blocker of its own again for
    // the refill.
    const QSignalBlocker alpha(lvAlpha->selectionModel());
    const QSignalBlocker variations(lvVariations->selectionModel());
    const QSignalBlocker changes(LvChanges->selectionModel());
    districtRows_->Clear();
    variationRows_->Clear();
    lvComments->clear();
    changeRows_->Clear();
  }
  lbApplyTo->clear();
  lbWhyError->clear();

  const std::string category = UpperCase(TrimSpaces(FromQStringLossy(selected.first()->text())));
  const bool everyDistrict = category == "ALL";
  // Comes after the clearing, so without this flag the district list is left empty.
  if (!filterFillsDistricts_) return;

  const QSignalBlocker blocker(lvAlpha->selectionModel());
  // The widths themselves are not reset, so here they can only grow from what they were.
  columnWidths_.Forget();
  // Opens a model reset that only SetSorted(true) below closes, so no path between the two may
  // return. Rows are then appended and sorted once, instead of each being searched for and
  // inserted.
  districtRows_->SetSorted(false);
  for (int32_t d = 1; d <= document_.DistrictCount(); ++d) {
    if (document_.District(d).IsRetainedLine) continue;
    if (everyDistrict || DistrictHasCategory(document_.Districts, d, category)) AddDistrictRow(d);
  }
  districtRows_->SetSorted(true);
}

void Form1::ShowDistrictComments() {
  lvComments->clear();
  const int32_t current = document_.CurrentDistrict;
  if (!document_.Districts.Contains(current)) return;
  // Column 1's width in twips, to compare with TextWidth.
  const double limit = lvComments->columnWidth(1) * TwipsPerPixel() - kCommentMargin;
  for (const DistrictComment& found : DistrictComments(document_.Districts, current)) {
    const QString comment = ToQString(found.Comment);
    // Made with the list as parent, the row is appended to it and owned by it.
    auto* row = new QTreeWidgetItem(lvComments, {ToQString(found.Category)});
    if (limit >= TextWidth(comment)) {
      row->setText(1, comment);
    } else {
      WrapComment(row, comment);
    }
  }
}

// Puts the first piece in the given row and each later one in a new row under it, whose category
// is a blank.
void Form1::WrapComment(QTreeWidgetItem* row, const QString& comment) {
  const int limit = static_cast<int>(lvComments->columnWidth(1) * TwipsPerPixel()) - kCommentMargin;
  QString s = TrimSpaces(comment);
  QTreeWidgetItem* current = row;
  while (!s.isEmpty()) {
    // The last space before which the text still fits.
    qsizetype i = 0;
    // k counts from 1 and runs down from the end, so the longest piece that fits wins. In "north
    // road end" the spaces are at 6 and 11; if "north road" fits, i is 11.
    for (qsizetype k = s.size(); k >= 1; --k) {
      if (s.at(k - 1) == QLatin1Char(' ') && TextWidth(s.left(k - 1)) < limit) {
        i = k;
        break;
      }
    }
    // With no fitting space, or one among the first three characters, the whole rest goes in one
    // row even if it is too wide. This also ends the loop: any other pass takes at least three
    // characters off s.
    if (i == 0 || i < 4) i = s.size();
    current->setText(1, TrimSpaces(s.left(i)));
    if (i == s.size()) return;
    // Starts at the space itself, which the trimming removes: " end" becomes "end".
    s = TrimSpaces(s.mid(i - 1));
    if (s.isEmpty()) return;
    current = new QTreeWidgetItem(lvComments, {QStringLiteral(" ")});
    // A rest that is still too wide leaves the new row's comment empty for the next pass to fill.
    if (TextWidth(s) < limit) {
      current->setText(1, s);
      return;
    }
  }
}

bool Form1::SelectDistrictRow(int32_t lDistrict) {
  const int row = districtRows_->FindRow(lDistrict);
  if (row < 0) return false;
  const QModelIndex index = districtRows_->index(row, 0);
  // The view does not hear of the new selection either, which is why its viewport is updated by
  // hand below.
  const QSignalBlocker blocker(lvAlpha->selectionModel());
  lvAlpha->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  lvAlpha->scrollTo(index);
  lvAlpha->viewport()->update();
  return true;
}

// Gives 0 when nothing is selected, which is no district's number; of several selected rows only
// the first counts.
int32_t Form1::SelectedDistrictTag() const {
  const QModelIndexList rows = lvAlpha->selectionModel()->selectedRows();
  if (rows.isEmpty()) return 0;
  return districtRows_->Tag(rows.first().row());
}

}  // namespace quorvin
