#pragma once
// The rows of the district list: one per district line shown, read from the
// records on demand, so a file of hundreds of thousands of districts lists at
// once.

#include <QAbstractTableModel>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/district_document.h"

namespace quorvin {

class DistrictListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The columns, in order.
  enum Column { ColName, ColVolume, ColCounty, ColFounded, ColQtrF, ColAbolished, ColQtrA };
  static constexpr int ColumnCount = 7;
  // The district index of a row, as its tag.
  static constexpr int TagRole = Qt::UserRole;

  explicit DistrictListModel(const DistrictDocument& document, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The header captions.
  static QString ColumnTitle(int column);
  // The text a row shows in a column, for measuring and for tests.
  QString CellText(int row, int column) const;
  QString CellTextOf(int32_t district, int column) const;

  void Clear();
  // While sorting is off, rows are added at the end and the view is told of
  // them when sorting is switched on again, which sorts them by name without
  // regard to case (districts of equal names in file order); while it is on,
  // rows are added at their place. Sorting starts on.
  void SetSorted(bool sorted);
  bool Sorted() const { return sorted_; }
  // Adds a row for the district, in the colour given (nothing: the list's
  // normal colour). Returns its row.
  int AddRow(int32_t district, std::optional<uint32_t> colour);

  // Replaces every row by the districts given, already in the order sorting
  // gives them: district d in colour when coloured[d] is not 0, else in the
  // list's normal colour. Sorting is left on. The rows are made on the cores.
  void SetRowsInOrder(const std::vector<int32_t>& districts, const std::vector<uint8_t>& coloured,
                      uint32_t colour);

  int32_t Tag(int row) const;
  // The first row, from the top, for the district; -1 when it has none.
  int FindRow(int32_t district) const;
  std::optional<uint32_t> RowColour(int row) const;
  void SetRowColour(int row, std::optional<uint32_t> colour);

 private:
  struct Row {
    int32_t District = 0;
    bool HasColour = false;
    uint32_t Colour = 0;
  };
  void SortRows();

  const DistrictDocument& document_;
  std::vector<Row> rows_;
  // The first row of each district, built when first asked after a change.
  mutable std::vector<int> firstRow_;
  mutable bool firstRowValid_ = false;
  bool sorted_ = true;
};

}  // namespace quorvin
