#pragma once
// Change files, a plain list or a web page with a table, read into rows; and
// the file of saved variations, one per line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_io.h"

namespace quorvin {

// Holds the row kind and the "<HEAD>" flag while one file is read.
struct ChangeLineParser {
  int16_t RowKind = 0;  // 0 none yet, 1 heading row, 2 proposal row
  bool InHead = false;

  // The text that the line contributes, "" for none.
  std::string ParseChangeLine(std::string_view L);
};

enum ChangeRowTags : int16_t { ChangeRowValid = 0, ChangeRowInvalid = -1, ChangeRowHeading = 1 };

struct ChangeRow {
  std::string Text;  // upper-cased for heading rows
  int16_t Tag = ChangeRowValid;
  uint32_t Colour = 0;  // 0x00BBGGRR
};

struct ChangeRows {
  std::vector<ChangeRow> Rows;
  int32_t InvalidCount = 0;
  int32_t WarningCount = 0;
  std::string Summary;  // "3 invalid variations (red). 2 warnings (Brown)." or ""
};
// Validates each proposal as the window does with a district shown.
ChangeRows ReadChangeRows(const std::vector<std::string>& lines);

// One variation per line, CR LF, atomically.
FileWriteResult SaveVariationFile(const std::string& sPath, const std::vector<std::string>& texts);

}  // namespace quorvin
