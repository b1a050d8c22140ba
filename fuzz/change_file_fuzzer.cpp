// The change-file reader on any bytes: every line parsed as Process File
// does, and the rows checked against what the reader promises.

#include <cstdint>
#include <string>
#include <vector>

#include "core/change_file.h"
#include "core/code_page.h"
#include "core/colours.h"
#include "core/district_records.h"
#include "core/file_io.h"
#include "core/variation_rules.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvin;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = SplitLines(bytes);
  const ChangeRows rows = ReadChangeRows(lines);

  QUORVIN_FUZZ_CHECK(rows.Rows.size() <= lines.size(), "more rows than lines");
  int32_t invalid = 0;
  int32_t warnings = 0;
  for (const ChangeRow& row : rows.Rows) {
    QUORVIN_FUZZ_CHECK(!row.Text.empty(), "an empty row");
    QUORVIN_FUZZ_CHECK(
        row.Text.find('\r') == std::string::npos && row.Text.find('\n') == std::string::npos,
        "a row holds a line end");
    if (row.Tag == ChangeRowHeading) {
      QUORVIN_FUZZ_CHECK(row.Colour == ColourHeadingRow, "a heading row that is not green");
      QUORVIN_FUZZ_CHECK(UpperCase(row.Text) == row.Text, "a heading row not in capitals");
      continue;
    }
    QUORVIN_FUZZ_CHECK(row.Tag == ChangeRowValid || row.Tag == ChangeRowInvalid,
                       "a row of no known kind");
    const ValidationResult validation =
        ValidateVariation(TrimSpaces(row.Text), NullWording::NullDistrict);
    QUORVIN_FUZZ_CHECK(validation.Valid == (row.Tag == ChangeRowValid),
                       "a row's tag disagrees with the validator");
    if (!validation.Valid) ++invalid;
    if (validation.WarningFlag) ++warnings;
  }
  QUORVIN_FUZZ_CHECK(invalid == rows.InvalidCount, "the invalid count is wrong");
  QUORVIN_FUZZ_CHECK(warnings == rows.WarningCount, "the warning count is wrong");
  QUORVIN_FUZZ_CHECK(rows.Summary.empty() == (invalid == 0 && warnings == 0),
                     "the summary disagrees with the counts");

  // One line at a time, as the window reads a file: no line crashes the
  // parser, whatever the state the lines before left it in.
  ChangeLineParser parser;
  for (const std::string& line : lines) {
    const std::string text = parser.ParseChangeLine(line);
    QUORVIN_FUZZ_CHECK(text.size() <= line.size(), "a row longer than its line");
    QUORVIN_FUZZ_CHECK(parser.RowKind >= 0 && parser.RowKind <= 2, "an unknown row kind");
  }
  return 0;
}
