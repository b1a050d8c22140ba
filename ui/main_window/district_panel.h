#pragma once
// The district column of the main window: the district list (lvAlpha) under
// its caption, the comment categories (lbComments) and the comments of the
// district shown (lvComments). It fills and measures its lists and says when
// the user chooses a district or a category; what follows is the window's.

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/district_document.h"
#include "core/duplicated_names.h"
#include "ui/main_window/district_column_widths.h"

class QLabel;
class QListWidget;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace quorvin {

class DistrictListModel;
struct ControlStates;

class DistrictPanel : public QObject {
  Q_OBJECT

 signals:
  // The user chose a district row, or clicked the row already chosen.
  void DistrictChosen();
  // The user chose a comment category (or the program chose one unguarded).
  void CategoryChosen();

 public:
  // Takes Label1, lvAlpha, lbComments and lvComments from form; columnWidths
  // are the district list's widths in twips (index 0 unused), kept with the
  // window's state.
  DistrictPanel(QWidget& form, const DistrictDocument& document,
                std::vector<int32_t>& columnWidths);
  ~DistrictPanel() override;

  DistrictListModel& Rows() { return *rows_; }
  const DistrictListModel& Rows() const { return *rows_; }

  // ---- the district list ----
  // Lists the districts in the order the read sorted their names and
  // measures the columns; ShowColumnWidths applies the widths measured.
  void FillRows(const DistrictNameOrder& order);
  void ShowColumnWidths();
  // Lists every district line of the category ("ALL": every one), as the
  // category filter does, in sorted order.
  void ListCategory(const std::string& category);
  // Empties the list; no selection handler runs.
  void ClearRows();
  // The text width in the window's font, in twips.
  double TextWidth(const QString& text) const;
  // Makes the first row of the district the selected and current row and
  // scrolls to it, without a DistrictChosen. False when no row shows it.
  bool SelectRow(int32_t lDistrict);
  // The row chosen and its tag; -1 and 0 when none is.
  int SelectedRow() const;
  int32_t SelectedTag() const;
  bool ListEnabled() const;
  void FocusList();

  // ---- categories ----
  // The chosen category's text; nothing when none is chosen.
  std::optional<QString> ChosenCategory() const;
  // Only " All", quietly.
  void ResetCategories();
  void AddCategories(const std::vector<std::string>& categories);
  // Chooses " All" as a user would: CategoryChosen follows.
  void ChooseAllCategories();
  // Chooses " All" with no CategoryChosen.
  void ChooseAllCategoriesQuietly();

  // ---- comments ----
  void ClearComments();
  // Empties the comments and fits their text column to the list's width.
  void ResetComments();
  // The comments of lDistrict, long ones wrapped over several rows.
  void ShowComments(int32_t lDistrict);

  // The enabled states of a mode (the categories only).
  void ApplyStates(const ControlStates& states);

 private:
  void AddRow(int32_t d);
  void WidenColumns(int32_t d);
  void WrapComment(QTreeWidgetItem* row, const QString& comment);

  QWidget& form_;
  const DistrictDocument& document_;
  std::vector<int32_t>& columnWidths_;
  DistrictListModel* rows_ = nullptr;
  QLabel& Label1;
  QTreeView& lvAlpha;
  QListWidget& lbComments;
  QTreeWidget& lvComments;
  // The list's texts measured while it is filled.
  DistrictColumnWidths widths_;
};

}  // namespace quorvin
