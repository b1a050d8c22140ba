// The reader's pieces on their own: a line parsed into its record, and the
// facts of a slot, which every path that sets a slot's text takes from one
// function.

#include "core/district_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/district_file.h"
#include "tests/core_support/silent_feedback.h"

namespace quorvin {
namespace {

// Nine fields: name, county, the hidden field, founded, its quarter,
// abolished, its quarter and two volumes.
const std::string Fields = "Ashby+Kent+ x +1837+1+9999+4+7a+";
const std::string Incomplete =
    " is incomplete but has been retained in the file.  It will not be available for editing.";

std::vector<std::string> MessageTexts(const ParsedLine& parsed) {
  std::vector<std::string> texts;
  for (const ReadMessage& message : parsed.Messages) {
    EXPECT_EQ(message.LineNumber, 7);
    texts.push_back(message.Text);
  }
  return texts;
}

TEST(ParseLineTest, EachKindOfLine) {
  struct Case {
    const char* Name;
    std::string Line;
    bool IsDistrict;
    bool IsCategory;
    int32_t BlankCount;
    int32_t VariationCount;
    std::vector<std::string> Messages;
  };
  const std::string withoutFields = "|" + Fields;
  const std::string twelveFields = "|Ashby+Kent+ x +1837+1+9999+4+7a+b+c+d+e";
  const Case cases[] = {
      {"blank", "", false, false, 0, 0, {}},
      {"comment", "# towns", false, false, 0, 0, {}},
      {"category in any case", "#qv_Towns", false, true, 0, 0, {}},
      {"too few fields",
       "Ashby+Kent|Ashby",
       false,
       false,
       0,
       0,
       {"Line 7" + Incomplete + "\r\nAshby+Kent|Ashby"}},
      {"a number that is none",
       "Ashby+Kent+ x +18x7+1+9999+4+7a+|Ashby",
       false,
       false,
       0,
       0,
       {"Line 7" + Incomplete + "\r\nAshby+Kent+ x +18x7+1+9999+4+7a+|Ashby"}},
      {"no bar", Fields, true, false, 0, 0, {}},
      {"blank pieces and a lone tab", Fields + "|Ashby| |\t|Asbey|", true, false, 3, 5, {}},
      {"a quarter told of",
       "Ashby+Kent+ x +1837+1+9999+5+7a+|Ashby",
       true,
       false,
       0,
       1,
       {"District Ashby has a abandoned Quarter of 5 with a non-abandoned year"}},
      {"fields after a bar",
       withoutFields,
       true,
       false,
       0,
       0,
       {"Entry found with no variations at line 7\r\n" + withoutFields,
        "The line will be available for editing."}},
      {"too many fields after a bar",
       twelveFields,
       false,
       false,
       0,
       0,
       {"Entry found with no variations at line 7\r\n" + twelveFields, "The line" + Incomplete}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ParsedLine parsed = ParseLine(c.Line, 7);
    EXPECT_EQ(parsed.IsDistrict, c.IsDistrict);
    EXPECT_EQ(parsed.Record.IsRetainedLine, !c.IsDistrict);
    EXPECT_EQ(parsed.IsCategory, c.IsCategory);
    EXPECT_EQ(parsed.BlankCount, c.BlankCount);
    EXPECT_EQ(parsed.Record.VariationCount(), c.VariationCount);
    EXPECT_EQ(MessageTexts(parsed), c.Messages);
    if (!c.IsDistrict) {
      EXPECT_EQ(parsed.Record.LineText, c.Line);
    }
  }
}

// Parsing runs no rule and copies nothing: the slots hold the pieces as they
// stand in the line, their facts and the record's counts untouched, the same
// whatever line number the line has.
TEST(ParseLineTest, PiecesStandAsReadWithoutTheirFacts) {
  const std::string line = Fields + "| Ashby|newcastle|Ash?by|!|Ash*by";
  const ParsedLine first = ParseLine(line, 1);
  const ParsedLine again = ParseLine(line, 99);
  const DistrictRecord& record = first.Record;
  ASSERT_EQ(record.VariationCount(), 5);
  EXPECT_EQ(record.Name, "Ashby");
  EXPECT_EQ(record.LineText, Fields);
  EXPECT_EQ(std::vector<int32_t>({record.QuestionMarkCount, record.InvalidCount,
                                  record.WarningCount, record.DuplicateCount}),
            std::vector<int32_t>({0, 0, 0, 0}));
  const std::string_view bytes(line);
  for (int32_t j = 1; j <= record.VariationCount(); ++j) {
    const VariationEntry& slot = record.Variations[j];
    EXPECT_GE(slot.Text.data(), bytes.data()) << j;
    EXPECT_LE(slot.Text.data() + slot.Text.size(), bytes.data() + bytes.size()) << j;
    EXPECT_FALSE(slot.IsInvalid || slot.HasWarning || slot.UnusualCapitals) << j;
    EXPECT_EQ(slot.Text, again.Record.Variations[j].Text) << j;
  }
  EXPECT_EQ(record.Variations[1].Text, " Ashby");
}

// A plain reading of a district line, field by field and piece by piece,
// that ParseLine's one scan for "+" and "|" and its quick numbers must match.
struct PlainLine {
  bool IsDistrict = false;
  std::vector<std::string_view> Fields;
  std::vector<std::string_view> Pieces;
  std::string_view LineText;
};

std::string_view PlainTrim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A whole number from -32768 to 32767, spaces around it allowed, as many
// leading zeros as it likes.
bool PlainNumber(std::string_view field, int16_t& value) {
  std::string_view digits = PlainTrim(field);
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  if (digits.empty()) return false;
  long long number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    number = std::min(number * 10 + (c - '0'), 1000000LL);
  }
  if (negative) number = -number;
  if (number < -32768 || number > 32767) return false;
  value = static_cast<int16_t>(number);
  return true;
}

PlainLine ReadPlainly(std::string_view line) {
  PlainLine plain;
  const size_t bar = std::min(line.find('|'), line.size());
  plain.LineText = line.substr(0, bar);
  size_t start = 0;
  for (size_t i = 0; i <= bar; ++i) {
    if (i < bar && line[i] != '+') continue;
    plain.Fields.push_back(line.substr(start, i - start));
    start = i + 1;
  }
  int16_t number = 0;
  plain.IsDistrict = plain.Fields.size() >= 9 && plain.Fields.size() <= 13;
  for (size_t k = 3; plain.IsDistrict && k <= 6; ++k) {
    plain.IsDistrict = PlainNumber(plain.Fields[k], number);
  }
  for (size_t i = bar + 1, from = bar + 1; bar < line.size() && i <= line.size(); ++i) {
    if (i < line.size() && line[i] != '|') continue;
    plain.Pieces.push_back(line.substr(from, i - from));
    from = i + 1;
  }
  return plain;
}

TEST(ParseLineTest, RandomLinesReadAsThePlainReadingReadsThem) {
  // Fields of digits, signs, spaces and letters, some numbers too long or
  // out of range, between 7 and 15 of them, then pieces with spaces, tabs
  // and now and then a "+".
  // The first ten read as numbers.
  const char* const numbers[] = {"1837", "0",      "9999", "32767", "-32768", "00000000012",
                                 " 4 ",  "4 ",     "-0",   "12345", "32768",  "-32769",
                                 "-",    "",       "1a",   "+",     "1 2",    "99999",
                                 "18:7", "/1",     "7/",   ":"};
  // With the bytes either side of the digits, which a quick number might
  // take for digits.
  const std::string bytes = "aZ 09-\t+/:";
  std::mt19937 random(1911);
  for (int round = 0; round < 20000; ++round) {
    std::string line;
    const int fields = 7 + static_cast<int>(random() % 9);
    for (int k = 0; k < fields; ++k) {
      if (k > 0) line += '+';
      if (k >= 3 && k <= 6 && random() % 8 != 0) {
        line += numbers[random() % (random() % 2 == 0 ? 10 : std::size(numbers))];
      } else {
        for (uint32_t n = random() % 5; n > 0; --n) line += bytes[random() % bytes.size()];
      }
    }
    for (uint32_t pieces = random() % 6; pieces > 0; --pieces) {
      line += '|';
      for (uint32_t n = random() % 20; n > 0; --n) line += "Ab \t+"[random() % 5];
    }
    const std::string trimmed(PlainTrim(line));
    if (trimmed.empty() || trimmed.front() == '#' || trimmed.front() == '|') continue;
    const PlainLine plain = ReadPlainly(trimmed);
    const ParsedLine parsed = ParseLine(trimmed, 3);
    const DistrictRecord& record = parsed.Record;
    const auto shown = testing::PrintToString(trimmed);
    ASSERT_EQ(parsed.IsDistrict, plain.IsDistrict) << shown;
    if (!plain.IsDistrict) {
      ASSERT_TRUE(record.IsRetainedLine) << shown;
      ASSERT_EQ(record.LineText, trimmed) << shown;
      continue;
    }
    ASSERT_EQ(record.LineText, plain.LineText) << shown;
    ASSERT_EQ(record.Name, PlainTrim(plain.Fields[0])) << shown;
    ASSERT_EQ(record.County, PlainTrim(plain.Fields[1])) << shown;
    ASSERT_EQ(record.Field2, plain.Fields[2]) << shown;
    int16_t numbersRead[4] = {};
    for (size_t k = 0; k < 4; ++k) PlainNumber(plain.Fields[3 + k], numbersRead[k]);
    ASSERT_EQ(std::vector<int16_t>({record.Founded, record.QtrF, record.Abolished, record.QtrA}),
              std::vector<int16_t>(std::begin(numbersRead), std::end(numbersRead)))
        << shown;
    const std::string_view volumes = plain.LineText.substr(
        static_cast<size_t>(plain.Fields[7].data() - plain.LineText.data()));
    ASSERT_EQ(record.Volumes.Text(), volumes) << shown;
    ASSERT_EQ(record.VariationCount(), static_cast<int32_t>(plain.Pieces.size())) << shown;
    int32_t blanks = 0;
    for (size_t j = 0; j < plain.Pieces.size(); ++j) {
      const std::string_view piece = plain.Pieces[j];
      const bool blank = PlainTrim(piece).empty() || piece == "\t";
      blanks += blank ? 1 : 0;
      const VariationEntry& slot = record.Variations[static_cast<int32_t>(j) + 1];
      ASSERT_EQ(slot.IsDeleted(), blank) << shown << " piece " << j;
      if (!blank) {
        ASSERT_EQ(slot.Text.data(), piece.data()) << shown << " piece " << j;
        ASSERT_EQ(slot.Text.size(), piece.size()) << shown << " piece " << j;
      }
    }
    ASSERT_EQ(parsed.BlankCount, blanks) << shown;
  }
}

// Whether two parses of a line give the same: kinds, blank count, messages,
// every field and number of the record, and every slot, each text the same
// bytes of the line.
testing::AssertionResult SameParse(const ParsedLine& quick, const ParsedLine& plain) {
  const auto sameText = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || a.data() == b.data());
  };
  const DistrictRecord& a = quick.Record;
  const DistrictRecord& b = plain.Record;
  if (quick.IsDistrict != plain.IsDistrict || quick.IsCategory != plain.IsCategory ||
      quick.BlankCount != plain.BlankCount || a.IsRetainedLine != b.IsRetainedLine) {
    return testing::AssertionFailure() << "kind or blank count";
  }
  if (quick.Messages.size() != plain.Messages.size()) {
    return testing::AssertionFailure() << "message count";
  }
  for (size_t k = 0; k < quick.Messages.size(); ++k) {
    const ReadMessage& m = quick.Messages[k];
    const ReadMessage& n = plain.Messages[k];
    if (m.LineNumber != n.LineNumber || m.Text != n.Text || m.Icon != n.Icon ||
        m.RetainsIncompleteLine != n.RetainsIncompleteLine) {
      return testing::AssertionFailure() << "message " << k << ": " << m.Text;
    }
  }
  if (!sameText(a.Name, b.Name) || !sameText(a.LineText, b.LineText) ||
      !sameText(a.Field2, b.Field2) || !sameText(a.County, b.County) ||
      !sameText(a.Volumes.Text(), b.Volumes.Text())) {
    return testing::AssertionFailure() << "a text field: " << a.LineText << " / " << b.LineText;
  }
  if (std::vector<int16_t>({a.Founded, a.QtrF, a.Abolished, a.QtrA}) !=
      std::vector<int16_t>({b.Founded, b.QtrF, b.Abolished, b.QtrA})) {
    return testing::AssertionFailure()
           << "numbers " << a.Founded << " " << a.QtrF << " " << a.Abolished << " " << a.QtrA;
  }
  if (a.VariationCount() != b.VariationCount() ||
      a.Variations.EntryCount() != b.Variations.EntryCount()) {
    return testing::AssertionFailure() << "slot count " << a.VariationCount();
  }
  for (int32_t j = 1; j <= a.VariationCount(); ++j) {
    if (!sameText(a.Variations[j].Text, b.Variations[j].Text) ||
        a.Variations.InDeletedRun(j) != b.Variations.InDeletedRun(j)) {
      return testing::AssertionFailure() << "slot " << j;
    }
  }
  return testing::AssertionSuccess();
}

// The one scan of a line for "+" and "|", the quick numbers and the pieces
// taken from the scan, against the field-by-field reading on random lines:
// every field shape (empty, spaces, signs, leading zeros, too large, bytes
// around the digits, CR, tabs, bytes above 127), lines shorter than the
// scan's sixteen bytes, a short number the line's last field, more fields
// than a line may have, and lines with more pieces than the scan notes.
TEST(ParseLineTest, OneScanReadsAsThePlainReadingOnRandomLines) {
  const char* const numbers[] = {
      "1837",  "0",     "9999",   "32767", "-32768", "00000000012", "007",  " 4 ",   "4 ",   "-0",
      "12345", "32768", "-32769", "-",     "",       "1a",          "1 2",  "99999", "18:7", "/1",
      "7/",    ":",     "\t1",    "1\r",   "0009",   "9\xb9",       "\xb0", "3?",    "5@",   "-12",
      "5",     "8",     "9",      "08"};
  // Bytes either side of the digits (":" and "/", and those whose high half
  // is a digit's), the separators, spaces, tabs, CR and bytes above 127.
  const std::string bytes = std::string("aZ 09-\t/:;?\r") + "\x80\xff\xe9\xb5";
  const std::string pieceBytes = std::string("Ab \t+\r!%?") + "\xe9\x80";
  std::mt19937 random(2131);
  const auto some = [&random](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  int districts = 0;
  int longLines = 0;
  int toldOf = 0;
  for (int round = 0; round < 30000; ++round) {
    std::string line;
    // Mostly 9 to 13 fields, now and then fewer or more.
    const uint32_t fields = some(4) == 0 ? 1 + some(16) : 9 + some(5);
    for (uint32_t k = 0; k < fields; ++k) {
      if (k > 0) line += '+';
      if (k >= 3 && k <= 6 && some(12) != 0) {
        // Mostly years, or quarters some of which are told of.
        line += some(8) == 0 ? numbers[some(std::size(numbers))]
                : k % 2 == 1 ? numbers[some(3)]
                             : std::to_string(some(10));
      } else if (k == 0 && some(3) == 0) {
        line += "Ashby upon Tyne";
      } else {
        for (uint32_t n = some(k < 3 ? 6 : 3); n > 0; --n) line += bytes[some(bytes.size())];
      }
      // Now and then a "|" among the fields, or a "+" too many.
      if (some(80) == 0) line += "|+"[some(2)];
    }
    // Few pieces, many, or more than the scan has room for.
    const uint32_t kind = some(100);
    const uint32_t pieces = kind == 0 ? 500 + some(30) : kind < 10 ? some(60) : some(12);
    longLines += pieces > 500 ? 1 : 0;
    for (uint32_t p = 0; p < pieces; ++p) {
      line += '|';
      for (uint32_t n = some(p % 7 == 0 ? 3 : 14); n > 0; --n) {
        line += pieceBytes[some(pieceBytes.size())];
      }
    }
    for (const std::string_view read : {std::string_view(line), PlainTrim(line)}) {
      // The line as a part of more bytes, "|" and "+" after it, which a scan
      // or a number reading past its end would take for its own.
      const std::string bytes = std::string(read) + "|+|+|+|+|+|+|+|+|+|";
      const std::string_view text = std::string_view(bytes).substr(0, read.size());
      const ParsedLine quick = ParseLine(text, 11);
      const ParsedLine plain = ParseLinePlainly(text, 11);
      ASSERT_TRUE(SameParse(quick, plain)) << testing::PrintToString(std::string(text));
      districts += plain.IsDistrict ? 1 : 0;
      toldOf += plain.IsDistrict && !plain.Messages.empty() ? 1 : 0;
    }
  }
  // Between them the lines reach districts, retained lines and the long ones.
  EXPECT_GT(districts, 20000);
  EXPECT_LT(districts, 55000);
  EXPECT_GT(longLines, 100);
  EXPECT_GT(toldOf, 1000);
}

// Answers each repair question with the next answer of a queue.
class QueuedRepairs : public ReadFeedback {
 public:
  explicit QueuedRepairs(std::deque<RepairAnswer> answers) : answers_(std::move(answers)) {}
  ~QueuedRepairs() override { EXPECT_TRUE(answers_.empty()); }
  void ShowReadMessage(const ReadMessage&) override {}
  bool OffersRepair() const override { return true; }
  RepairAnswer RepairVariation(const DistrictRecord&, const RepairJoins&, int32_t) override {
    if (answers_.empty()) {
      ADD_FAILURE() << "an unexpected question";
      return RepairAnswer{};
    }
    RepairAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

 private:
  std::deque<RepairAnswer> answers_;
};

std::vector<bool> CachedFacts(const VariationEntry& slot) {
  return {slot.IsInvalid, slot.HasWarning, slot.UnusualCapitals};
}
std::vector<bool> CachedFacts(const SlotFacts& facts) {
  return {facts.IsInvalid, facts.HasWarning, facts.UnusualCapitals};
}

// Whichever path sets a slot's text (reading, adding, changing, a typed
// repair, a join with the previous variation), the slot caches what
// AnalyseSlot says of the text, and the reader counts the same.
TEST(SlotFactsTest, EveryPathCachesWhatAnalyseSlotFinds) {
  const std::vector<std::string> words = {"", "upon"};
  const std::vector<std::string> texts = {"Ashby",
                                          " Ashby",
                                          "Ash*by",
                                          "!Ash*by",
                                          "newcastle",
                                          "Newcastle upon Tyne",
                                          "Newcastle on Tyne",
                                          "Ash?by",
                                          "?",
                                          "Ashby\xe9",
                                          "%1850-1860%Ashby",
                                          "Ash%by%x",
                                          "!",
                                          "Ashby!!",
                                          "Ash\x01"
                                          "by"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const SlotFacts facts = AnalyseSlot(text, words);

    DistrictDocument read;
    read.LowercaseWords = words;
    SilentFeedback quiet;
    ReadDistrictBytes(read, Fields + "|" + text + "|Zed\r\n", quiet);
    const DistrictRecord& record = read.District(1);
    EXPECT_EQ(CachedFacts(record.Variations[1]), CachedFacts(facts));
    EXPECT_EQ(record.InvalidCount, facts.IsInvalid ? 1 : 0);
    EXPECT_EQ(record.WarningCount, facts.HasWarning ? 1 : 0);
    EXPECT_EQ(record.QuestionMarkCount, facts.FailsQuestionMark ? 1 : 0);

    DistrictDocument edited;
    edited.LowercaseWords = words;
    edited.Districts.Append(ParseLine(Fields + "|Zed", 1).Record);
    ASSERT_EQ(edited.AppendVariation(1, text), 2);
    EXPECT_EQ(CachedFacts(edited.District(1).Variations[2]), CachedFacts(facts));
    ASSERT_TRUE(edited.SetVariationText(1, 1, text));
    EXPECT_EQ(CachedFacts(edited.District(1).Variations[1]), CachedFacts(facts));

    if (IsValidReplacement(text)) {
      DistrictDocument typed;
      typed.LowercaseWords = words;
      QueuedRepairs repairs({RepairAnswer{RepairType, text}});
      ReadDistrictBytes(typed, Fields + "|!|Zed\r\n", repairs);
      EXPECT_EQ(typed.District(1).Variations[1].Text, text);
      EXPECT_EQ(CachedFacts(typed.District(1).Variations[1]), CachedFacts(facts));
    }

    if (!facts.IsNull) {  // a null text would be asked about itself
      DistrictDocument joined;
      joined.LowercaseWords = words;
      QueuedRepairs repairs({RepairAnswer{RepairCombinePrevious, ""}});
      ReadDistrictBytes(joined, Fields + "|" + text + "|%|Zed\r\n", repairs);
      const VariationEntry& combined = joined.District(1).Variations[1];
      EXPECT_EQ(combined.Text, text + "%");
      EXPECT_EQ(CachedFacts(combined), CachedFacts(AnalyseSlot(text + "%", words)));
    }
  }
  // Between them the texts reach every fact.
  std::vector<bool> reached(5, false);
  for (const std::string& text : texts) {
    const SlotFacts facts = AnalyseSlot(text, words);
    const bool each[] = {facts.IsInvalid, facts.HasWarning, facts.UnusualCapitals, facts.IsNull,
                         facts.FailsQuestionMark};
    for (size_t k = 0; k < reached.size(); ++k) reached[k] = reached[k] || each[k];
  }
  EXPECT_EQ(reached, std::vector<bool>(5, true));
}

}  // namespace
}  // namespace quorvin
