/*
 * Fills, measures and clears the district list, the category list and the comment rows, and
 * reports the user's choices as DistrictChosen and CategoryChosen. Records are read by district
 * number, counted from 1, and rows_ holds a row for each one listed. Measured widths gather in
 * columnWidths_, in twips, until ShowColumnWidths converts them to pixels for the view. Where the
 * program changes a list and no handler may run, a signal blocker covers the change. ResetComments
 * sets the column width by which ShowComments later decides which comments to wrap.
 */
#include "ui/main_window/district_panel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

#include "core/colours.h"
#include "core/comment_categories.h"
#include "core/parallel_work.h"
#include "platform/text_codec.h"
#include "platform/units.h"
#include "ui/main_window/district_list_model.h"
#include "ui/main_window/window_modes.h"
#include "ui/main_window/window_support.h"
#include "ui/main_window/window_text.h"

namespace quorvin {

namespace {

// The design's column widths, in twips.
constexpr int kDistrictColumnWidths[] = {2000, 700, 1440, 1440, 1440, 1440, 1440};
constexpr int kCommentTypeWidth = 1428;
constexpr int kCommentTextWidth = 4501;
constexpr int kCommentMargin = 400;  // twips kept free at the comment column's right

// One count above zero is enough. FillRows calls this from several threads at once, so it must go
// on only reading the record.
bool HasRowColour(const DistrictRecord& record) {
  return record.QuestionMarkCount > 0 || record.DuplicateCount > 0 || record.InvalidCount > 0 ||
         record.WarningCount > 0;
}

std::optional<uint32_t> RowColour(const DistrictRecord& record) {
  return HasRowColour(record) ? std::optional<uint32_t>(ColourInvalid) : std::nullopt;
}

}  // namespace

DistrictPanel::DistrictPanel(QWidget& form, const DistrictDocument& document,
                             std::vector<int32_t>& columnWidths)
    : QObject(&form),
      form_(form),
      document_(document),
      columnWidths_(columnWidths),
      rows_(new DistrictListModel(document, this)),
      Label1(TakeControl<QLabel>(form, "Label1")),
      lvAlpha(TakeControl<QTreeView>(form, "lvAlpha")),
      lbComments(TakeControl<QListWidget>(form, "lbComments")),
      lvComments(TakeControl<QTreeWidget>(form, "lvComments")) {
  // The model comes before the widths and the blockers: without one the header has no columns to
  // size and selectionModel() is null.
  lvAlpha.setModel(rows_);
  // The list's columns at design time.
  for (int column = 0; column < DistrictListModel::ColumnCount; ++column) {
    lvAlpha.setColumnWidth(column, TwipsToPixels(kDistrictColumnWidths[column]));
  }
  lvAlpha.setSelectionMode(QAbstractItemView::SingleSelection);
  lvAlpha.setSelectionBehavior(QAbstractItemView::SelectRows);

  lvComments.setColumnCount(2);
  lvComments.setHeaderLabels({QStringLiteral("Type"), QStringLiteral("Comment")});
  lvComments.setColumnWidth(0, TwipsToPixels(kCommentTypeWidth));
  lvComments.setColumnWidth(1, TwipsToPixels(kCommentTextWidth));
  lvComments.setSelectionMode(QAbstractItemView::SingleSelection);

  SetBackground(lbComments, QPalette::Base, ColourGrey);

  new ListChoice(lvAlpha, *this, [this](int) { emit DistrictChosen(); });
  // This signal also comes when the program changes the selection, which is why the methods below
  // block lbComments where they must stay quiet.
  connect(&lbComments, &QListWidget::itemSelectionChanged, this, [this] { emit CategoryChosen(); });
}

DistrictPanel::~DistrictPanel() {
  // The list reads the records, which may go before the view does: it must
  // not ask for rows while the window is taken down.
  lvAlpha.setModel(nullptr);
}

void DistrictPanel::ApplyStates(const ControlStates& states) {
  lbComments.setEnabled(states.lbComments);
}

// ---- the district list ----

double DistrictPanel::TextWidth(const QString& text) const {
  // Measured in the form's font, not the list's own, and turned from pixels into twips so that it
  // compares with the widths kept in columnWidths_.
  return QFontMetricsF(form_.font()).horizontalAdvance(text) * TwipsPerPixel();
}

void DistrictPanel::AddRow(int32_t d) {
  // District numbers run from 1 to DistrictCount() inclusive; others are ignored, as are retained
  // lines, which never get a row here.
  if (d < 1 || d > document_.DistrictCount()) return;
  const DistrictRecord& record = document_.District(d);
  if (record.IsRetainedLine) return;
  rows_->AddRow(d, RowColour(record));
  WidenColumns(d);
}

void DistrictPanel::WidenColumns(int32_t d) {
  widths_.Widen(document_.District(d), form_.font(), columnWidths_);
}

void DistrictPanel::FillRows(const DistrictNameOrder& order) {
  const QSignalBlocker blocker(lvAlpha.selectionModel());
  widths_.Forget();
  // Entry 0 stays unused, so column c has its width at c + 1. Each width starts from the column's
  // title plus the room of "WW", so a column is no narrower than its caption even when there are
  // no rows.
  columnWidths_.assign(DistrictListModel::ColumnCount + 1, 0);
  for (int column = 0; column < DistrictListModel::ColumnCount; ++column) {
    columnWidths_[static_cast<size_t>(column + 1)] = static_cast<int32_t>(
        std::lround(TextWidth(DistrictListModel::ColumnTitle(column) + QStringLiteral("WW"))));
  }
  // The rows come sorted from the read's one sort of the names. Their
  // colours are found first in file order, on the cores: in the list's order
  // the records would be read all over the memory.
  const auto lines = static_cast<size_t>(std::max(0, document_.DistrictCount()));
  // Indexed by district number, hence the extra entry at 0. Bytes rather than vector<bool>, whose
  // packed bits would make threads working on neighbouring districts write to the same memory.
  std::vector<uint8_t> coloured(lines + 1, 0);
  // Piece index k stands for district k + 1: k = 0 fills coloured[1] from district 1. Each k
  // writes just its own entry, so the pieces need no lock.
  ForEachPieceTaken(lines, 16384, [&](size_t, size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) {
      coloured[k + 1] = HasRowColour(document_.District(static_cast<int32_t>(k + 1))) ? 1 : 0;
    }
  });
  rows_->SetRowsInOrder(order.Districts, coloured, ColourInvalid);
  widths_.WidenAll(document_, form_.font(), columnWidths_);
}

void DistrictPanel::ShowColumnWidths() {
  // Needs columnWidths_ to hold ColumnCount + 1 entries, as FillRows leaves it.
  for (int column = 0; column < DistrictListModel::ColumnCount; ++column) {
    lvAlpha.setColumnWidth(column, TwipsToPixels(columnWidths_[static_cast<size_t>(column + 1)]));
  }
}

// Adds to the rows already there, so a caller that wants only this category calls ClearRows first.
// AddRow may widen columnWidths_, but the view shows that only after ShowColumnWidths.
void DistrictPanel::ListCategory(const std::string& category) {
  // The match is exact: the list's own entry reads " All", which is a different string and would
  // be looked up as a category.
  const bool everyDistrict = category == "ALL";
  const QSignalBlocker blocker(lvAlpha.selectionModel());
  widths_.Forget();
  // Sorting is off while the rows arrive in file order and comes back on after the last one,
  // instead of being kept up for every row.
  rows_->SetSorted(false);
  for (int32_t d = 1; d <= document_.DistrictCount(); ++d) {
    // AddRow would skip these too; testing here spares the category lookup.
    if (document_.District(d).IsRetainedLine) continue;
    if (everyDistrict || DistrictHasCategory(document_.Districts, d, category)) AddRow(d);
  }
  rows_->SetSorted(true);
}

void DistrictPanel::ClearRows() {
  const QSignalBlocker blocker(lvAlpha.selectionModel());
  rows_->Clear();
}

bool DistrictPanel::SelectRow(int32_t lDistrict) {
  const int row = rows_->FindRow(lDistrict);
  // A district without a row, for instance one outside the category listed, leaves the present
  // selection as it was.
  if (row < 0) return false;
  const QModelIndex index = rows_->index(row, 0);
  const QSignalBlocker blocker(lvAlpha.selectionModel());
  lvAlpha.selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  lvAlpha.scrollTo(index);
  // The blocker keeps the selection signals from the view as well, so it would not know to repaint
  // the old and new rows without this.
  lvAlpha.viewport()->update();
  return true;
}

int DistrictPanel::SelectedRow() const {
  const QModelIndexList rows = lvAlpha.selectionModel()->selectedRows();
  // Single selection allows one row at most, so the first is the only one.
  return rows.isEmpty() ? -1 : rows.first().row();
}

int32_t DistrictPanel::SelectedTag() const {
  const int row = SelectedRow();
  // 0 can stand for "none" because districts are numbered from 1.
  return row < 0 ? 0 : rows_->Tag(row);
}

bool DistrictPanel::ListEnabled() const { return lvAlpha.isEnabled(); }

void DistrictPanel::FocusList() { lvAlpha.setFocus(); }

// ---- categories ----

std::optional<QString> DistrictPanel::ChosenCategory() const {
  const QList<QListWidgetItem*> selected = lbComments.selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  // The text is returned as displayed, so the first entry comes back as " All" with its leading
  // space.
  return selected.first()->text();
}

void DistrictPanel::ResetCategories() {
  const QSignalBlocker blocker(lbComments);
  lbComments.clear();
  // This entry must stay at row 0, the row that both ChooseAllCategories methods select.
  // AddCategories appends after it, in the order given.
  lbComments.addItem(QStringLiteral(" All"));
}

void DistrictPanel::AddCategories(const std::vector<std::string>& categories) {
  const QSignalBlocker blocker(lbComments);
  for (const std::string& category : categories) lbComments.addItem(ToQString(category));
}

// If " All" is already the selected entry, the selection does not change and no CategoryChosen
// follows.
void DistrictPanel::ChooseAllCategories() { lbComments.setCurrentRow(0); }

void DistrictPanel::ChooseAllCategoriesQuietly() {
  const QSignalBlocker blocker(lbComments);
  lbComments.setCurrentRow(0);
}

// ---- comments ----

void DistrictPanel::ClearComments() { lvComments.clear(); }

void DistrictPanel::ResetComments() {
  lvComments.clear();
  // All in pixels: a list 500 wide with a type column of 95 and a margin of 27 leaves 378 for the
  // text. A list too narrow for both gets width 0, never a negative one.
  const int commentWidth =
      lvComments.width() - lvComments.columnWidth(0) - TwipsToPixels(kCommentMargin);
  lvComments.setColumnWidth(1, std::max(0, commentWidth));
}

void DistrictPanel::ShowComments(int32_t lDistrict) {
  lvComments.clear();
  if (!document_.Districts.Contains(lDistrict)) return;
  // In twips, like TextWidth. With 15 twips to the pixel, a column of 300 pixels gives 4500 - 400
  // = 4100. A comment exactly that wide still stays on one row.
  const double limit = lvComments.columnWidth(1) * TwipsPerPixel() - kCommentMargin;
  for (const DistrictComment& found : DistrictComments(document_.Districts, lDistrict)) {
    const QString comment = ToQString(found.Comment);
    // Constructing the item with the tree as parent appends it and hands over ownership;
    // lvComments.clear() deletes it.
    auto* row = new QTreeWidgetItem(&lvComments, {ToQString(found.Category)});
    if (limit >= TextWidth(comment)) {
      row->setText(1, comment);
    } else {
      WrapComment(row, comment);
    }
  }
}

// Breaks the comment at spaces, filling row first and then adding continuation rows whose type
// column holds just a space. If "See the old" fits but "See the old map" does not, the search
// stops at the space after "old" with i = 12; the first row gets "See the old" and the next one
// "map".
void DistrictPanel::WrapComment(QTreeWidgetItem* row, const QString& comment) {
  const int limit = static_cast<int>(lvComments.columnWidth(1) * TwipsPerPixel()) - kCommentMargin;
  QString s = TrimSpaces(comment);
  QTreeWidgetItem* current = row;
  while (!s.isEmpty()) {
    // The last space before which the text still fits.
    qsizetype i = 0;
    for (qsizetype k = s.size(); k >= 1; --k) {
      if (s.at(k - 1) == QLatin1Char(' ') && TextWidth(s.left(k - 1)) < limit) {
        i = k;
        break;
      }
    }
    // With no space to break at, or only one within the first three characters, the whole
    // remainder goes on this row, even if too wide. It also guarantees progress: a break always
    // removes at least three characters.
    if (i == 0 || i < 4) i = s.size();
    current->setText(1, TrimSpaces(s.left(i)));
    if (i == s.size()) return;
    s = TrimSpaces(s.mid(i - 1));
    if (s.isEmpty()) return;
    current = new QTreeWidgetItem(&lvComments, {QStringLiteral(" ")});
    // The search above looks only for spaces, so without this test a remainder such as "old map"
    // would be split once more although it fits whole.
    if (TextWidth(s) < limit) {
      current->setText(1, s);
      return;
    }
  }
}

}  // namespace quorvin
