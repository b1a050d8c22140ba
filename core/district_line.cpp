#include "core/district_line.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "core/code_page.h"
#include "core/fast/byte_scan.h"
#include "core/variation_rules.h"

namespace quorvin {

namespace {

constexpr std::string_view CrLf = "\r\n";
constexpr std::string_view RetainedNote =
    " is incomplete but has been retained in the file.  It will not be available for editing.";

// A district line has 9 to 13 fields, a line that begins with "|" 9 to 11.
constexpr size_t FewestFields = 9;
constexpr size_t MostFields = 13;
constexpr size_t MostFieldsWithoutVariations = 11;

// The "+"-separated fields of a text, as views of it; Count is past
// MostFields, and the parts stop there, when there are more.
struct Fields {
  std::array<std::string_view, MostFields + 1> Part;
  size_t Count = 0;

  std::string_view Last() const { return Part[std::min(Count, Part.size()) - 1]; }
};

// The fields of text, or with stopAtBar of the text before its first "|",
// and where that "|" stands (the size of text when there is none). Fields
// past MostFields make a line that is kept as read, so the scan stops there
// and bar is not looked for.
Fields SplitFields(std::string_view text, bool stopAtBar, size_t& bar) {
  Fields fields;
  bar = text.size();
  size_t start = 0;
  bool full = false;
  // One scan for both bytes, eight at a time: the fields are short, and a
  // library search per field costs more than it saves.
  ForEachEitherByte(text, 0, '+', stopAtBar ? '|' : '+', [&](size_t i) {
    if (text[i] == '|') {
      bar = i;
      return false;
    }
    fields.Part[fields.Count++] = std::string_view(text.data() + start, i - start);
    start = i + 1;
    // With the part after this one, too many: no need to look further.
    full = fields.Count == fields.Part.size();
    return !full;
  });
  if (!full) fields.Part[fields.Count++] = text.substr(start, bar - start);
  return fields;
}

// A whole number in the 16-bit signed range, spaces around it allowed. Anything
// else has no sound value, so the line that holds it is kept as read.
bool ToInt16(std::string_view field, int16_t& value) {
  // Most fields are one to four digits and nothing else, which always fit.
  if (!field.empty() && field.size() <= 4) {
    uint32_t number = 0;
    bool digitsOnly = true;
    for (const char c : field) {
      const auto digit = static_cast<uint32_t>(static_cast<unsigned char>(c) - '0');
      digitsOnly &= digit <= 9;
      number = number * 10 + digit;
    }
    if (digitsOnly) {
      value = static_cast<int16_t>(number);
      return true;
    }
  }
  const std::string_view digits = TrimSpaces(field);
  size_t i = 0;
  const bool negative = !digits.empty() && digits[0] == '-';
  if (negative) i = 1;
  if (i == digits.size()) return false;
  int32_t number = 0;
  for (; i < digits.size(); ++i) {
    if (digits[i] < '0' || digits[i] > '9') return false;
    number = number * 10 + (digits[i] - '0');
    if (number > 32768) return false;
  }
  if (negative) number = -number;
  if (number > 32767) return false;
  value = static_cast<int16_t>(number);
  return true;
}

// Every text read stays in the file's buffer.
StoredText InLine(std::string_view text) { return StoredText::Borrowed(text); }

void MakeRetained(DistrictRecord& record, std::string_view line) {
  record = DistrictRecord{};
  record.IsRetainedLine = true;
  record.Name = InLine(line);
  record.LineText = InLine(line);
}

// The district fields from fields; false when a number field cannot be
// converted.
bool FillFields(DistrictRecord& record, const Fields& fields) {
  if (!ToInt16(fields.Part[3], record.Founded) || !ToInt16(fields.Part[4], record.QtrF) ||
      !ToInt16(fields.Part[5], record.Abolished) || !ToInt16(fields.Part[6], record.QtrA)) {
    return false;
  }
  record.Name = InLine(TrimSpaces(fields.Part[0]));
  record.County = InLine(TrimSpaces(fields.Part[1]));
  record.Field2 = InLine(fields.Part[2]);
  // Fields 8 onwards stand together in the line, "+" between them.
  const std::string_view first = fields.Part[7];
  const std::string_view last = fields.Last();
  record.Volumes.Assign(InLine(std::string_view(
      first.data(), static_cast<size_t>(last.data() + last.size() - first.data()))));
  return true;
}

void Say(ParsedLine& parsed, int32_t N, std::string text, MessageIcon icon, bool retains = false) {
  parsed.Messages.push_back(ReadMessage{N, std::move(text), icon, retains});
}

// Quarters that do not fit their years are only told of.
void CheckQuarters(ParsedLine& parsed, int32_t N) {
  const DistrictRecord& record = parsed.Record;
  // Worded only for a line that has something to say, which few have.
  const auto district = [&record] { return "District " + record.Name; };
  if (record.QtrA == 5 && record.Abolished == 9999) {
    Say(parsed, N, district() + " has a abandoned Quarter of 5 with a non-abandoned year",
        MessageIcon::Exclamation);
  }
  if ((record.QtrA == 8 || record.QtrA == 9) && record.Abolished != 9999) {
    Say(parsed, N,
        district() + " has an abandoned year of " + std::to_string(record.Abolished) +
            " with an invalid quarter=" + std::to_string(record.QtrA),
        MessageIcon::Exclamation);
  }
  if ((record.QtrF == 8 || record.QtrF == 9) && record.Founded != 9999) {
    Say(parsed, N,
        district() + " has a founded year of " + std::to_string(record.Founded) +
            " with an invalid quarter=" + std::to_string(record.QtrF),
        MessageIcon::Exclamation);
  }
}

// A line that begins with "|": the fields are taken from the whole line, and
// it has no variations.
void ParseLineWithoutFields(ParsedLine& parsed, std::string_view line, int32_t N) {
  Say(parsed, N,
      "Entry found with no variations at line " + std::to_string(N) + std::string(CrLf) +
          std::string(line),
      MessageIcon::Exclamation);
  size_t end = 0;
  const Fields fields = SplitFields(line, false, end);
  if (fields.Count < FewestFields || fields.Count > MostFieldsWithoutVariations ||
      !FillFields(parsed.Record, fields)) {
    Say(parsed, N, "The line" + std::string(RetainedNote), MessageIcon::Exclamation, true);
    MakeRetained(parsed.Record, line);
    return;
  }
  Say(parsed, N, "The line will be available for editing.", MessageIcon::Information);
  parsed.Record.LineText = InLine(line);
  parsed.IsDistrict = true;
}

// The slots of a district line whose first "|" stands at bar (the line's
// size for none), one per piece: a blank piece is a deleted slot, which
// takes no entry, so a line of millions of them costs little.
void ParseVariations(ParsedLine& parsed, std::string_view line, size_t bar) {
  const std::string_view rest = line.substr(bar);
  if (rest.empty()) return;
  const auto n = static_cast<int32_t>(CountByte(rest, '|'));
  VariationSlots& slots = parsed.Record.Variations;
  // On a long line the pieces with text are counted out, so that a line of
  // blank pieces reserves nothing.
  slots.Reserve(n <= 4096 ? n : VariationPieces(line).WithText());
  const auto take = [&](std::string_view piece) {
    if (IsBlankPiece(piece)) {
      ++parsed.BlankCount;
      slots.AppendDeleted();
    } else {
      slots.AppendText(InLine(piece));
    }
  };
  // The pieces as VariationPieces gives them, found in one scan.
  size_t start = 1;
  ForEachEitherByte(rest, 1, '|', '|', [&](size_t i) {
    take(rest.substr(start, i - start));
    start = i + 1;
    return true;
  });
  take(rest.substr(start));
}

}  // namespace

VariationPieces::VariationPieces(std::string_view line) {
  const size_t bar = line.find('|');
  // A line that begins with "|" has fields only.
  if (bar == 0 || bar == std::string_view::npos) return;
  rest_ = line.substr(bar);
  count_ = static_cast<int32_t>(CountByte(rest_, '|'));
}

int32_t VariationPieces::WithText() const {
  int32_t withText = 0;
  size_t start = 1;
  for (size_t i = 1; i <= rest_.size(); ++i) {
    if (i < rest_.size() && rest_[i] != '|') continue;
    if (!IsBlankPiece(rest_.substr(start, i - start))) ++withText;
    start = i + 1;
  }
  return withText;
}

ParsedLine ParseLine(std::string_view line, int32_t N) {
  ParsedLine parsed;
  DistrictRecord& record = parsed.Record;
  if (line.empty()) {
    record.IsRetainedLine = true;
    return parsed;
  }
  if (line[0] == '#') {
    MakeRetained(record, line);
    parsed.IsCategory = UpperCase(line.substr(0, 4)) == "#QV_";
    return parsed;
  }
  if (line[0] == '|') {
    ParseLineWithoutFields(parsed, line, N);
    return parsed;
  }
  size_t bar = 0;
  const Fields fields = SplitFields(line, true, bar);
  if (fields.Count < FewestFields || fields.Count > MostFields || !FillFields(record, fields)) {
    Say(parsed, N,
        "Line " + std::to_string(N) + std::string(RetainedNote) + std::string(CrLf) +
            std::string(line),
        MessageIcon::Exclamation, true);
    MakeRetained(record, line);
    return parsed;
  }
  record.LineText = InLine(line.substr(0, bar));
  CheckQuarters(parsed, N);
  parsed.IsDistrict = true;
  ParseVariations(parsed, line, bar);
  return parsed;
}

}  // namespace quorvin
