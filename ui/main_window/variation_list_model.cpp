#include "ui/main_window/variation_list_model.h"

#include <QBrush>
#include <algorithm>
#include <array>
#include <numeric>

#include "core/code_page.h"
#include "core/variation_display.h"
#include "platform/text_codec.h"
#include "platform/units.h"

namespace quorvin {

namespace {

// Each byte's place among the code points of all 256 bytes: texts compared
// rank by rank stand in the order of their characters, as the list shows
// them, without being converted first.
const std::array<uint8_t, 256>& Ranks() {
  static const std::array<uint8_t, 256> ranks = [] {
    std::array<int, 256> bytes{};
    std::iota(bytes.begin(), bytes.end(), 0);
    std::sort(bytes.begin(), bytes.end(), [](int a, int b) {
      return CodePointOfByte(static_cast<char>(a)) < CodePointOfByte(static_cast<char>(b));
    });
    std::array<uint8_t, 256> r{};
    for (size_t i = 0; i < bytes.size(); ++i) r[static_cast<size_t>(bytes[i])] = uint8_t(i);
    return r;
  }();
  return ranks;
}

uint8_t RankOf(char c) { return Ranks()[static_cast<unsigned char>(c)]; }

// The ranks of the first eight bytes as one number, a short text padded with
// the lowest rank: it decides most comparisons of a sort at once.
uint64_t RankPrefix(std::string_view text) {
  uint64_t prefix = 0;
  for (size_t k = 0; k < 8; ++k) prefix = (prefix << 8) | (k < text.size() ? RankOf(text[k]) : 0u);
  return prefix;
}

}  // namespace

VariationListModel::VariationListModel(const DistrictDocument& document, QObject* parent)
    : QAbstractListModel(parent), document_(document) {}

bool VariationListModel::ListsBefore(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const uint8_t x = RankOf(a[i]);
    const uint8_t y = RankOf(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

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

VariationListModel::FillCounts VariationListModel::Fill(int32_t lDistrict) {
  FillCounts counts;
  beginResetModel();
  rows_.clear();
  rowOfSlotValid_ = false;
  district_ = document_.Districts.Contains(lDistrict) ? lDistrict : 0;
  if (district_ != 0) {
    const DistrictRecord& r = document_.District(district_);
    struct Keyed {
      uint64_t Prefix;
      std::string_view Text;
      Row Shown;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<size_t>(r.VariationCount()));
    for (int32_t i = 1; i <= r.VariationCount(); ++i) {
      const VariationEntry& slot = r.Variations[i];
      if (slot.IsDeleted()) continue;
      const VariationColouring colouring = ColouringOf(slot);
      if (colouring.Shade == VariationShade::Invalid) ++counts.Invalid;
      if (colouring.Shade == VariationShade::Warning) ++counts.Warning;
      const std::string_view text = slot.Text.View();
      keyed.push_back({RankPrefix(text), text,
                       Row{i, colouring.Colour, colouring.Shade != VariationShade::Default}});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
      if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
      if (ListsBefore(a.Text, b.Text)) return true;
      if (ListsBefore(b.Text, a.Text)) return false;
      return a.Shown.Slot < b.Shown.Slot;
    });
    rows_.reserve(keyed.size());
    for (const Keyed& k : keyed) rows_.push_back(k.Shown);
  }
  endResetModel();
  return counts;
}

void VariationListModel::Clear() {
  beginResetModel();
  rows_.clear();
  district_ = 0;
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

}  // namespace quorvin
