/*
 * Feeds the district list's view from a table of small rows, each a line number and a colour, and
 * looks up the cell texts in the document whenever the view asks. Rows arrive one by one at their
 * sorted place, in bulk between SetSorted(false) and SetSorted(true), or all at once through
 * SetRowsInOrder. While sorting is off, a model reset is open, so sorted_ also tells the other
 * methods whether they must begin one themselves. Each change to the set or order of rows drops
 * the lookup table behind FindRow, which is rebuilt at the next search.
 */
#include "ui/main_window/district_list_model.h"

#include <QColor>
#include <algorithm>

#include "core/code_page.h"
#include "core/duplicated_names.h"
#include "core/parallel_work.h"
#include "platform/text_codec.h"
#include "platform/units.h"

namespace quorvin {

namespace {

// Names compared byte by byte after upper-casing in the code page.
bool NameLess(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so that bytes from 0x80 up come after the ASCII letters; as signed
    // chars they would be negative and come first.
    const auto x = static_cast<unsigned char>(UpperCaseByte(a[i]));
    const auto y = static_cast<unsigned char>(UpperCaseByte(b[i]));
    if (x != y) return x < y;
  }
  // When one name begins the other, the shorter comes first: "Ash" before "Ashby". Equal names
  // give false both ways, as the binary search in AddRow needs.
  return a.size() < b.size();
}

}  // namespace

// Holds a reference, not a copy: the document must outlive the model, and a change to its records
// sends the view no signal from here.
DistrictListModel::DistrictListModel(const DistrictDocument& document, QObject* parent)
    : QAbstractTableModel(parent), document_(document) {}

int DistrictListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and the cells of a table have no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DistrictListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QString DistrictListModel::ColumnTitle(int column) {
  switch (column) {
    case ColName:
      return QStringLiteral("Name");
    case ColVolume:
      return QStringLiteral("Volume");
    case ColCounty:
      return QStringLiteral("County");
    case ColFounded:
      return QStringLiteral("Founded");
    case ColQtrF:
      return QStringLiteral("QtrF");
    case ColAbolished:
      return QStringLiteral("Abolished");
    case ColQtrA:
      return QStringLiteral("QtrA");
    default:
      return QString();
  }
}

QString DistrictListModel::CellTextOf(int32_t district, int column) const {
  // A row can hold a number the document no longer has; it then shows empty cells.
  if (!document_.Districts.Contains(district)) return QString();
  const DistrictRecord& record = document_.District(district);
  switch (column) {
    case ColName:
      return ToQString(record.Name);
    case ColVolume:
      return ToQString(record.Volumes.Shown());
    case ColCounty:
      return ToQString(record.County);
    case ColFounded:
      return QString::number(record.Founded);
    case ColQtrF:
      return QString::number(record.QtrF);
    case ColAbolished:
      return QString::number(record.Abolished);
    case ColQtrA:
      return QString::number(record.QtrA);
    default:
      return QString();
  }
}

QString DistrictListModel::CellText(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return QString();
  return CellTextOf(rows_[static_cast<size_t>(row)].District, column);
}

QVariant DistrictListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const Row& row = rows_[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return CellTextOf(row.District, index.column());
    case Qt::ForegroundRole:
      // The colour is the row text's, the name's; the other columns keep the
      // list's own.
      if (row.HasColour && index.column() == ColName) return QColor(ToQColor(row.Colour));
      return {};
    case Qt::TextAlignmentRole:
      if (index.column() == ColVolume) return int(Qt::AlignRight | Qt::AlignVCenter);
      if (index.column() == ColFounded || index.column() == ColAbolished)
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    case TagRole:
      return row.District;
    default:
      // An empty value leaves the view to its own default for the role.
      return {};
  }
}

QVariant DistrictListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return ColumnTitle(section);
  // The same alignments as data() gives the cells, so a caption stands over its column; change
  // both together.
  if (role == Qt::TextAlignmentRole) {
    if (section == ColVolume) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (section == ColFounded || section == ColAbolished)
      return int(Qt::AlignHCenter | Qt::AlignVCenter);
    return int(Qt::AlignLeft | Qt::AlignVCenter);
  }
  return {};
}

Qt::ItemFlags DistrictListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;  // never editable in place
}

void DistrictListModel::Clear() {
  firstRowValid_ = false;
  if (!sorted_) {
    rows_.clear();  // inside the reset that switching sorting off began
    return;
  }
  beginResetModel();
  rows_.clear();
  endResetModel();
}

// Sends no signals of its own, so it may run only inside an open reset.
void DistrictListModel::SortRows() {
  firstRowValid_ = false;
  std::vector<int32_t> districts(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) districts[i] = rows_[i].District;
  std::vector<Row> sorted;
  sorted.reserve(rows_.size());
  // ListOrderOf is used here as giving positions in districts, not district numbers, so each row
  // moves with its colour: rows for 7, 3, 5 and positions 1, 0, 2 give 3, 7, 5.
  for (const uint32_t position : ListOrderOf(document_, districts))
    sorted.push_back(rows_[position]);
  rows_ = std::move(sorted);
}

void DistrictListModel::SetRowsInOrder(const std::vector<int32_t>& districts,
                                       const std::vector<uint8_t>& coloured, uint32_t colour) {
  // With sorting off the reset is already open; the endResetModel below closes whichever one it
  // is.
  if (sorted_) beginResetModel();
  sorted_ = true;
  firstRowValid_ = false;
  rows_.clear();
  // Sized before the pieces start, so each writes only its own slots and nothing is reallocated
  // under them.
  rows_.resize(districts.size());
  ForEachPieceTaken(districts.size(), 16384, [&](size_t, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      const int32_t district = districts[i];
      const auto d = static_cast<size_t>(district);
      // A number past the end of coloured gets the normal colour; a negative one turns into a huge
      // size_t and is caught the same way.
      const bool hasColour = d < coloured.size() && coloured[d] != 0;
      rows_[i] = Row{district, hasColour, hasColour ? colour : 0};
    }
  });
  endResetModel();
}

void DistrictListModel::SetSorted(bool sorted) {
  // Without this a repeated call would begin a second reset, or end one that was never begun.
  if (sorted == sorted_) return;
  sorted_ = sorted;
  if (!sorted_) {
    // The view hears of the rows added from now on when sorting is switched on
    // again: one reset instead of a signal per row.
    beginResetModel();
    return;
  }
  SortRows();
  endResetModel();
}

// While sorting is off the returned row holds only until SetSorted(true), which may move it.
int DistrictListModel::AddRow(int32_t district, std::optional<uint32_t> colour) {
  firstRowValid_ = false;
  Row row{district, colour.has_value(), colour.value_or(0)};
  int position = static_cast<int>(rows_.size());
  if (sorted_) {
    // After every row of an equal or smaller name.
    const auto at =
        std::upper_bound(rows_.begin(), rows_.end(), row, [this](const Row& a, const Row& b) {
          // The search relies on the rows already being in this order, so the orders from
          // ListOrderOf and SetRowsInOrder's caller must agree with NameLess.
          return NameLess(document_.District(a.District).Name, document_.District(b.District).Name);
        });
    // With Ash, Elm, Elm, Oak listed, a new "elm" gets position 3.
    position = static_cast<int>(at - rows_.begin());
  }
  if (!sorted_) {
    rows_.push_back(row);
    return position;
  }
  // Qt wants the insertion announced before rows_ changes and ended after it, so that the view's
  // indexes and selection are moved along.
  beginInsertRows(QModelIndex(), position, position);
  rows_.insert(rows_.begin() + position, row);
  endInsertRows();
  return position;
}

int32_t DistrictListModel::Tag(int row) const {
  // 0 stands for no row, since district lines are numbered from 1.
  if (row < 0 || row >= static_cast<int>(rows_.size())) return 0;
  return rows_[static_cast<size_t>(row)].District;
}

int DistrictListModel::FindRow(int32_t district) const {
  // One pass over the rows after a change, then each search is a single lookup.
  if (!firstRowValid_) {
    firstRow_.assign(static_cast<size_t>(std::max(0, document_.DistrictCount())) + 1, -1);
    for (size_t i = 0; i < rows_.size(); ++i) {
      const auto d = static_cast<size_t>(rows_[i].District);
      // A row's number may be above the document's present count; the table grows rather than
      // being written past its end.
      if (d >= firstRow_.size()) firstRow_.resize(d + 1, -1);
      // Rows are visited from the top, so the first stays: a district at rows 2 and 9 is found at
      // 2.
      if (firstRow_[d] < 0) firstRow_[d] = static_cast<int>(i);
    }
    firstRowValid_ = true;
  }
  if (district < 1 || static_cast<size_t>(district) >= firstRow_.size()) return -1;
  return firstRow_[static_cast<size_t>(district)];
}

// Nothing is returned both for a row out of range and for one in the normal colour.
std::optional<uint32_t> DistrictListModel::RowColour(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return std::nullopt;
  const Row& r = rows_[static_cast<size_t>(row)];
  if (!r.HasColour) return std::nullopt;
  return r.Colour;
}

// No row moves, so the table behind FindRow stays valid.
void DistrictListModel::SetRowColour(int row, std::optional<uint32_t> colour) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  Row& r = rows_[static_cast<size_t>(row)];
  r.HasColour = colour.has_value();
  r.Colour = colour.value_or(0);
  emit dataChanged(index(row, 0), index(row, ColumnCount - 1), {Qt::ForegroundRole});
}

}  // namespace quorvin
