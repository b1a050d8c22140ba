#pragma once
// The widths of the district list's columns, in twips: each column as wide as
// its widest text with the "W" (names) or "WW" (the others) after it, measured
// in the window's font, or as wide as it already is. The widths only grow
// while the list is filled, so a text is measured only when the sum of its
// characters' advances (which pairs only ever kern closer) could pass its
// column's width, and each text once.

#include <QFont>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/district_document.h"

namespace quorvin {

class DistrictColumnWidths {
 public:
  // Forgets the texts measured and the numbers met: a new fill begins.
  void Forget();

  // Widens widths (index column + 1, as the window keeps them) to the texts
  // of district record's columns, in font.
  void Widen(const DistrictRecord& record, const QFont& font, std::vector<int32_t>& widths);

  // The same for every district line of document, with the widths coming
  // out as widening to each in turn, in any order, gives them. The bounds of
  // the texts are found on the cores (parts of partSize lines at least), each
  // number is looked at once, and only the texts whose bound could pass
  // their column's width once the widest bound is measured are measured.
  void WidenAll(const DistrictDocument& document, const QFont& font, std::vector<int32_t>& widths,
                size_t partSize = 8192);

 private:
  // Widens column's width to bytes with suffix after them.
  void WidenTo(int column, std::string_view bytes, std::string_view suffix, const QFont& font,
               double twipsPerPixel, std::vector<int32_t>& widths);
  void WidenToNumber(int column, int16_t value, const QFont& font, double twipsPerPixel,
                     std::vector<int32_t>& widths);

  std::unordered_map<std::string, int32_t> measured_;  // twips, by text and suffix
  // Which of the number columns (Founded, QtrF, Abolished, QtrA: bits 0 to 3)
  // have met each 16-bit value since the fill began.
  std::vector<uint8_t> numbersSeen_;
};

}  // namespace quorvin
