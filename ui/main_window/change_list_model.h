#pragma once
// The rows of the change list: one per row read from a change file, in file
// order, each with its tag, its colour and a tick box. The ticked rows are
// kept in step with the boxes, so counting or clearing them takes time in
// proportion to the ticks, not to the rows.

#include <QAbstractListModel>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "core/change_apply.h"
#include "core/change_file.h"

namespace quorvin {

class ChangeListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // The row's tag (0 a proposal that may be applied); "A" and the row number.
  static constexpr int TagRole = Qt::UserRole;
  static constexpr int KeyRole = Qt::UserRole + 1;

  explicit ChangeListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Only the tick box changes here: the view sets it for the user's click on
  // a box or the space key, and UserTicked reports it. The program's own
  // ticks go through SetTicked and report nothing.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Replaces every row, all unticked.
  void Fill(std::vector<ChangeRow> rows);
  void Clear();

  int Count() const { return static_cast<int>(rows_.size()); }
  int32_t Tag(int row) const;
  std::string_view TextBytes(int row) const;
  QString Text(int row) const;
  uint32_t Colour(int row) const;
  bool Ticked(int row) const;
  void SetTicked(int row, bool ticked);
  // The ticked rows, top to bottom.
  const std::set<int>& TickedRows() const { return ticked_; }
  void UntickAll();
  // The rows as the apply commands read them.
  std::vector<ChangeListRow> ApplyRows() const;

 signals:
  // The user ticked or unticked the row; its box has changed already.
  void UserTicked(int row);

 private:
  std::vector<ChangeRow> rows_;
  std::set<int> ticked_;
};

}  // namespace quorvin
