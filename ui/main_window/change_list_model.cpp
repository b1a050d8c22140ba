/*
 * Holds the rows of the change list and, apart from them, the set of ticked row numbers. A tick
 * made through the view arrives in setData, which stores it with SetTicked and then emits
 * UserTicked; code that calls SetTicked or UntickAll itself only causes dataChanged, so the view
 * repaints but no tick handler runs. Ticks refer to rows by position and hold only until the next
 * Fill.
 */
#include "ui/main_window/change_list_model.h"

#include <QBrush>
#include <utility>

#include "platform/text_codec.h"
#include "platform/units.h"

namespace quorvin {

ChangeListModel::ChangeListModel(QObject* parent) : QAbstractListModel(parent) {}

int ChangeListModel::rowCount(const QModelIndex& parent) const {
  // A list has no children, so a valid parent must report none.
  return parent.isValid() ? 0 : Count();
}

QVariant ChangeListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count() || index.column() != 0) return {};
  const int row = index.row();
  switch (role) {
    case Qt::DisplayRole:
      return Text(row);
    case Qt::ForegroundRole:
      return QBrush(ToQColor(Colour(row)));
    case Qt::CheckStateRole:
      return static_cast<int>(Ticked(row) ? Qt::Checked : Qt::Unchecked);
    case TagRole:
      return Tag(row);
    case KeyRole:
      // Keys count from 1: row 0 is A1.
      return QStringLiteral("A") + QString::number(row + 1);
    default:
      return {};
  }
}

bool ChangeListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= Count() || role != Qt::CheckStateRole) return false;
  const bool ticked = value.toInt() == Qt::Checked;
  // Setting a box to the state it already has succeeds without a signal, so UserTicked always
  // means a real change.
  if (ticked == Ticked(index.row())) return true;
  SetTicked(index.row(), ticked);
  // Emitted after the tick is stored, so a handler reads the new state and may take the tick back
  // with SetTicked without setting off UserTicked again.
  emit UserTicked(index.row());
  return true;
}

QVariant ChangeListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole) return QString();
  return {};
}

Qt::ItemFlags ChangeListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Never edited in place; every row has its box.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

void ChangeListModel::Fill(std::vector<ChangeRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  // Must happen within the reset: old row numbers would otherwise tick unrelated new rows.
  ticked_.clear();
  endResetModel();
}

void ChangeListModel::Clear() { Fill({}); }

int32_t ChangeListModel::Tag(int row) const {
  // The 0 for a row out of range is also the tag of a proposal that may be applied, so a caller
  // must check the range before trusting it.
  if (row < 0 || row >= Count()) return 0;
  return rows_[static_cast<size_t>(row)].Tag;
}

// The view points into rows_ and is valid only until the next Fill or Clear.
std::string_view ChangeListModel::TextBytes(int row) const {
  if (row < 0 || row >= Count()) return {};
  return rows_[static_cast<size_t>(row)].Text;
}

QString ChangeListModel::Text(int row) const { return ToQString(TextBytes(row)); }

uint32_t ChangeListModel::Colour(int row) const {
  if (row < 0 || row >= Count()) return 0;
  return rows_[static_cast<size_t>(row)].Colour;
}

bool ChangeListModel::Ticked(int row) const { return ticked_.count(row) > 0; }

void ChangeListModel::SetTicked(int row, bool ticked) {
  if (row < 0 || row >= Count() || Ticked(row) == ticked) return;
  if (ticked) {
    ticked_.insert(row);
  } else {
    ticked_.erase(row);
  }
  const QModelIndex at = index(row);
  emit dataChanged(at, at, {Qt::CheckStateRole});
}

void ChangeListModel::UntickAll() {
  // The set is emptied before the first signal, so whoever reads the model during dataChanged
  // already sees every row unticked. The moved-out copy tells which rows need repainting.
  const std::set<int> was = std::move(ticked_);
  ticked_.clear();
  for (const int row : was) {
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {Qt::CheckStateRole});
  }
}

// Returns all rows, ticked or not, each with its tick as a flag; the choice between ticked rows
// and the whole list is left to the caller.
std::vector<ChangeListRow> ChangeListModel::ApplyRows() const {
  std::vector<ChangeListRow> rows;
  rows.reserve(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) {
    rows.push_back({rows_[i].Text, rows_[i].Tag, ticked_.count(static_cast<int>(i)) > 0});
  }
  return rows;
}

}  // namespace quorvin
