/*
 * Ties the change list, its buttons and its labels together and turns clicks into signals for the
 * window to act on. It owns the row model and takes the widgets from the form by name. The two
 * ways of applying exclude each other: ShowTickButtons enables the buttons for ticked rows or
 * those for the whole list, depending on the count it is given, which CountTicks can supply.
 * ClearTicks returns to the whole-list state by itself.
 */
#include "ui/main_window/change_panel.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeView>
#include <set>

#include "ui/main_window/window_modes.h"
#include "ui/main_window/window_support.h"

namespace quorvin {

// The form is the parent of this object, and this object is the parent of the model, so Qt deletes
// both along with the form. The controls are held as references and must outlive any call made
// here.
ChangePanel::ChangePanel(QWidget& form)
    : QObject(&form),
      rows_(new ChangeListModel(this)),
      Label3(TakeControl<QLabel>(form, "Label3")),
      LvChanges(TakeControl<QTreeView>(form, "LvChanges")),
      btnProcess(TakeControl<QPushButton>(form, "btnProcess")),
      Frame6(TakeControl<QFrame>(form, "Frame6")),
      cbApplySelected(TakeControl<QPushButton>(form, "cbApplySelected")),
      cbClearSel(TakeControl<QPushButton>(form, "cbClearSel")),
      cbApplyAll(TakeControl<QPushButton>(form, "cbApplyAll")),
      cbApplySelSpell(TakeControl<QPushButton>(form, "cbApplySelSpell")),
      cbEditSel(TakeControl<QPushButton>(form, "cbEditSel")),
      cbApplyAllSpell(TakeControl<QPushButton>(form, "cbApplyAllSpell")),
      lbApplyTo(TakeControl<QLabel>(form, "lbApplyTo")),
      Frame2(TakeControl<QFrame>(form, "Frame2")),
      lbSelectCount(TakeControl<QLabel>(form, "lbSelectCount")) {
  // The model has to be set before anything uses selectionModel(), because setModel gives the view
  // a new selection model.
  LvChanges.setModel(rows_);
  LvChanges.setSelectionMode(QAbstractItemView::SingleSelection);

  connect(&btnProcess, &QPushButton::clicked, this, [this] { emit ProcessClicked(); });
  // The two flags are SelectedOnly and AsSpelling, in that order; the four apply buttons cover
  // their four combinations.
  connect(&cbApplyAll, &QPushButton::clicked, this, [this] { emit ApplyClicked(false, false); });
  connect(&cbApplyAllSpell, &QPushButton::clicked, this,
          [this] { emit ApplyClicked(false, true); });
  connect(&cbApplySelected, &QPushButton::clicked, this,
          [this] { emit ApplyClicked(true, false); });
  connect(&cbApplySelSpell, &QPushButton::clicked, this, [this] { emit ApplyClicked(true, true); });
  connect(&cbClearSel, &QPushButton::clicked, this, [this] { emit ClearClicked(); });
  connect(&cbEditSel, &QPushButton::clicked, this, [this] { emit EditClicked(); });
  // The model reports only the user's ticks (a click on a row's box, or the
  // space key): the program's own ticks and unticks pass by it. One click on
  // a row's box gives both notifications: the tick first, then the click.
  connect(rows_, &ChangeListModel::UserTicked, this, [this](int row) { emit RowTicked(row); });
  connect(&LvChanges, &QTreeView::clicked, this,
          [this](const QModelIndex& index) { emit RowClicked(index.row()); });
}

void ChangePanel::ApplyStates(const ControlStates& states) {
  btnProcess.setEnabled(states.btnProcess);
  cbApplySelected.setEnabled(states.cbApplySelected);
  cbApplyAll.setEnabled(states.cbApplyAll);
  cbApplyAllSpell.setEnabled(states.cbApplyAllSpell);
  cbApplySelSpell.setEnabled(states.cbApplySelSpell);
  cbClearSel.setEnabled(states.cbClearSel);
  cbEditSel.setEnabled(states.cbEditSel);
  // A false flag leaves the shown district as it is rather than setting one.
  if (states.ClearApplyTo) lbApplyTo.clear();
}

void ChangePanel::Fill(std::vector<ChangeRow> rows) {
  // Replacing the rows drops the selection. The blocker silences the selection model until the end
  // of the function, while the row model's own reset signals still reach the view.
  const QSignalBlocker blocker(LvChanges.selectionModel());
  rows_->Fill(std::move(rows));
}

void ChangePanel::ClearRows() {
  const QSignalBlocker blocker(LvChanges.selectionModel());
  rows_->Clear();
}

ChangeListState ChangePanel::ListState() const {
  ChangeListState state;
  state.HasRows = rows_->Count() > 0;
  // Selected means the highlighted row, which is independent of the tick boxes.
  state.HasSelectedRow = state.HasRows && LvChanges.selectionModel()->hasSelection();
  return state;
}

void ChangePanel::ReleaseRow(int row) {
  // SetTicked does not emit UserTicked, so releasing a row does not come back as RowTicked.
  rows_->SetTicked(row, false);
  LvChanges.selectionModel()->select(rows_->index(row), QItemSelectionModel::Deselect);
}

// Uses the list's width at the moment of the call, so the column does not follow a later resize.
void ChangePanel::WidenColumn() { LvChanges.setColumnWidth(0, 2 * LvChanges.width()); }

// ---- ticks ----

void ChangePanel::ClearTicks() {
  // Unticking here is not the user ticking a row: no tick handler runs.
  rows_->UntickAll();
  cbClearSel.setEnabled(false);
  cbApplySelected.setEnabled(false);
  cbApplySelSpell.setEnabled(false);
  cbApplyAll.setEnabled(true);
  cbApplyAllSpell.setEnabled(true);
  // An empty label is also what makes TickCountShown return false.
  lbSelectCount.clear();
}

// Rows tagged 0 count; any other ticked row is unticked on the way. Three ticked rows with tags 0,
// 0 and 5 give Ticked 2, Refused 1 and the text Selected=2. The buttons are not touched, so a
// caller passes the count on to ShowTickButtons.
ChangePanel::TickCount ChangePanel::CountTicks() {
  TickCount count;
  // Only the ticked rows are visited; a copy, as refused ones are unticked.
  const std::set<int> ticked = rows_->TickedRows();
  for (const int row : ticked) {
    if (rows_->Tag(row) == 0) {
      ++count.Ticked;
    } else {
      // Only rows of proposals may stay ticked.
      ++count.Refused;
      rows_->SetTicked(row, false);
    }
  }
  if (count.Ticked != 0) {
    lbSelectCount.setText(QStringLiteral("Selected=") + QString::number(count.Ticked));
  } else {
    lbSelectCount.clear();
  }
  return count;
}

// With 0 ticks the whole-list buttons are on, with 1 the ticked-row buttons and Edit, with 3 the
// ticked-row buttons without Edit. Clear is on in all three cases, even with nothing ticked.
void ChangePanel::ShowTickButtons(int32_t lTicked) {
  cbClearSel.setEnabled(true);
  cbApplySelected.setEnabled(lTicked != 0);
  cbApplySelSpell.setEnabled(lTicked != 0);
  cbApplyAll.setEnabled(lTicked == 0);
  cbApplyAllSpell.setEnabled(lTicked == 0);
  cbEditSel.setEnabled(lTicked == 1);
}

// The label's text is itself the state; no separate flag is kept, so other text put into the label
// would change the answer.
bool ChangePanel::TickCountShown() const { return !lbSelectCount.text().isEmpty(); }

// ---- the district the rows apply to ----

void ChangePanel::ShowApplyTo(const QString& sName) { lbApplyTo.setText(sName); }

void ChangePanel::ClearApplyTo() { lbApplyTo.clear(); }

}  // namespace quorvin
