#include "ui/main_window/variation_list_model.h"

#include <QBrush>
#include <algorithm>
#include <array>
#include <numeric>

#include "core/code_page.h"
#include "core/colours.h"
#include "core/variation_display.h"
#include "platform/text_codec.h"
#include "platform/units.h"

namespace quorvin {

namespace {

// Each byte's place among the code points of all 256 bytes: texts compared
// rank by rank stand in the order of their characters, as the list shows
// them, without being converted first.
std::array<uint8_t, 256> MakeRanks() {
  std::array<int, 256> bytes{};
  std::iota(bytes.begin(), bytes.end(), 0);
  std::sort(bytes.begin(), bytes.end(), [](int a, int b) {
    return CodePointOfByte(static_cast<char>(a)) < CodePointOfByte(static_cast<char>(b));
  });
  std::array<uint8_t, 256> ranks{};
  for (size_t i = 0; i < bytes.size(); ++i) ranks[static_cast<size_t>(bytes[i])] = uint8_t(i);
  return ranks;
}

const std::array<uint8_t, 256> kRanks = MakeRanks();

inline uint8_t RankOf(char c) { return kRanks[static_cast<unsigned char>(c)]; }

// The ranks of eight bytes from position from as one number, a short text
// padded with the lowest rank: two of them decide nearly every comparison of
// a sort at once.
uint64_t RankWord(std::string_view ranked, size_t from) {
  uint64_t word = 0;
  for (size_t k = from; k < from + 8; ++k)
    word = (word << 8) | (k < ranked.size() ? static_cast<unsigned char>(ranked[k]) : 0u);
  return word;
}

}  // namespace

VariationListModel::VariationListModel(const DistrictDocument& document, QObject* parent)
    : QAbstractListModel(parent), document_(document) {}

int VariationListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

QVariant VariationListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count() || index.column() != 0) return {};
  const Row& row = rows_[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return Text(index.row());
    case Qt::ForegroundRole:
      if (row.HasColour) return QBrush(ToQColor(row.Colour));
      return {};
    case TagRole:
      return row.Slot;
    case KeyRole:
      return QStringLiteral("A") + QString::number(row.Slot);
    default:
      return {};
  }
}

QVariant VariationListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // One column under an empty caption.
  if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole) return QString();
  return {};
}

Qt::ItemFlags VariationListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;  // never edited in place
}

void VariationListModel::SetSortKey(Row& row, std::string_view text) {
  row.Offset = ranked_.size();
  row.Length = text.size();
  for (const char c : text) ranked_ += static_cast<char>(RankOf(c));
  const std::string_view mine = std::string_view(ranked_).substr(row.Offset, row.Length);
  row.First = RankWord(mine, 0);
  row.Second = RankWord(mine, 8);
}

bool VariationListModel::SortKeyIs(const Row& row, std::string_view text) const {
  if (row.Length != text.size()) return false;
  const char* ranks = ranked_.data() + row.Offset;
  for (size_t k = 0; k < text.size(); ++k)
    if (static_cast<unsigned char>(ranks[k]) != RankOf(text[k])) return false;
  return true;
}

bool VariationListModel::RowLess(const Row& a, const Row& b) const {
  if (a.First != b.First) return a.First < b.First;
  if (a.Second != b.Second) return a.Second < b.Second;
  // string_view compares as unsigned bytes, a shorter text before a longer
  // one it begins.
  const std::string_view all = ranked_;
  const int order = all.substr(a.Offset, a.Length).compare(all.substr(b.Offset, b.Length));
  if (order != 0) return order < 0;
  return a.Slot < b.Slot;
}

VariationListModel::FillCounts VariationListModel::Fill(int32_t lDistrict) {
  const int32_t district = document_.Districts.Contains(lDistrict) ? lDistrict : 0;
  const DuplicateScanMemo& scan = document_.LastScan;
  // No slot changed through the document since the district's last scan.
  const bool scanHolds =
      district != 0 && scan.District == district && scan.SlotEditsSeen == document_.SlotEdits;
  if (district == district_ && inStep_ && scanHolds && scan.AlteredKnown &&
      scan.Scans == scansSeen_ + 1 && UpdateAltered(scan.Altered)) {
    scansSeen_ = scan.Scans;
    return counts_;
  }
  FillCounts counts;
  beginResetModel();
  rowOfSlotValid_ = false;
  if (district == 0) {
    rows_.clear();
    ranked_.clear();
  } else if (district != district_ || !Resort(counts)) {
    SortAfresh(district, counts);
  }
  district_ = district;
  counts_ = counts;
  inStep_ = scanHolds;
  scansSeen_ = scan.Scans;
  endResetModel();
  return counts;
}

bool VariationListModel::UpdateAltered(const std::vector<int32_t>& altered) {
  // As many as Resort moves without sorting; the keys are all as they were,
  // so no slot came or went.
  constexpr size_t MostAltered = 64;
  if (altered.size() > MostAltered) return false;
  const DistrictRecord& r = document_.District(district_);
  for (const int32_t j : altered) {
    const VariationEntry* slot = r.Variations.Find(j);
    if (slot == nullptr) return false;
    if (!slot->IsDeleted() && RowOf(j) < 0) return false;
  }
  for (const int32_t j : altered) {
    const VariationEntry& slot = r.Variations[j];
    if (slot.IsDeleted()) continue;
    const int at = RowOf(j);
    Row row = rows_[static_cast<size_t>(at)];
    static_assert(ColourInvalid != ColourWarning && ColourInvalid != ColourDuplicate &&
                      ColourInvalid != ColourUnusualCapitals && ColourWarning != ColourDuplicate &&
                      ColourWarning != ColourUnusualCapitals,
                  "a row's colour tells its shade");
    counts_.Invalid -= row.HasColour && row.Colour == ColourInvalid ? 1 : 0;
    counts_.Warning -= row.HasColour && row.Colour == ColourWarning ? 1 : 0;
    ColourRow(row, slot, counts_);
    if (SortKeyIs(row, slot.Text.View())) {
      rows_[static_cast<size_t>(at)] = row;
      emit dataChanged(index(at), index(at));
    } else {
      SetSortKey(row, slot.Text.View());
      MoveRow(at, row);
    }
  }
  return true;
}

void VariationListModel::MoveRow(int from, Row row) {
  // The rows but this one stand in order, and this one's old key among them:
  // its new place is found among all of them.
  const auto less = [this](const Row& a, const Row& b) { return RowLess(a, b); };
  const int before =
      static_cast<int>(std::lower_bound(rows_.begin(), rows_.end(), row, less) - rows_.begin());
  rows_[static_cast<size_t>(from)] = row;
  if (before == from || before == from + 1) {
    emit dataChanged(index(from), index(from));
    return;
  }
  beginMoveRows(QModelIndex(), from, from, QModelIndex(), before);
  const int to = before < from ? before : before - 1;
  const auto first = rows_.begin();
  if (to < from) {
    std::rotate(first + to, first + from, first + from + 1);
  } else {
    std::rotate(first + from, first + from + 1, first + to + 1);
  }
  if (rowOfSlotValid_) {
    for (int k = std::min(from, to); k <= std::max(from, to); ++k)
      rowOfSlot_[static_cast<size_t>(rows_[static_cast<size_t>(k)].Slot)] = k;
  }
  endMoveRows();
  // Its text may have changed too.
  emit dataChanged(index(to), index(to));
}

void VariationListModel::ColourRow(Row& row, const VariationEntry& slot, FillCounts& counts) {
  const VariationColouring colouring = ColouringOf(slot);
  if (colouring.Shade == VariationShade::Invalid) ++counts.Invalid;
  if (colouring.Shade == VariationShade::Warning) ++counts.Warning;
  row.Colour = colouring.Colour;
  row.HasColour = colouring.Shade != VariationShade::Default;
}

void VariationListModel::SortAfresh(int32_t district, FillCounts& counts) {
  const DistrictRecord& r = document_.District(district);
  rows_.clear();
  rows_.reserve(static_cast<size_t>(r.VariationCount()));
  // Each text's ranks side by side in one buffer, so that ties of the
  // prefix words are settled by comparing bytes.
  size_t total = 0;
  for (int32_t i = 1; i <= r.VariationCount(); ++i) total += r.Variations[i].Text.size();
  ranked_.clear();
  ranked_.reserve(total);
  for (int32_t i = 1; i <= r.VariationCount(); ++i) {
    const VariationEntry& slot = r.Variations[i];
    if (slot.IsDeleted()) continue;
    Row row;
    row.Slot = i;
    ColourRow(row, slot, counts);
    SetSortKey(row, slot.Text.View());
    rows_.push_back(row);
  }
  std::sort(rows_.begin(), rows_.end(),
            [this](const Row& a, const Row& b) { return RowLess(a, b); });
}

bool VariationListModel::Resort(FillCounts& counts) {
  // The same district with the same slots listed: every row is coloured
  // afresh, and only rows whose text changed are moved to their new places.
  // A few changed texts (a marker taken back by Undo) then cost no sort.
  constexpr size_t MostMoved = 64;
  const DistrictRecord& r = document_.District(district_);
  int32_t live = 0;
  for (int32_t i = 1; i <= r.VariationCount(); ++i) live += r.Variations[i].IsDeleted() ? 0 : 1;
  if (static_cast<size_t>(live) != rows_.size()) return false;
  std::vector<size_t> moved;
  FillCounts found;
  for (size_t k = 0; k < rows_.size(); ++k) {
    Row& row = rows_[k];
    const VariationEntry* slot = r.Variations.Find(row.Slot);
    if (slot == nullptr || slot->IsDeleted()) return false;
    ColourRow(row, *slot, found);
    if (SortKeyIs(row, slot->Text.View())) continue;
    moved.push_back(k);
    if (moved.size() > MostMoved) return false;
  }
  // Out of the list, keyed by their new texts, and back at their places.
  std::vector<Row> taken;
  taken.reserve(moved.size());
  for (auto k = moved.rbegin(); k != moved.rend(); ++k) {
    taken.push_back(rows_[*k]);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(*k));
  }
  for (Row& row : taken) {
    SetSortKey(row, r.Variations[row.Slot].Text.View());
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), row,
                                     [this](const Row& a, const Row& b) { return RowLess(a, b); });
    rows_.insert(at, row);
  }
  counts = found;
  return true;
}

void VariationListModel::Clear() {
  beginResetModel();
  rows_.clear();
  ranked_.clear();
  district_ = 0;
  counts_ = {};
  inStep_ = false;
  rowOfSlotValid_ = false;
  endResetModel();
}

int32_t VariationListModel::Slot(int row) const {
  if (row < 0 || row >= Count()) return 0;
  return rows_[static_cast<size_t>(row)].Slot;
}

int VariationListModel::RowOf(int32_t j) const {
  if (!rowOfSlotValid_) {
    int32_t highest = 0;
    for (const Row& row : rows_) highest = std::max(highest, row.Slot);
    rowOfSlot_.assign(static_cast<size_t>(highest) + 1, -1);
    for (size_t i = 0; i < rows_.size(); ++i)
      rowOfSlot_[static_cast<size_t>(rows_[i].Slot)] = static_cast<int>(i);
    rowOfSlotValid_ = true;
  }
  if (j < 1 || static_cast<size_t>(j) >= rowOfSlot_.size()) return -1;
  return rowOfSlot_[static_cast<size_t>(j)];
}

std::string_view VariationListModel::TextBytes(int row) const {
  if (row < 0 || row >= Count() || !document_.Districts.Contains(district_)) return {};
  const VariationEntry* slot =
      document_.District(district_).Variations.Find(rows_[static_cast<size_t>(row)].Slot);
  return slot == nullptr ? std::string_view() : slot->Text.View();
}

QString VariationListModel::Text(int row) const { return ToQString(TextBytes(row)); }

std::optional<uint32_t> VariationListModel::RowColour(int row) const {
  if (row < 0 || row >= Count() || !rows_[static_cast<size_t>(row)].HasColour) return std::nullopt;
  return rows_[static_cast<size_t>(row)].Colour;
}

void VariationListModel::TextsChanged() {
  if (rows_.empty()) return;
  emit dataChanged(index(0), index(Count() - 1), {Qt::DisplayRole});
}

void VariationListModel::TextsChanged(const std::vector<int32_t>& changed) {
  // As many as there are rows: every row, without finding each.
  if (changed.size() >= rows_.size()) {
    TextsChanged();
    return;
  }
  std::vector<int> rows;
  rows.reserve(changed.size());
  for (const int32_t j : changed) {
    if (const int row = RowOf(j); row >= 0) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  // One signal for each run of neighbouring rows.
  for (size_t k = 0; k < rows.size();) {
    size_t last = k;
    while (last + 1 < rows.size() && rows[last + 1] <= rows[last] + 1) ++last;
    emit dataChanged(index(rows[k]), index(rows[last]), {Qt::DisplayRole});
    k = last + 1;
  }
}

}  // namespace quorvin
