#pragma once
// A window of groups of rows, each group one row that opens to its members:
// the similar variations (a group of near-duplicates) and the changes since
// opening (a district and what changed in it). Sortable by any column,
// resizable, its size kept; a double-click (or Enter) on a row that names a
// place asks to go there.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/platform.h"

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTreeView;
class QModelIndex;

namespace quorvin {

class GroupedReportWindow : public QDialog {
  Q_OBJECT

 public:
  // A row and the place it names (District 0: none).
  struct Row {
    QStringList Cells;
    int District = 0;
    int Slot = 0;
  };

  GroupedReportWindow(Platform& platform, const QString& objectName, const QString& caption,
                      const QStringList& headers, QWidget* parent = nullptr);
  ~GroupedReportWindow() override;

  void AddGroup(const Row& group, const std::vector<Row>& members);
  void SetSummary(const QString& text);

  QTreeView& View() { return *view_; }
  QStandardItemModel& Model() { return *model_; }
  int GroupCount() const;

  // Modally, through platform.Modals, at the size it last had.
  void ShowModal();

  // Data roles of the first cell of each row.
  static constexpr int DistrictRole = Qt::UserRole + 1;
  static constexpr int SlotRole = Qt::UserRole + 2;

 signals:
  void GoTo(int District, int Slot);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Choose(const QModelIndex& index);

  Platform& platform_;
  QStandardItemModel* model_;
  QTreeView* view_;
  QLabel* summary_;
  QPushButton* cbClose_;
};

}  // namespace quorvin
