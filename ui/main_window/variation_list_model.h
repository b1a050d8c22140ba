#pragma once
// The rows of the variation list: one per variation of the district shown,
// in ascending order of text, each carrying its slot number. Texts are read
// from the records when a row is drawn, so a district of a hundred thousand
// variations lists in the time its sort takes.

#include <QAbstractListModel>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/district_document.h"

namespace quorvin {

class VariationListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // The slot number of a row, as its tag; "A" and the slot number, as its key.
  static constexpr int TagRole = Qt::UserRole;
  static constexpr int KeyRole = Qt::UserRole + 1;

  // What a fill counted of the rows it made.
  struct FillCounts {
    int32_t Invalid = 0;
    int32_t Warning = 0;
  };

  explicit VariationListModel(const DistrictDocument& document, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // One row for each slot of lDistrict that is not deleted, coloured from the
  // slot's cached facts, sorted by text (equal texts in slot order). When
  // the rows showed the district as its last duplicate scan but one left it,
  // only the rows of the slots that scan changed are told of or moved;
  // otherwise the list is reset.
  FillCounts Fill(int32_t lDistrict);
  void Clear();

  // The district the rows belong to; 0 when none is listed.
  int32_t District() const { return district_; }
  int Count() const { return static_cast<int>(rows_.size()); }
  // The slot number of a row; 0 for no row.
  int32_t Slot(int row) const;
  // The row showing slot j; -1 when none does.
  int RowOf(int32_t j) const;
  // The text of a row's slot, as the records hold it now.
  std::string_view TextBytes(int row) const;
  QString Text(int row) const;
  // The row's colour; nothing when it has the list's own.
  std::optional<uint32_t> RowColour(int row) const;
  // The records changed the texts of rows in place (the marker toggles): the
  // rows keep their places and colours until the next fill.
  void TextsChanged();
  // The same for the rows of the changed slots alone.
  void TextsChanged(const std::vector<int32_t>& changed);

 private:
  struct Row {
    int32_t Slot = 0;
    uint32_t Colour = 0;
    bool HasColour = false;
    // What the row is sorted by: the ranks of its text's first sixteen
    // bytes as two numbers, and where its text's ranks stand in ranked_.
    uint64_t First = 0;
    uint64_t Second = 0;
    size_t Offset = 0;
    size_t Length = 0;
  };

  void ColourRow(Row& row, const VariationEntry& slot, FillCounts& counts);
  void SetSortKey(Row& row, std::string_view text);
  bool SortKeyIs(const Row& row, std::string_view text) const;
  bool RowLess(const Row& a, const Row& b) const;
  void SortAfresh(int32_t district, FillCounts& counts);
  // False when the rows cannot simply be brought up to date: slots came or
  // went, or too many texts changed.
  bool Resort(FillCounts& counts);
  // The rows of the slots the last scan changed, recoloured and moved to
  // their places; false when they are too many or one is not listed.
  bool UpdateAltered(const std::vector<int32_t>& altered);
  void MoveRow(int from, Row row);

  const DistrictDocument& document_;
  int32_t district_ = 0;
  std::vector<Row> rows_;
  // The ranks of the rows' texts as they were sorted, one after the other.
  std::string ranked_;
  // What the last fill counted.
  FillCounts counts_;
  // The rows show the district as scan number scansSeen_ left it.
  bool inStep_ = false;
  uint64_t scansSeen_ = 0;
  // The row of each slot, built when first asked after a fill.
  mutable std::vector<int> rowOfSlot_;
  mutable bool rowOfSlotValid_ = false;
};

}  // namespace quorvin
