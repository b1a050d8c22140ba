#include "ui/main_window/district_column_widths.h"

#include <QFontMetricsF>
#include <QLatin1String>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

#include "core/parallel_work.h"
#include "platform/text_codec.h"
#include "platform/units.h"
#include "ui/main_window/district_list_model.h"

namespace quorvin {

namespace {

// The advance of each code-page byte's character in a font, in pixels.
struct ByteAdvances {
  std::array<double, 256> Of{};
  QFont Font;
  bool Ready = false;
};

const ByteAdvances& AdvancesIn(const QFont& font) {
  static thread_local ByteAdvances advances;
  if (!advances.Ready || advances.Font != font) {
    const QFontMetricsF metrics(font);
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      advances.Of[static_cast<size_t>(byte)] =
          metrics.horizontalAdvance(ToQString(std::string_view(&c, 1)));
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

// A bound as a float no smaller than it: a text is then measured whenever
// its bound as a double says it could pass.
float BoundAbove(double bound) {
  float stored = static_cast<float>(bound);
  if (static_cast<double>(stored) < bound) {
    stored = std::nextafter(stored, std::numeric_limits<float>::infinity());
  }
  return stored;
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
    std::array<double, TextColumns> Widest{};
    std::array<size_t, TextColumns> WidestAt{};  // the district line N; 0: none
    std::vector<uint8_t> Numbers;
    std::vector<size_t> Candidates;  // TextColumns * (N - 1) + k
  };
  // In file order: the records and their texts are read one after the other.
  const auto count = static_cast<size_t>(std::max(0, document.DistrictCount()));
  // A retained line's bounds stay below any width.
  std::vector<float> bounds(TextColumns * count, -1);
  std::vector<Part> parts(PartCount(count, partSize));
  ForEachPart(count, partSize, [&](size_t p, size_t begin, size_t end) {
    Part& part = parts[p];
    part.Numbers.assign(65536, 0);
    for (size_t i = begin; i < end; ++i) {
      const DistrictRecord& record = document.District(static_cast<int32_t>(i + 1));
      if (record.IsRetainedLine) continue;
      for (size_t k = 0; k < TextColumns; ++k) {
        const double bound = AdvanceBound(advances, BoundTextOf(record, k)) +
                             AdvanceBound(advances, kTextColumns[k].Suffix);
        bounds[TextColumns * i + k] = BoundAbove(bound);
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
    double widest = 0;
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

  // The texts that could still pass, found on the cores, measured here in
  // the order of the districts.
  std::array<int32_t, TextColumns> columnWidths{};
  for (size_t k = 0; k < TextColumns; ++k) {
    columnWidths[k] = widths[static_cast<size_t>(kTextColumns[k].Column + 1)];
  }
  ForEachPart(count, partSize, [&](size_t p, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      for (size_t k = 0; k < TextColumns; ++k) {
        if (!CannotPass(bounds[TextColumns * i + k], twipsPerPixel, columnWidths[k])) {
          parts[p].Candidates.push_back(TextColumns * i + k);
        }
      }
    }
  });
  std::vector<float>().swap(bounds);

  for (const Part& part : parts) {
    for (const size_t candidate : part.Candidates) {
      const size_t k = candidate % TextColumns;
      const DistrictRecord& record =
          document.District(static_cast<int32_t>(candidate / TextColumns + 1));
      WidenTo(kTextColumns[k].Column, TextOf(record, k, shown), kTextColumns[k].Suffix, font,
              twipsPerPixel, widths);
    }
  }
}

}  // namespace quorvin
