/*
 * Wires the controls of the variation column to the window. Clicks and choices in the list come in
 * from Qt and leave as the panel's signals, while records, button states and reason texts come in
 * through its methods. Rows, colours and order are the list model's work; the panel adds the
 * selection, which it silences during a fill so that a refresh never looks like a choice. No state
 * of its own is kept besides the model: captions and the reason are read back from the widgets.
 */
#include "ui/main_window/variation_panel.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeView>
#include <algorithm>

#include "core/colours.h"
#include "ui/main_window/window_modes.h"
#include "ui/main_window/window_support.h"

namespace quorvin {

VariationPanel::VariationPanel(QWidget& form, DistrictDocument& document)
    : QObject(&form),
      rows_(new VariationListModel(document, this)),
      Label2(TakeControl<QLabel>(form, "Label2")),
      lvVariations(TakeControl<QTreeView>(form, "lvVariations")),
      Frame5(TakeControl<QFrame>(form, "Frame5")),
      cbDelete(TakeControl<QPushButton>(form, "cbDelete")),
      cbAdd(TakeControl<QPushButton>(form, "cbAdd")),
      cbShriek(TakeControl<QPushButton>(form, "cbShriek")),
      cbSaveVariations(TakeControl<QPushButton>(form, "cbSaveVariations")),
      cbDate(TakeControl<QPushButton>(form, "cbDate")),
      lbWhyError(TakeControl<QLabel>(form, "lbWhyError")) {
  // setModel gives the view a new selection model, so it comes before ListChoice, which follows
  // the selection.
  lvVariations.setModel(rows_);
  lvVariations.setSelectionMode(QAbstractItemView::ExtendedSelection);
  cbDelete.setToolTip(QStringLiteral("Del"));

  // A negative row stands for no current row and is not passed on.
  new ListChoice(lvVariations, *this, [this](int row) {
    if (row >= 0) emit VariationsChosen(row);
  });
  new EventHook(lvVariations, [this](QEvent* event) { return FilterListEvent(event); });

  connect(&cbAdd, &QPushButton::clicked, this, [this] { emit AddClicked(); });
  connect(&cbDelete, &QPushButton::clicked, this, [this] { emit DeleteClicked(); });
  connect(&cbShriek, &QPushButton::clicked, this,
          [this] { emit ToggleClicked(MarkerToggle::Spelling); });
  connect(&cbDate, &QPushButton::clicked, this, [this] { emit ToggleClicked(MarkerToggle::Date); });
  connect(&cbSaveVariations, &QPushButton::clicked, this, [this] { emit SaveVariationsClicked(); });
}

VariationPanel::~VariationPanel() {
  // The list reads the records, which may go before the view does.
  lvVariations.setModel(nullptr);
}

// Returns true when the key is used up, also while cbDelete is disabled. Delete with a modifier,
// such as Shift, is left alone. Going through click() gives key and mouse the same path to
// DeleteClicked.
bool VariationPanel::FilterListEvent(QEvent* event) {
  // The Delete key presses "Delete", as a click would.
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Delete || key->modifiers() != Qt::NoModifier) return false;
  if (cbDelete.isEnabled()) cbDelete.click();
  return true;
}

void VariationPanel::ApplyStates(const ControlStates& states) {
  cbAdd.setEnabled(states.cbAdd);
  cbDelete.setEnabled(states.cbDelete);
  cbSaveVariations.setEnabled(states.cbSaveVariations);
  cbShriek.setEnabled(states.cbShriek);
  cbDate.setEnabled(states.cbDate);
}

// ---- the list ----

VariationListModel::FillCounts VariationPanel::Fill(int32_t lDistrict) {
  // A fill is no choice of the user's: the list's selection handler stays quiet.
  VariationListModel::FillCounts counts;
  {
    // Only the selection model is silenced. The row model's own signals still reach the view,
    // which needs them to follow a reset or a move.
    const QSignalBlocker blocker(lvVariations.selectionModel());
    counts = rows_->Fill(lDistrict);
    // No row stays chosen, also when the fill only moved the rows that changed.
    lvVariations.selectionModel()->clear();
  }
  // The view learns of selection changes by the signals just blocked, so it is told to repaint
  // here; otherwise old highlights could stay on screen.
  lvVariations.viewport()->update();
  return counts;
}

void VariationPanel::ClearRows() {
  const QSignalBlocker blocker(lvVariations.selectionModel());
  rows_->Clear();
}

void VariationPanel::TextsChanged(const std::vector<int32_t>& changed) {
  rows_->TextsChanged(changed);
}

// Qt keeps ranges in the order they were made: rows 7 to 9 and then row 2 arrive as 7, 8, 9, 2 and
// leave as 2, 7, 8, 9. Sorting must come first, as unique drops only neighbouring duplicates.
std::vector<int> VariationPanel::SelectedRows() const {
  // Ranges in the order they stand, however the user made them.
  std::vector<int> rows;
  const QItemSelection ranges = lvVariations.selectionModel()->selection();
  for (const QItemSelectionRange& range : ranges) {
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// The rows stand in order of text, so these slot numbers need not ascend.
std::vector<int32_t> VariationPanel::SelectedSlots() const {
  std::vector<int32_t> chosen;
  for (const int row : SelectedRows()) chosen.push_back(rows_->Slot(row));
  return chosen;
}

void VariationPanel::ChooseRow(int row) {
  const QModelIndex index = rows_->index(row);
  QItemSelectionModel& selection = *lvVariations.selectionModel();
  lvVariations.scrollTo(index);
  // Setting the current index again would change nothing and raise no signal, so the choice is
  // announced by hand. Other selected rows stay selected in this case; the other branch clears
  // them.
  if (selection.isSelected(index) && selection.currentIndex() == index) {
    emit VariationsChosen(row);
  } else {
    selection.setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  }
}

void VariationPanel::WidenColumn() { lvVariations.setColumnWidth(0, 2 * lvVariations.width()); }

// ---- the buttons ----

QPushButton& VariationPanel::ToggleButton(MarkerToggle toggle) const {
  return toggle == MarkerToggle::Spelling ? cbShriek : cbDate;
}

// A caption names what the next click will do, so a true flag gives "Remove".
void VariationPanel::ShowToggleCaptions(bool bRemoveSpelling, bool bRemoveDate) {
  cbShriek.setText(bRemoveSpelling ? QStringLiteral("Remove !") : QStringLiteral("Add !"));
  cbDate.setText(bRemoveDate ? QStringLiteral("Remove Date%") : QStringLiteral("Add Date%"));
}

QString VariationPanel::ToggleCaption(MarkerToggle toggle) const {
  return ToggleButton(toggle).text();
}

void VariationPanel::DisableToggle(MarkerToggle toggle) { ToggleButton(toggle).setEnabled(false); }

// ---- the reason line ----

void VariationPanel::ClearReason() { lbWhyError.clear(); }

void VariationPanel::ResetReason() {
  lbWhyError.clear();
  PaintLabel(lbWhyError, ColourGrey);
}

// Leaves the background as it is: after ShowWarning the new text stands on the warning colour
// until PaintReason or ResetReason changes it.
void VariationPanel::ShowReason(const QString& sText) { lbWhyError.setText(sText); }

void VariationPanel::ShowWarning(const QString& sText, uint32_t colour) {
  PaintLabel(lbWhyError, colour);
  lbWhyError.setText(sText);
}

void VariationPanel::PaintReason(uint32_t colour) { PaintLabel(lbWhyError, colour); }

QString VariationPanel::ReasonText() const { return lbWhyError.text(); }

}  // namespace quorvin
