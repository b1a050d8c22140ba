#pragma once
// The rows of a list view as a test reads them: through the view's model and
// selection, as the user sees them (text, tag, key, colour, tick, selection).

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QBrush>
#include <QColor>
#include <QItemSelectionModel>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "ui/main_window/change_list_model.h"

namespace quorvin::testing {

class ListRow {
 public:
  ListRow(QAbstractItemView& view, int row) : view_(&view), row_(row) {}

  int Row() const { return row_; }
  QModelIndex Index() const { return view_->model()->index(row_, 0); }
  QString Text() const { return Index().data(Qt::DisplayRole).toString(); }
  // The tag (Qt::UserRole) and the key (Qt::UserRole + 1) of the row.
  int32_t Tag() const { return Index().data(Qt::UserRole).toInt(); }
  QString Key() const { return Index().data(Qt::UserRole + 1).toString(); }
  // The text's colour; black where the row has the list's own.
  QColor Foreground() const {
    return qvariant_cast<QBrush>(Index().data(Qt::ForegroundRole)).color();
  }
  bool Ticked() const { return Index().data(Qt::CheckStateRole).toInt() == Qt::Checked; }
  // Sets the box as the program would: no handler of the user's tick runs.
  void SetTicked(bool ticked) {
    if (auto* changes = qobject_cast<ChangeListModel*>(view_->model())) {
      changes->SetTicked(row_, ticked);
    } else {
      view_->model()->setData(Index(), ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
  }
  bool Selected() const { return view_->selectionModel()->isSelected(Index()); }
  void SetSelected(bool selected) {
    view_->selectionModel()->select(
        Index(), selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
  }
  // Where the row stands in the view's viewport, scrolled into sight first.
  QRect Rect() const {
    view_->scrollTo(Index());
    return view_->visualRect(Index());
  }

 private:
  QAbstractItemView* view_;
  int row_;
};

inline int RowCount(const QAbstractItemView& view) { return view.model()->rowCount(); }

inline ListRow RowAt(QAbstractItemView& view, int row) { return ListRow(view, row); }

inline QStringList RowTexts(const QAbstractItemView& view) {
  QStringList texts;
  for (int row = 0; row < RowCount(view); ++row)
    texts << view.model()->index(row, 0).data(Qt::DisplayRole).toString();
  return texts;
}

// The first row showing the text, from the top.
inline std::optional<ListRow> RowWithText(QAbstractItemView& view, const QString& text) {
  for (int row = 0; row < RowCount(view); ++row) {
    if (view.model()->index(row, 0).data(Qt::DisplayRole).toString() == text)
      return ListRow(view, row);
  }
  return std::nullopt;
}

}  // namespace quorvin::testing
