#pragma once
// The change column of the main window: the change list (LvChanges) under
// its caption with its ticks, "Process File" (which stands among the file
// buttons in Frame4), the apply buttons, Clear and Edit (Frame6), the
// district the rows apply to (lbApplyTo) and the count of ticked rows
// (lbSelectCount in Frame2). It fills its list, keeps its ticks and says what
// the user did; applying the rows is the window's.

#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

#include "ui/main_window/change_list_model.h"

class QFrame;
class QLabel;
class QPushButton;
class QTreeView;
class QWidget;

namespace quorvin {

struct ChangeListState;
struct ControlStates;

class ChangePanel : public QObject {
  Q_OBJECT

 signals:
  void ProcessClicked();
  // One of the four apply buttons.
  void ApplyClicked(bool SelectedOnly, bool AsSpelling);
  void ClearClicked();
  void EditClicked();
  // The user ticked or unticked a row's box; then, for a click, the click.
  void RowTicked(int row);
  void RowClicked(int row);

 public:
  // Takes Label3, LvChanges, btnProcess, Frame6 and its buttons, lbApplyTo,
  // Frame2 and lbSelectCount.
  explicit ChangePanel(QWidget& form);

  ChangeListModel& Rows() { return *rows_; }
  const ChangeListModel& Rows() const { return *rows_; }

  // Replaces the rows; no selection handler runs.
  void Fill(std::vector<ChangeRow> rows);
  void ClearRows();
  // What the mode table needs to know of the list.
  ChangeListState ListState() const;
  // Unticks and deselects row, as the program does.
  void ReleaseRow(int row);
  // The single column twice as wide as the list.
  void WidenColumn();

  // ---- ticks ----
  struct TickCount {
    int32_t Ticked = 0;   // ticked proposals
    int32_t Refused = 0;  // other rows that were ticked, unticked now
  };
  // Unticks every row: the whole-list buttons alone stay on.
  void ClearTicks();
  // Counts the ticked rows, unticking those that may not stay ticked, and
  // shows "Selected=" with the count.
  TickCount CountTicks();
  // The buttons for lTicked ticked rows: Clear, the apply buttons of the
  // ticked rows or of the whole list, and "Edit" for exactly one.
  void ShowTickButtons(int32_t lTicked);
  // Whether the count of ticked rows is shown.
  bool TickCountShown() const;

  // ---- the district the rows apply to ----
  void ShowApplyTo(const QString& sName);
  void ClearApplyTo();

  void ApplyStates(const ControlStates& states);

 private:
  ChangeListModel* rows_ = nullptr;
  QLabel& Label3;
  QTreeView& LvChanges;
  QPushButton& btnProcess;
  QFrame& Frame6;
  QPushButton& cbApplySelected;
  QPushButton& cbClearSel;
  QPushButton& cbApplyAll;
  QPushButton& cbApplySelSpell;
  QPushButton& cbEditSel;
  QPushButton& cbApplyAllSpell;
  QLabel& lbApplyTo;
  QFrame& Frame2;
  QLabel& lbSelectCount;
};

}  // namespace quorvin
