#include "core/change_file.h"

#include "core/code_page.h"
#include "core/colours.h"
#include "core/district_records.h"
#include "core/variation_rules.h"

namespace quorvin {

namespace {

// Positions here count from 1, as the row arithmetic does; 0 means not found.
size_t FindFrom(std::string_view text, size_t start, char c) {
  if (start < 1 || start > text.size()) {
    return 0;
  }
  const size_t found = text.find(c, start - 1);
  return found == std::string_view::npos ? 0 : found + 1;
}

// Up to count characters of text from position start; nothing past the end.
std::string_view Mid(std::string_view text, size_t start, size_t count) {
  if (start < 1 || start > text.size()) {
    return {};
  }
  return text.substr(start - 1, count);
}

}  // namespace

std::string ChangeLineParser::ParseChangeLine(std::string_view L) {
  const std::string upper = UpperCase(L);
  const std::string_view U = TrimSpaces(upper);
  if (Contains(U, "<HEAD>")) {
    InHead = true;
    return {};
  }
  if (Contains(U, "<TABLE")) {
    return {};
  }
  if (!Contains(U, "<TR>")) {
    return InHead ? std::string() : std::string(L);
  }
  // Positions are found on the trimmed upper-cased form and cut from the line
  // as read. A row whose cell is not closed by a "<" on the same line has no
  // text to cut: it is skipped, and the row kind stays as it was.
  if (U.substr(0, 8) == "<TR><TD>") {
    const size_t p = FindFrom(U, 9, '<');
    if (p == 0) {
      return {};
    }
    RowKind = 1;
    return std::string(TrimSpaces(Mid(L, 9, p - 9)));
  }
  const size_t q = FindFrom(U, 9, '>');
  const size_t s = q + 1;
  const size_t p = FindFrom(U, s, '<');
  if (p == 0) {
    return {};
  }
  RowKind = 2;
  return std::string(TrimSpaces(Mid(L, s, p - s)));
}

ChangeRows ReadChangeRows(const std::vector<std::string>& lines) {
  ChangeRows result;
  ChangeLineParser parser;
  for (const std::string& line : lines) {
    std::string text = parser.ParseChangeLine(line);
    if (text.empty()) {
      continue;
    }
    ChangeRow row;
    if (parser.RowKind == 1) {
      row.Text = UpperCase(text);
      row.Tag = ChangeRowHeading;
      row.Colour = ColourHeadingRow;
      result.Rows.push_back(std::move(row));
      continue;
    }
    // The row keeps its text as read; the proposal is judged without its
    // surrounding spaces, as for the district on show.
    const ValidationResult validation =
        ValidateVariation(TrimSpaces(text), NullWording::NullDistrict);
    row.Text = std::move(text);
    if (validation.Valid) {
      row.Tag = ChangeRowValid;
      row.Colour = ColourBlack;
    } else {
      row.Tag = ChangeRowInvalid;
      row.Colour = ColourInvalid;
      ++result.InvalidCount;
    }
    if (validation.WarningFlag) {
      ++result.WarningCount;
      row.Colour = ColourWarning;
    }
    result.Rows.push_back(std::move(row));
  }
  if (result.InvalidCount > 0) {
    result.Summary = std::to_string(result.InvalidCount) + " invalid variations (red). ";
  }
  if (result.WarningCount > 0) {
    result.Summary += std::to_string(result.WarningCount) + " warnings (Brown).";
  }
  return result;
}

FileWriteResult SaveVariationFile(const std::string& sPath, const std::vector<std::string>& texts) {
  return WriteFileAtomically(sPath, JoinLinesCrLf(texts));
}

}  // namespace quorvin
