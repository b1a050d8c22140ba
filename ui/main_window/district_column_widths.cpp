#include "ui/main_window/district_column_widths.h"

#include <QFontMetricsF>
#include <QLatin1String>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <utility>

#include "core/parallel_work.h"
#include "platform/text_codec.h"
#include "platform/units.h"
#include "ui/main_window/district_list_model.h"

namespace quorvin {

namespace {

// Units of a pixel in the whole-number advances.
constexpr double UnitsPerPixel = 64;

// The advance of each code-page byte's character in a font, in pixels, and
// the same in whole units a little more than it, which add up quicker.
struct ByteAdvances {
  std::array<double, 256> Of{};
  std::array<uint32_t, 256> Units{};
  QFont Font;
  bool Ready = false;
};

const ByteAdvances& AdvancesIn(const QFont& font) {
  static thread_local ByteAdvances advances;
  if (!advances.Ready || advances.Font != font) {
    const QFontMetricsF metrics(font);
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      const double advance = metrics.horizontalAdvance(ToQString(std::string_view(&c, 1)));
      advances.Of[static_cast<size_t>(byte)] = advance;
      advances.Units[static_cast<size_t>(byte)] =
          static_cast<uint32_t>(std::floor(std::max(0.0, advance) * UnitsPerPixel)) + 1;
    }
    advances.Font = font;
    advances.Ready = true;
  }
  return advances;
}

// The sum of the characters' own advances bounds a text's width: pairs only
// ever kern closer.
double AdvanceBound(const ByteAdvances& advances, std::string_view bytes) {
  double bound = 0;
  for (const char c : bytes) bound += advances.Of[static_cast<unsigned char>(c)];
  return bound;
}

// The same in units: never less than the bound in pixels, times UnitsPerPixel.
uint32_t AdvanceUnits(const ByteAdvances& advances, std::string_view bytes) {
  uint32_t units = 0;
  for (const char c : bytes) units += advances.Units[static_cast<unsigned char>(c)];
  return units;
}

// Whether a text of this bound is left unmeasured at this width: it cannot
// pass it.
bool CannotPass(double bound, double twipsPerPixel, int32_t width) {
  return (bound + 1) * twipsPerPixel <= width;
}

// The columns of texts (the others hold numbers), with what follows each
// text when it is measured.
struct TextColumn {
  int Column;
  std::string_view Suffix;
};
constexpr std::array<TextColumn, 3> kTextColumns{{{DistrictListModel::ColName, "W"},
                                                  {DistrictListModel::ColVolume, "WW"},
                                                  {DistrictListModel::ColCounty, "WW"}}};
constexpr std::string_view kNumberSuffix = "WW";

// The text of district record in text column k (of kTextColumns); the
// volumes as shown are put together in shown.
std::string_view TextOf(const DistrictRecord& record, size_t k, std::string& shown) {
  switch (kTextColumns[k].Column) {
    case DistrictListModel::ColName:
      return record.Name;
    case DistrictListModel::ColVolume:
      shown = record.Volumes.Shown();
      return shown;
    default:
      return record.County;
  }
}

// The same for a bound: the volumes as they stand in the line, which hold
// every byte shown.
std::string_view BoundTextOf(const DistrictRecord& record, size_t k) {
  switch (kTextColumns[k].Column) {
    case DistrictListModel::ColName:
      return record.Name;
    case DistrictListModel::ColVolume:
      return record.Volumes.Text();
    default:
      return record.County;
  }
}

// The number columns, in order from ColFounded: bit column - ColFounded of a
// number's entry in the numbers met.
std::array<int16_t, 4> NumbersOf(const DistrictRecord& record) {
  return {record.Founded, record.QtrF, record.Abolished, record.QtrA};
}

}  // namespace

void DistrictColumnWidths::Forget() {
  measured_.clear();
  numbersSeen_.assign(65536, 0);
}

void DistrictColumnWidths::WidenTo(int column, std::string_view bytes, std::string_view suffix,
                                   const QFont& font, double twipsPerPixel,
                                   std::vector<int32_t>& widths) {
  int32_t& width = widths[static_cast<size_t>(column + 1)];
  const ByteAdvances& advances = AdvancesIn(font);
  if (CannotPass(AdvanceBound(advances, bytes) + AdvanceBound(advances, suffix), twipsPerPixel,
                 width)) {
    return;
  }
  std::string key(bytes);
  key += suffix;
  auto [measured, isNew] = measured_.try_emplace(std::move(key), 0);
  if (isNew) {
    const QString text = ToQString(bytes) + QLatin1String(suffix.data(), suffix.size());
    measured->second = static_cast<int32_t>(
        std::lround(QFontMetricsF(font).horizontalAdvance(text) * twipsPerPixel));
  }
  width = std::max(measured->second, width);
}

void DistrictColumnWidths::WidenToNumber(int column, int16_t value, const QFont& font,
                                         double twipsPerPixel, std::vector<int32_t>& widths) {
  // A number met before in the column is within its width already.
  uint8_t& seen = numbersSeen_[static_cast<uint16_t>(value)];
  const auto bit = static_cast<uint8_t>(1u << (column - DistrictListModel::ColFounded));
  if (seen & bit) return;
  seen |= bit;
  char digits[8];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
  WidenTo(column, std::string_view(digits, static_cast<size_t>(end - digits)), kNumberSuffix, font,
          twipsPerPixel, widths);
}

void DistrictColumnWidths::Widen(const DistrictRecord& record, const QFont& font,
                                 std::vector<int32_t>& widths) {
  if (widths.size() < DistrictListModel::ColumnCount + 1)
    widths.resize(DistrictListModel::ColumnCount + 1, 0);
  if (numbersSeen_.size() != 65536) numbersSeen_.assign(65536, 0);
  const double twipsPerPixel = TwipsPerPixel();
  std::string shown;
  for (size_t k = 0; k < kTextColumns.size(); ++k) {
    WidenTo(kTextColumns[k].Column, TextOf(record, k, shown), kTextColumns[k].Suffix, font,
            twipsPerPixel, widths);
  }
  const std::array<int16_t, 4> numbers = NumbersOf(record);
  for (size_t k = 0; k < numbers.size(); ++k) {
    WidenToNumber(DistrictListModel::ColFounded + static_cast<int>(k), numbers[k], font,
                  twipsPerPixel, widths);
  }
}

void DistrictColumnWidths::WidenAll(const DistrictDocument& document, const QFont& font,
                                    std::vector<int32_t>& widths, size_t partSize) {
  if (widths.size() < DistrictListModel::ColumnCount + 1)
    widths.resize(DistrictListModel::ColumnCount + 1, 0);
  if (numbersSeen_.size() != 65536) numbersSeen_.assign(65536, 0);
  const double twipsPerPixel = TwipsPerPixel();
  const ByteAdvances& advances = AdvancesIn(font);
  constexpr size_t TextColumns = kTextColumns.size();

  // Each part finds the bounds of its texts, the widest of each column, and
  // the numbers it meets.
  struct Part {
    std::array<uint32_t, TextColumns> Widest{};
    std::array<size_t, TextColumns> WidestAt{};  // the district line N; 0: none
    std::vector<uint8_t> Numbers;
    // The bound and the place (TextColumns * (N - 1) + k) of each text
    // that could pass its column's width.
    std::vector<std::pair<uint32_t, size_t>> Candidates;
  };
  // In file order: the records and their texts are read one after the other.
  const auto count = static_cast<size_t>(std::max(0, document.DistrictCount()));
  // The bounds in units, more than a pixel short of nothing for any text
  // with what follows it: a retained line's stay 0.
  std::vector<uint32_t> bounds(TextColumns * count, 0);
  std::array<uint32_t, TextColumns> suffixUnits{};
  for (size_t k = 0; k < TextColumns; ++k) {
    suffixUnits[k] = AdvanceUnits(advances, kTextColumns[k].Suffix);
  }
  std::vector<Part> parts(PartCount(count, partSize));
  ForEachPart(count, partSize, [&](size_t p, size_t begin, size_t end) {
    Part& part = parts[p];
    part.Numbers.assign(65536, 0);
    for (size_t i = begin; i < end; ++i) {
      const DistrictRecord& record = document.District(static_cast<int32_t>(i + 1));
      if (record.IsRetainedLine) continue;
      for (size_t k = 0; k < TextColumns; ++k) {
        const uint32_t bound = AdvanceUnits(advances, BoundTextOf(record, k)) + suffixUnits[k];
        bounds[TextColumns * i + k] = bound;
        if (part.WidestAt[k] == 0 || bound > part.Widest[k]) {
          part.Widest[k] = bound;
          part.WidestAt[k] = i + 1;
        }
      }
      const std::array<int16_t, 4> numbers = NumbersOf(record);
      for (size_t k = 0; k < numbers.size(); ++k) {
        part.Numbers[static_cast<uint16_t>(numbers[k])] |= static_cast<uint8_t>(1u << k);
      }
    }
  });

  // Each number once, then the widest bound of each text column: after
  // them, few texts could pass their columns' widths.
  std::vector<uint8_t> met(65536, 0);
  for (Part& part : parts) {
    for (size_t value = 0; value < 65536; ++value) met[value] |= part.Numbers[value];
    std::vector<uint8_t>().swap(part.Numbers);
  }
  for (size_t value = 0; value < 65536; ++value) {
    for (size_t k = 0; met[value] != 0 && k < 4; ++k) {
      if ((met[value] & (1u << k)) == 0) continue;
      WidenToNumber(DistrictListModel::ColFounded + static_cast<int>(k),
                    static_cast<int16_t>(static_cast<uint16_t>(value)), font, twipsPerPixel,
                    widths);
    }
  }
  std::string shown;
  for (size_t k = 0; k < TextColumns; ++k) {
    size_t widestAt = 0;
    uint32_t widest = 0;
    for (const Part& part : parts) {
      if (part.WidestAt[k] != 0 && (widestAt == 0 || part.Widest[k] > widest)) {
        widest = part.Widest[k];
        widestAt = part.WidestAt[k];
      }
    }
    if (widestAt == 0) continue;
    WidenTo(kTextColumns[k].Column,
            TextOf(document.District(static_cast<int32_t>(widestAt)), k, shown),
            kTextColumns[k].Suffix, font, twipsPerPixel, widths);
  }

  // The texts that could still pass, found on the cores: a bound in units
  // above its column's limit (a unit less than where CannotPass would say
  // so, that no rounding loses one).
  std::array<uint32_t, TextColumns> limits{};
  for (size_t k = 0; k < TextColumns; ++k) {
    const int32_t width = widths[static_cast<size_t>(kTextColumns[k].Column + 1)];
    const double limit = (width / twipsPerPixel - 1) * UnitsPerPixel - 1;
    limits[k] = limit <= 0 ? 0 : static_cast<uint32_t>(std::min(limit, 4e9));
  }
  ForEachPart(count, partSize, [&](size_t p, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      for (size_t k = 0; k < TextColumns; ++k) {
        const uint32_t bound = bounds[TextColumns * i + k];
        if (bound > limits[k]) parts[p].Candidates.emplace_back(bound, TextColumns * i + k);
      }
    }
  });
  std::vector<uint32_t>().swap(bounds);

  // Measured widest bound first: the widths grow soonest, and the texts
  // after them are left out by their bounds alone.
  std::vector<std::pair<uint32_t, size_t>> candidates;
  for (Part& part : parts) {
    candidates.insert(candidates.end(), part.Candidates.begin(), part.Candidates.end());
    std::vector<std::pair<uint32_t, size_t>>().swap(part.Candidates);
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [bound, at] : candidates) {
    const size_t k = at % TextColumns;
    const DistrictRecord& record = document.District(static_cast<int32_t>(at / TextColumns + 1));
    WidenTo(kTextColumns[k].Column, TextOf(record, k, shown), kTextColumns[k].Suffix, font,
            twipsPerPixel, widths);
  }
}

}  // namespace quorvin
