#pragma once
// The variation column of the main window: the variation list
// (lvVariations) under its caption, the buttons under it (Delete, Add, the
// "!" and Date% toggles, Save Selected Variations: Frame5) and the reason
// line below them (lbWhyError), which says what is wrong with a variation or
// what a command found. It fills its list and says which buttons the user
// pressed; the edits themselves are the window's.

#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

#include "core/district_document.h"
#include "core/marker_rules.h"
#include "ui/main_window/variation_list_model.h"

class QEvent;
class QFrame;
class QLabel;
class QPushButton;
class QTreeView;
class QWidget;

namespace quorvin {

struct ControlStates;

class VariationPanel : public QObject {
  Q_OBJECT

 signals:
  // The user chose variations; row is the current row (the one clicked).
  void VariationsChosen(int row);
  void AddClicked();
  void DeleteClicked();
  void ToggleClicked(MarkerToggle toggle);
  void SaveVariationsClicked();

 public:
  // Takes Label2, lvVariations, Frame5 and its buttons, and lbWhyError.
  VariationPanel(QWidget& form, DistrictDocument& document);
  ~VariationPanel() override;

  VariationListModel& Rows() { return *rows_; }
  const VariationListModel& Rows() const { return *rows_; }

  // ---- the list ----
  // Lists the district's variations and leaves no row chosen; no selection
  // handler runs.
  VariationListModel::FillCounts Fill(int32_t lDistrict);
  void ClearRows();
  // The texts of the changed slots' rows changed in place (the toggles):
  // order and colours stay until the list is next filled.
  void TextsChanged(const std::vector<int32_t>& changed);
  // The selected rows, top to bottom, and their slot numbers in that order.
  std::vector<int> SelectedRows() const;
  std::vector<int32_t> SelectedSlots() const;
  // Chooses row as a click would (VariationsChosen follows, also when it is
  // chosen already) and scrolls to it.
  void ChooseRow(int row);
  // The single column twice as wide as the list.
  void WidenColumn();

  // ---- the buttons ----
  // "Add !" or "Remove !", "Add Date%" or "Remove Date%".
  void ShowToggleCaptions(bool bRemoveSpelling, bool bRemoveDate);
  QString ToggleCaption(MarkerToggle toggle) const;
  void DisableToggle(MarkerToggle toggle);
  void ApplyStates(const ControlStates& states);

  // ---- the reason line ----
  void ClearReason();
  // Empty on the grey of the line at rest.
  void ResetReason();
  void ShowReason(const QString& sText);
  // The text on the background colour (0x00BBGGRR) of a warning.
  void ShowWarning(const QString& sText, uint32_t colour);
  void PaintReason(uint32_t colour);
  QString ReasonText() const;

 private:
  bool FilterListEvent(QEvent* event);
  QPushButton& ToggleButton(MarkerToggle toggle) const;

  VariationListModel* rows_ = nullptr;
  QLabel& Label2;
  QTreeView& lvVariations;
  QFrame& Frame5;
  QPushButton& cbDelete;
  QPushButton& cbAdd;
  QPushButton& cbShriek;
  QPushButton& cbSaveVariations;
  QPushButton& cbDate;
  QLabel& lbWhyError;
};

}  // namespace quorvin
