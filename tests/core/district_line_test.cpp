// The reader's pieces on their own: a line parsed into its record, and the
// facts of a slot, which every path that sets a slot's text takes from one
// function.

#include "core/district_line.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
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
    if (!c.IsDistrict) EXPECT_EQ(parsed.Record.LineText, c.Line);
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
