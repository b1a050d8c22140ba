#include "core/district_line.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The same for the field from start to end of line. Most number fields are
// one to four digits and nothing else, which always fit: those are read as
// one word of four bytes (the bytes after a shorter field are in the line
// too, and shifted out), the others as ToInt16 reads them.
[[gnu::always_inline]] inline bool QuickToInt16(std::string_view line, size_t start, size_t end,
                                                int16_t& value) {
  const size_t length = end - start;
  if (length - 1 < 4 && start + 4 <= line.size()) {
    uint32_t word = 0;
    std::memcpy(&word, line.data() + start, sizeof word);
    if constexpr (std::endian::native == std::endian::little) {
      // The field's bytes to the top of the word, the first digit the
      // highest, and "0" digits in front of them.
      const auto pad = static_cast<unsigned>(8 * (4 - length));
      word = (word << pad) | (0x30303030u & ~(~0u << pad));
      // Every byte 0x30 to 0x39: its high half 3, and still 3 with 6 added
      // (no byte carries into the next, each being below 0x40).
      constexpr uint32_t highs = 0xF0F0F0F0u;
      if ((word & highs) == 0x30303030u && ((word + 0x06060606u) & highs) == 0x30303030u) {
        const uint32_t digits = word - 0x30303030u;
        // Each byte ten times itself plus the next: the first pair in byte
        // 0, the second in byte 2, none past 99.
        const uint32_t pairs = digits * 10 + (digits >> 8);
        value = static_cast<int16_t>((pairs & 0xFF) * 100 + ((pairs >> 16) & 0xFF));
        return true;
      }
    }
  }
  return ToInt16(line.substr(start, length), value);
}

// Every text read stays in the file's buffer.
StoredText InLine(std::string_view text) { return StoredText::Borrowed(text); }

void MakeRetained(DistrictRecord& record, std::string_view line) {
  record = DistrictRecord{};
  record.IsRetainedLine = true;
  record.Name = InLine(line);
  record.LineText = InLine(line);
}

// The district fields: the name and the county trimmed, field 2 as it
// stands, fields 8 onwards as the volumes, and fields 3 to 6 as number(k,
// value) reads field k; false when a number field cannot be converted.
template <typename ReadNumber>
bool FillFields(DistrictRecord& record, std::string_view name, std::string_view county,
                std::string_view field2, std::string_view volumes, const ReadNumber& number) {
  if (!number(3, record.Founded) || !number(4, record.QtrF) || !number(5, record.Abolished) ||
      !number(6, record.QtrA)) {
    return false;
  }
  record.Name = InLine(TrimSpaces(name));
  record.County = InLine(TrimSpaces(county));
  record.Field2 = InLine(field2);
  record.Volumes.Assign(InLine(volumes));
  return true;
}

bool FillFields(DistrictRecord& record, const Fields& fields) {
  // Fields 8 onwards stand together in the line, "+" between them.
  const std::string_view first = fields.Part[7];
  const std::string_view last = fields.Last();
  const std::string_view volumes(first.data(),
                                 static_cast<size_t>(last.data() + last.size() - first.data()));
  return FillFields(record, fields.Part[0], fields.Part[1], fields.Part[2], volumes,
                    [&fields](size_t k, int16_t& value) { return ToInt16(fields.Part[k], value); });
}

void Say(ParsedLine& parsed, int32_t N, std::string text, MessageIcon icon, bool retains = false) {
  parsed.Messages.push_back(ReadMessage{N, std::move(text), icon, retains});
}

// Quarters that do not fit their years are only told of.
[[gnu::noinline]] void CheckQuarters(ParsedLine& parsed, int32_t N) {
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

// The same, looked at only for a line with a quarter of 5, 8 or 9 where
// the messages need one, which few lines have.
inline void QuickCheckQuarters(ParsedLine& parsed, int32_t N) {
  if (parsed.Record.QtrA >= 5 || parsed.Record.QtrF >= 8) CheckQuarters(parsed, N);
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

namespace {

// Where the "+" before the first "|" and every "|" stand in a district
// line, found in one scan of sixteen bytes at a time.
struct LineLayout {
  // The most "|" after the first that are noted: a line with more has its
  // pieces found again as ParseVariations finds them.
  static constexpr size_t MostBars = 512;

  // The end of each field: the "+" after it, and for the last the first
  // "|" (the line's size when there is none). FieldCount is past MostFields
  // when there are more, and the scan stops there.
  uint32_t FieldEnd[MostFields + 1];
  size_t FieldCount = 0;
  // Each "|" after the first, in order, and the line's size after them.
  uint32_t BarAfter[MostBars + 1];
  size_t Bars = 0;
  bool AllBars = true;  // false when the line has more than MostBars of them

  size_t Bar() const { return FieldEnd[FieldCount - 1]; }
  size_t FieldStart(size_t k) const { return k == 0 ? 0 : FieldEnd[k - 1] + 1; }
  // Field k, or with last the fields from k to the last, as they stand in
  // the line (which the scan found them in, so no bound needs a test).
  std::string_view Field(std::string_view line, size_t k, size_t last) const {
    return {line.data() + FieldStart(k), FieldEnd[last] - FieldStart(k)};
  }
  std::string_view Field(std::string_view line, size_t k) const { return Field(line, k, k); }
};

// Whether ScanLine takes the line: one of sixteen bytes or more, positions
// that fit the layout's words, and the processor's sixteen-byte compares.
bool Scannable(std::string_view line) {
#if defined(__SSE2__)
  return line.size() >= 16 && line.size() <= UINT32_MAX;
#else
  (void)line;
  return false;
#endif
}

// The layout of a Scannable line.
void ScanLine(std::string_view line, LineLayout& layout) {
#if defined(__SSE2__)
  const char* const data = line.data();
  const size_t size = line.size();
  const __m128i plusses = _mm_set1_epi8('+');
  const __m128i bars = _mm_set1_epi8('|');
  const auto bitsOf = [](__m128i v, __m128i c) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c)));
  };
  // The fields, up to the block that holds the first "|". Where fewer than
  // sixteen bytes are left, the line's last sixteen are read, the bits of
  // those before i shifted out.
  size_t plusCount = 0;
  size_t i = 0;
  unsigned barBits = 0;
  for (;; i += 16) {
    if (i >= size) {
      layout.FieldEnd[plusCount] = static_cast<uint32_t>(size);
      layout.FieldCount = plusCount + 1;
      return;
    }
    const size_t at = std::min(i, size - 16);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    barBits = bitsOf(v, bars) >> (i - at);
    // The "+" below the first "|" of these end fields; those above it
    // stand in the pieces.
    const unsigned belowBar = barBits == 0 ? ~0u : (barBits & (0u - barBits)) - 1;
    for (unsigned hits = (bitsOf(v, plusses) >> (i - at)) & belowBar; hits != 0; hits &= hits - 1) {
      if (plusCount == MostFields) {
        layout.FieldCount = MostFields + 1;
        return;
      }
      layout.FieldEnd[plusCount++] = static_cast<uint32_t>(i + std::countr_zero(hits));
    }
    if (barBits != 0) break;
  }
  layout.FieldEnd[plusCount] = static_cast<uint32_t>(i + std::countr_zero(barBits));
  layout.FieldCount = plusCount + 1;
  barBits &= barBits - 1;
  // Every "|" after the first: whole blocks, then the last few bytes.
  for (;;) {
    for (; barBits != 0; barBits &= barBits - 1) {
      if (layout.Bars == LineLayout::MostBars) {
        layout.AllBars = false;
        return;
      }
      layout.BarAfter[layout.Bars++] = static_cast<uint32_t>(i + std::countr_zero(barBits));
    }
    i += 16;
    if (i + 16 <= size) {
      barBits = bitsOf(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)), bars);
    } else if (i < size) {
      const size_t at = size - 16;
      barBits =
          bitsOf(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)), bars) >> (i - at);
    } else {
      layout.BarAfter[layout.Bars] = static_cast<uint32_t>(size);
      return;
    }
  }
#else
  (void)line;
  (void)layout;
#endif
}

// The slots of the pieces the layout found, as ParseVariations makes them.
void TakePieces(ParsedLine& parsed, std::string_view line, const LineLayout& layout) {
  const size_t bar = layout.Bar();
  if (bar == line.size()) return;
  if (!layout.AllBars) {
    ParseVariations(parsed, line, bar);
    return;
  }
  VariationSlots& slots = parsed.Record.Variations;
  slots.Reserve(static_cast<int32_t>(layout.Bars + 1));
  size_t start = bar + 1;
  for (size_t k = 0; k <= layout.Bars; ++k) {
    const size_t end = layout.BarAfter[k];
    const std::string_view piece(line.data() + start, end - start);
    // Most pieces begin with a byte that no blank one begins with.
    const char first = piece.empty() ? ' ' : piece[0];
    if (first != ' ' && first != '\t') {
      slots.AppendText(InLine(piece));
    } else if (IsBlankPiece(piece)) {
      ++parsed.BlankCount;
      slots.AppendDeleted();
    } else {
      slots.AppendText(InLine(piece));
    }
    start = end + 1;
  }
}

// A line that is no district line after all, told of and kept as read.
void KeepIncomplete(ParsedLine& parsed, std::string_view line, int32_t N) {
  Say(parsed, N,
      "Line " + std::to_string(N) + std::string(RetainedNote) + std::string(CrLf) +
          std::string(line),
      MessageIcon::Exclamation, true);
  MakeRetained(parsed.Record, line);
}

// A line that begins with neither "#" nor "|": its fields split, its
// numbers converted, its quarters checked and its pieces found as below:
// ScanLine's one scan, QuickToInt16 and QuickCheckQuarters for a line they
// take, SplitFields, ToInt16, CheckQuarters and ParseVariations for the
// others and for the plain reading.
template <bool Quick>
void ParseDistrictLine(ParsedLine& parsed, std::string_view line, int32_t N) {
  DistrictRecord& record = parsed.Record;
  if (Quick && Scannable(line)) {
    LineLayout layout;
    ScanLine(line, layout);
    const size_t count = layout.FieldCount;
    if (count < FewestFields || count > MostFields ||
        !FillFields(record, layout.Field(line, 0), layout.Field(line, 1), layout.Field(line, 2),
                    layout.Field(line, 7, count - 1), [&](size_t k, int16_t& value) {
                      return QuickToInt16(line, layout.FieldStart(k), layout.FieldEnd[k], value);
                    })) {
      KeepIncomplete(parsed, line, N);
      return;
    }
    record.LineText = InLine({line.data(), layout.Bar()});
    QuickCheckQuarters(parsed, N);
    parsed.IsDistrict = true;
    TakePieces(parsed, line, layout);
    return;
  }
  size_t bar = 0;
  const Fields fields = SplitFields(line, true, bar);
  if (fields.Count < FewestFields || fields.Count > MostFields || !FillFields(record, fields)) {
    KeepIncomplete(parsed, line, N);
    return;
  }
  record.LineText = InLine(line.substr(0, bar));
  CheckQuarters(parsed, N);
  parsed.IsDistrict = true;
  ParseVariations(parsed, line, bar);
}

template <bool Quick>
ParsedLine ParseAnyLine(std::string_view line, int32_t N) {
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
  ParseDistrictLine<Quick>(parsed, line, N);
  return parsed;
}

}  // namespace

ParsedLine ParseLine(std::string_view line, int32_t N) { return ParseAnyLine<true>(line, N); }

ParsedLine ParseLinePlainly(std::string_view line, int32_t N) {
  return ParseAnyLine<false>(line, N);
}

}  // namespace quorvin
