/*
 * Exercises reading a district file from bytes or from disk and writing it back. A test hands text
 * to the reader with a feedback object that records messages and may answer repair questions, then
 * looks at the records, the totals in the results and the lines a save would give. Records and
 * slots count from 1, while the saved lines are a plain vector from 0, so District(2) goes with
 * line [1]. The later tests read one text by different routes, line by line and shared in pieces
 * of several sizes, and demand equal outcomes.
 */
#include "core/district_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include "core/parallel_work.h"
#include "tests/core_support/district_file_generator.h"
#include "tests/core_support/scratch_folder.h"
#include "tests/core_support/test_files.h"

namespace quorvin {
namespace {

namespace fs = std::filesystem;

// Nine fields: name, county, the hidden field, founded, its quarter,
// abolished, its quarter and two volumes.
const std::string Fields = "Ashby+Kent+ x +1837+1+9999+4+7a+";

// Answers the repair dialogue from a queue; the reader applies each choice.
class ScriptedFeedback : public ReadFeedback {
 public:
  struct Answer {
    RepairChoices Choice = RepairQuit;
    std::string Typed;  // the replacement for RepairType
  };
  // What one question showed, copied at the time because the reader goes on to change the record
  // once it has the answer. Piece repeats Joins.Current, the text in question.
  struct Question {
    std::string Name;
    int32_t VariationCount = 0;
    int32_t J = 0;
    std::string Piece;
    RepairJoins Joins;
  };

  explicit ScriptedFeedback(bool offersRepair = false, std::deque<Answer> answers = {})
      : offersRepair_(offersRepair), answers_(std::move(answers)) {}
  // A question that was expected but never asked leaves its answer in the queue and fails the test
  // here, when the feedback goes out of scope. Together with the check for an empty queue in
  // RepairVariation this pins the exact number of questions.
  ~ScriptedFeedback() override { EXPECT_TRUE(answers_.empty()) << "unused repair answers"; }

  void ShowReadMessage(const ReadMessage& message) override { Messages.push_back(message); }
  bool OffersRepair() const override { return offersRepair_; }
  RepairAnswer RepairVariation(const DistrictRecord& record, const RepairJoins& joins,
                               int32_t j) override {
    Questions.push_back({record.Name.ToString(), record.VariationCount(), j, joins.Current, joins});
    // Without this exit front() would be called on an empty deque, which is undefined; the failure
    // is recorded and the reader gets a default answer instead.
    if (answers_.empty()) {
      ADD_FAILURE() << "unexpected repair question for " << joins.Current;
      return RepairAnswer{};
    }
    const Answer answer = answers_.front();
    answers_.pop_front();
    return RepairAnswer{answer.Choice, answer.Typed};
  }

  std::vector<ReadMessage> Messages;
  std::vector<Question> Questions;

 private:
  bool offersRepair_;
  std::deque<Answer> answers_;
};

struct Read {
  DistrictDocument state;
  ReadResults results;
};

Read ReadText(const std::string& bytes, ReadFeedback& feedback) {
  Read read;
  read.results = ReadDistrictBytes(read.state, bytes, feedback);
  return read;
}

Read ReadText(const std::string& bytes) {
  // No repair is offered here, so null variations stay as read and count as invalid; messages are
  // recorded but not checked.
  ScriptedFeedback feedback;
  return ReadText(bytes, feedback);
}

// Goes through the slots from 1, so element 0 of the result is slot 1. A blank or removed piece
// still has its slot and shows as a tab.
std::vector<std::string> SlotTexts(const DistrictRecord& record) {
  std::vector<std::string> texts;
  for (const VariationEntry& slot : record.Variations) texts.push_back(slot.Text.ToString());
  return texts;
}

// Element 0 is included and is empty in the records compared here; the volumes of a line start at
// 1.
std::vector<std::string> VolumeTexts(const VolumeFields& volumes) {
  std::vector<std::string> texts;
  for (size_t k = 0; k < volumes.size(); ++k) texts.emplace_back(volumes[k]);
  return texts;
}

std::string Slurp(const fs::path& path) { return ReadWholeFile(path.string()); }

const std::string Incomplete =
    " is incomplete but has been retained in the file.  It will not be available for editing.";

// Only the spaces around a whole line are cut, so the two before the first bar stay in the last
// volume and in LineText. Name and county lose their spaces but the hidden field keeps them. The
// third line counts as a category although its qv is in small letters; #QVX has an X where the
// underscore belongs and does not.
TEST(DistrictFileReadTest, EachLineKindBecomesOneRecord) {
  const std::string text =
      "   \r\n"
      "  # a comment  \r\n"
      "#qv_Towns in the north\r\n"
      "#QVX not a category\r\n"
      "#Q\r\n" +
      Fields + "\r\n" + "  Ashby + Kent + x +1837+2+1900+3+7a+7b+8+9+10+11  |Ashby|Asbey\r\n";
  const Read read = ReadText(text);
  const DistrictDocument& s = read.state;
  ASSERT_TRUE(read.results.Opened);
  ASSERT_EQ(s.DistrictCount(), 7);

  EXPECT_TRUE(s.District(1).IsRetainedLine);
  EXPECT_EQ(s.District(1).Name, "");
  EXPECT_EQ(s.District(1).LineText, "");
  for (int32_t k = 2; k <= 5; ++k) EXPECT_TRUE(s.District(k).IsRetainedLine) << k;
  EXPECT_EQ(s.District(2).Name, "# a comment");
  EXPECT_EQ(s.District(2).LineText, "# a comment");
  EXPECT_EQ(read.results.CategoryLines, std::vector<std::string>{"#qv_Towns in the north"});

  const DistrictRecord& bare = s.District(6);
  EXPECT_FALSE(bare.IsRetainedLine);
  EXPECT_EQ(bare.Name, "Ashby");
  EXPECT_EQ(bare.County, "Kent");
  EXPECT_EQ(bare.Field2, " x ");
  EXPECT_EQ(bare.Founded, 1837);
  EXPECT_EQ(bare.QtrF, 1);
  EXPECT_EQ(bare.Abolished, 9999);
  EXPECT_EQ(bare.QtrA, 4);
  // Nine fields leave two volumes, 7a and an empty one; the thirteen of the next record fill all
  // six.
  EXPECT_EQ(VolumeTexts(bare.Volumes), (std::vector<std::string>{"", "7a", "", "", "", "", ""}));
  EXPECT_EQ(bare.VariationCount(), 0);
  EXPECT_EQ(bare.LineText, Fields);

  const DistrictRecord& full = s.District(7);
  EXPECT_EQ(full.Name, "Ashby");
  EXPECT_EQ(full.County, "Kent");
  EXPECT_EQ(full.LineText, "Ashby + Kent + x +1837+2+1900+3+7a+7b+8+9+10+11  ");
  EXPECT_EQ(VolumeTexts(full.Volumes),
            (std::vector<std::string>{"", "7a", "7b", "8", "9", "10", "11  "}));
  EXPECT_EQ(SlotTexts(full), (std::vector<std::string>{"Ashby", "Asbey"}));

  EXPECT_TRUE(read.results.ResultLines.empty());
  EXPECT_EQ(read.results.WarningsTotal, 0);
  EXPECT_EQ(read.results.CapitalsTotal, 0);
  const std::vector<std::string> saved = DistrictFileLines(s);
  EXPECT_EQ(saved, (std::vector<std::string>{
                       "", "# a comment", "#qv_Towns in the north", "#QVX not a category", "#Q",
                       Fields, "Ashby + Kent + x +1837+2+1900+3+7a+7b+8+9+10+11  |Ashby|Asbey"}));
}

// A doubled end must give exactly one blank line: CR LF twice is two ends, not four. An end after
// the last line starts no further line, so both forms give four lines.
TEST(DistrictFileReadTest, LineEndsOfEveryKindReadAlike) {
  const std::vector<std::string> ends = {"\r\n", "\n", "\r"};
  for (const std::string& end : ends) {
    for (const bool endAtEnd : {true, false}) {
      const std::string text =
          "#c" + end + end + Fields + "|Ashby" + end + "#d" + (endAtEnd ? end : "");
      const Read read = ReadText(text);
      EXPECT_EQ(DistrictFileLines(read.state),
                (std::vector<std::string>{"#c", "", Fields + "|Ashby", "#d"}))
          << int(end[0]) << endAtEnd;
    }
  }
}

TEST(DistrictFileReadTest, ManyLinesKeepTheirOrder) {
  std::string text;
  for (int k = 1; k <= 25; ++k) text += "#" + std::to_string(k) + "\r\n";
  const Read read = ReadText(text);
  ASSERT_EQ(read.state.DistrictCount(), 25);
  for (int32_t k = 1; k <= 25; ++k) {
    EXPECT_EQ(read.state.District(k).LineText, "#" + std::to_string(k));
  }
}

TEST(DistrictFileReadTest, LinesThatCannotBeParsedAreRetainedWithAMessage) {
  struct Case {
    const char* name;
    std::string line;
    bool retained;
  };
  // The text before the first bar is split at each plus: seven fixed fields and two to six volumes
  // make 9 to 13. The four numbers must lie between -32768 and 32767, may have spaces around them
  // and may not be blank.
  const std::vector<Case> cases = {
      {"8 fields", "Ashby+Kent+x+1837+1+9999+4+7a|Ashby", true},
      {"9 fields", "Ashby+Kent+x+1837+1+9999+4+7a+|Ashby", false},
      {"13 fields", "Ashby+Kent+x+1837+1+9999+4+1+2+3+4+5+6|Ashby", false},
      {"14 fields", "Ashby+Kent+x+1837+1+9999+4+1+2+3+4+5+6+7|Ashby", true},
      {"a word for a year", "Ashby+Kent+x+abc+1+9999+4+7a+|Ashby", true},
      {"a decimal", "Ashby+Kent+x+1837+1.5+9999+4+7a+", true},
      {"a sign after the digits", "Ashby+Kent+x+18-37+1+9999+4+7a+", true},
      {"out of range", "Ashby+Kent+x+40000+1+9999+4+7a+", true},
      {"just out of range", "Ashby+Kent+x+1837+1+32768+4+7a+", true},
      {"empty quarter", "Ashby+Kent+x+1837++9999+4+7a+", true},
      {"spaces only", "Ashby+Kent+x+1837+1+9999+  +7a+", true},
      {"a lone minus", "Ashby+Kent+x+1837+1+9999+-+7a+", true},
      {"lowest number", "Ashby+Kent+x+-32768+1+32767+4+7a+", false},
      {"spaces around numbers", "Ashby+Kent+x+ 1837 + 1 +9999+ 4+7a+", false},
  };
  for (const Case& c : cases) {
    ScriptedFeedback feedback;
    // The line under test comes second, so the 2 expected in the message shows that the real
    // position is reported.
    const Read again = ReadText("#first\r\n" + c.line + "\r\n", feedback);
    const DistrictRecord& record = again.state.District(2);
    EXPECT_EQ(record.IsRetainedLine, c.retained) << c.name;
    // Read or retained, the line is saved just as it came, so a file with unreadable lines loses
    // nothing.
    EXPECT_EQ(DistrictFileLines(again.state)[1], c.line) << c.name;
    if (c.retained) {
      EXPECT_EQ(record.Name, c.line) << c.name;
      EXPECT_EQ(record.LineText, c.line) << c.name;
      ASSERT_EQ(feedback.Messages.size(), 1u) << c.name;
      EXPECT_EQ(feedback.Messages[0].Text, "Line 2" + Incomplete + "\r\n" + c.line) << c.name;
      EXPECT_EQ(feedback.Messages[0].LineNumber, 2) << c.name;
      EXPECT_EQ(feedback.Messages[0].Icon, MessageIcon::Exclamation) << c.name;
      EXPECT_TRUE(feedback.Messages[0].RetainsIncompleteLine) << c.name;
    } else {
      EXPECT_TRUE(feedback.Messages.empty()) << c.name;
    }
  }
  const Read lowest = ReadText("Ashby+Kent+x+-32768+1+32767+4+7a+");
  EXPECT_EQ(lowest.state.District(1).Founded, -32768);
  EXPECT_EQ(lowest.state.District(1).Abolished, 32767);
}

TEST(DistrictFileReadTest, QuarterChecksOnlyWarn) {
  struct Case {
    std::string line;
    std::vector<std::string> messages;
  };
  // A year of 9999 exempts its quarter, as with 9999 and 9, except that 5 beside an abolished year
  // of 9999 has a message of its own. Messages quote the parsed numbers, so 0837 and 09 appear as
  // 837 and 9. When both ends are wrong, the abolished one is reported first.
  const std::vector<Case> cases = {
      {"Ashby+Kent+x+1837+1+9999+5+7a+",
       {"District Ashby has a abandoned Quarter of 5 with a non-abandoned year"}},
      {"Ashby+Kent+x+1837+1+1900+5+7a+", {}},
      {"Ashby+Kent+x+1837+1+1900+8+7a+",
       {"District Ashby has an abandoned year of 1900 with an invalid quarter=8"}},
      {"Ashby+Kent+x+1837+1+9999+9+7a+", {}},
      {"Ashby+Kent+x+0837+09+9999+4+7a+",
       {"District Ashby has a founded year of 837 with an invalid quarter=9"}},
      {"Ashby+Kent+x+9999+8+9999+4+7a+", {}},
      {"Ashby+Kent+x+1837+8+-12+9+7a+",
       {"District Ashby has an abandoned year of -12 with an invalid quarter=9",
        "District Ashby has a founded year of 1837 with an invalid quarter=8"}},
  };
  for (const Case& c : cases) {
    ScriptedFeedback feedback;
    const Read read = ReadText("#x\r\n" + c.line + "|Ashby\r\n", feedback);
    std::vector<std::string> texts;
    for (const ReadMessage& m : feedback.Messages) {
      texts.push_back(m.Text);
      EXPECT_EQ(m.LineNumber, 2);
      EXPECT_EQ(m.Icon, MessageIcon::Exclamation);
      EXPECT_FALSE(m.RetainsIncompleteLine);
    }
    EXPECT_EQ(texts, c.messages) << c.line;
    // A doubtful quarter costs the district nothing: it is still editable and keeps its variation.
    EXPECT_FALSE(read.state.District(2).IsRetainedLine) << c.line;
    EXPECT_EQ(read.state.District(2).VariationCount(), 1) << c.line;
  }
}

TEST(DistrictFileReadTest, LineBeginningWithABar) {
  struct Case {
    std::string line;
    bool editable;
    std::string volume1;
  };
  // With a bar in front there is nothing before the first bar to split, and the fields are taken
  // from behind it. Here 9 to 11 fields pass and 12 fail, although an ordinary line may have 13.
  // Each case gives two messages, the first on the missing variations, the second on whether the
  // line can be edited.
  const std::vector<Case> cases = {
      // No quarter check is made on these lines.
      {"|Ashby+Kent+x+1837+1+9999+5+7a+", true, "7a"},
      {"|Ashby+Kent+x+1837+1+9999+4+1+2+3", true, "1"},
      {"|Ashby+Kent+x+1837+1+9999+4+1+2+3+4", true, "1"},
      {"|Ashby+Kent+x+1837+1+9999+4+1+2+3+4+5", false, ""},
      {"|Ashby+Kent+x+1837+1+9999+4", false, ""},
      {"|Ashby+Kent+x+1837+one+9999+4+7a+", false, ""},
      {"|", false, ""},
  };
  for (const Case& c : cases) {
    ScriptedFeedback feedback;
    const Read read = ReadText("#x\r\n" + c.line + "\r\n", feedback);
    const DistrictRecord& record = read.state.District(2);
    ASSERT_EQ(feedback.Messages.size(), 2u) << c.line;
    EXPECT_EQ(feedback.Messages[0].Text, "Entry found with no variations at line 2\r\n" + c.line);
    EXPECT_EQ(feedback.Messages[0].Icon, MessageIcon::Exclamation);
    EXPECT_FALSE(feedback.Messages[0].RetainsIncompleteLine);
    EXPECT_EQ(feedback.Messages[1].LineNumber, 2);
    if (c.editable) {
      EXPECT_EQ(feedback.Messages[1].Text, "The line will be available for editing.");
      EXPECT_EQ(feedback.Messages[1].Icon, MessageIcon::Information);
      EXPECT_FALSE(feedback.Messages[1].RetainsIncompleteLine);
      EXPECT_FALSE(record.IsRetainedLine);
      EXPECT_EQ(record.County, "Kent");
      EXPECT_EQ(record.Founded, 1837);
      EXPECT_EQ(record.Volumes[1], c.volume1);
      EXPECT_EQ(record.VariationCount(), 0);
    } else {
      EXPECT_EQ(feedback.Messages[1].Text, "The line" + Incomplete);
      EXPECT_EQ(feedback.Messages[1].Icon, MessageIcon::Exclamation);
      EXPECT_TRUE(feedback.Messages[1].RetainsIncompleteLine);
      EXPECT_TRUE(record.IsRetainedLine);
      EXPECT_EQ(record.Name, c.line);
    }
    EXPECT_EQ(record.LineText, c.line);
    // Saving gives the leading bar back, since LineText holds the whole line for both outcomes.
    EXPECT_EQ(DistrictFileLines(read.state)[1], c.line);
  }
}

TEST(DistrictFileReadTest, BlankVariationsAreDroppedAndReportedPerLine) {
  // The first district line has five pieces: Ashby, an empty one, Ash by, three spaces and the
  // empty one after the last bar. The three blanks keep their slots, so later slots keep their
  // numbers, but are left out when saving. In the last line the lone bar makes one blank piece,
  // and the saved line ends before it.
  const std::string text =
      "#x\r\n" + Fields + "|Ashby||Ash by|   |\r\n" + Fields + "|Asbey\r\n" + Fields + "|\r\n";
  const Read read = ReadText(text);
  const DistrictRecord& first = read.state.District(2);
  EXPECT_EQ(first.VariationCount(), 5);
  EXPECT_EQ(SlotTexts(first), (std::vector<std::string>{"Ashby", "\t", "Ash by", "\t", "\t"}));
  EXPECT_EQ(first.InvalidCount, 0);
  ASSERT_EQ(read.results.ResultLines.size(), 2u);
  EXPECT_EQ(read.results.ResultLines[0].LineNumber, 2);
  EXPECT_EQ(read.results.ResultLines[0].Text,
            "There were 3 blank variations in District Ashby.  They have been removed.\r\n");
  EXPECT_EQ(read.results.ResultLines[1].LineNumber, 4);
  EXPECT_EQ(read.results.ResultLines[1].Text,
            "There were 1 blank variations in District Ashby.  They have been removed.\r\n");
  EXPECT_EQ(DistrictFileLines(read.state),
            (std::vector<std::string>{"#x", Fields + "|Ashby|Ash by", Fields + "|Asbey", Fields}));
}

// Ashby stands in slots 1 and 3; both are flagged while the count is 1. The same name in the next
// district is no duplicate, as each district is looked at alone. Blanks and duplicates of a line
// share one result line, with the blanks first.
TEST(DistrictFileReadTest, DuplicatesAreReportedAfterTheBlanks) {
  const Read read = ReadText(Fields + "|Ashby||Ashby\r\n" + Fields + "|Asbey|Ashby\r\n");
  ASSERT_EQ(read.results.ResultLines.size(), 1u);
  EXPECT_EQ(read.results.ResultLines[0].LineNumber, 1);
  EXPECT_EQ(read.results.ResultLines[0].Text,
            "There were 1 blank variations in District Ashby.  They have been removed.\r\n"
            "District Ashby has duplicate variations.");
  const DistrictRecord& record = read.state.District(1);
  EXPECT_TRUE(record.Variations[1].IsDuplicate);
  EXPECT_TRUE(record.Variations[3].IsDuplicate);
  EXPECT_EQ(record.DuplicateCount, 1);
  EXPECT_EQ(read.state.District(2).DuplicateCount, 0);
}

TEST(DistrictFileReadTest, VariationCountsAndTotals) {
  struct Case {
    const char* name;
    std::string variations;
    int16_t questionMarks;
    int32_t invalid;
    int32_t warnings;
    int32_t capitals;
  };
  // A leading % or ! is a valid mark, but alone it is a null variation. A space at either edge
  // makes a piece invalid. Ash*by warns while !Ash*by adds no warning, and Ab%c%d counts as
  // invalid without one. ASHBY and ashby are both unusual capitals, so that case counts two.
  const std::vector<Case> cases = {
      {"valid", "|Ashby|!Asbey|%Ashbie", 0, 0, 0, 0},
      {"spaces kept and invalid", "| Ashby|Ashby |Asbey", 0, 2, 0, 0},
      {"question mark", "|Ash?by|?", 1, 1, 0, 0},
      {"wildcard warning", "|Ash*by|!Ash*by", 0, 0, 1, 0},
      {"unusual char warning", "|Ash\xE9", 0, 0, 1, 0},
      {"an early rejection is no warning", "|Ash*by|Ab%c%d", 0, 1, 1, 0},
      {"capitals", "|ASHBY|ashby|Ashby", 0, 0, 0, 2},
      {"null without repair counts as invalid", "|%|!|Ashby!", 0, 3, 0, 0},
  };
  for (const Case& c : cases) {
    const Read read = ReadText(Fields + c.variations);
    const DistrictRecord& record = read.state.District(1);
    EXPECT_EQ(record.QuestionMarkCount, c.questionMarks) << c.name;
    EXPECT_EQ(record.InvalidCount, c.invalid) << c.name;
    EXPECT_EQ(record.WarningCount, c.warnings) << c.name;
    EXPECT_EQ(read.results.WarningsTotal, c.warnings) << c.name;
    EXPECT_EQ(read.results.CapitalsTotal, c.capitals) << c.name;
    // Invalid pieces are kept with their spaces and marks; counting them neither alters the text
    // nor marks the file as changed.
    EXPECT_EQ(DistrictFileLines(read.state)[0], Fields + c.variations) << c.name;
    EXPECT_FALSE(read.state.FileChanged) << c.name;
  }

  const Read flagged = ReadText(Fields + "|ASHBY|Ashby");
  EXPECT_TRUE(flagged.state.District(1).Variations[1].UnusualCapitals);
  EXPECT_FALSE(flagged.state.District(1).Variations[2].UnusualCapitals);
  // The word list has to be in the document before the read, so the reader is called directly here
  // instead of through ReadText. The entry ashby excuses ASHBY, so the match ignores case.
  Read listed;
  listed.state.LowercaseWords = {"", "ashby"};
  ScriptedFeedback feedback;
  listed.results = ReadDistrictBytes(listed.state, Fields + "|ASHBY", feedback);
  EXPECT_EQ(listed.results.CapitalsTotal, 0);
  EXPECT_FALSE(listed.state.District(1).Variations[1].UnusualCapitals);
}

TEST(DistrictFileReadTest, OnlyNullVariationsAreOfferedForRepair) {
  // The queue holds one answer for a line with three invalid pieces: the two with a space at an
  // edge are counted without a question, which leaves 2 once the null one is removed.
  ScriptedFeedback feedback(true, {{RepairRemove, ""}});
  const Read read = ReadText(Fields + "| Ashby|Ash by |%\r\n", feedback);
  ASSERT_EQ(feedback.Questions.size(), 1u);
  EXPECT_EQ(feedback.Questions[0].Piece, "%");
  EXPECT_EQ(feedback.Questions[0].J, 3);
  EXPECT_EQ(feedback.Questions[0].Name, "Ashby");
  EXPECT_EQ(feedback.Questions[0].VariationCount, 3);
  EXPECT_EQ(read.state.District(1).InvalidCount, 2);
}

TEST(DistrictFileReadTest, EachRepairChoiceReachesTheSlotsAndTheSavedLine) {
  struct Case {
    const char* name;
    std::string variations;
    std::deque<ScriptedFeedback::Answer> answers;
    std::vector<int32_t> askedAt;
    std::vector<std::string> slots;
    std::string saved;
    int32_t invalid;
    int32_t warnings;
  };
  // Slots do not move. Combining writes the joined text into the neighbour and leaves the asked
  // slot as a tab: Ashby and % become Ashby% in slot 1 and a tab in slot 2, and only Ashby% is
  // saved. Removing the only variation saves the bare fields with no bar behind them.
  const std::vector<Case> cases = {
      {"combine previous",
       "|Ashby|%",
       {{RepairCombinePrevious, ""}},
       {2},
       {"Ashby%", "\t"},
       "|Ashby%",
       0,
       0},
      {"combine next",
       "|!|Ashby",
       {{RepairCombineNext, ""}},
       {1},
       {"\t", "!Ashby"},
       "|!Ashby",
       0,
       0},
      // The combined text is validated as the next variation.
      {"combine next then validate",
       "|%|Ash*by",
       {{RepairCombineNext, ""}},
       {1},
       {"\t", "%Ash*by"},
       "|%Ash*by",
       0,
       1},
      {"combine next into an invalid text",
       "|%| Ashby",
       {{RepairCombineNext, ""}},
       {1},
       {"\t", "% Ashby"},
       "|% Ashby",
       1,
       0},
      {"remove the only one", "|%", {{RepairRemove, ""}}, {1}, {"\t"}, "", 0, 0},
      {"type",
       "|Ashby|!|Ashton",
       {{RepairType, "Ashbury"}},
       {2},
       {"Ashby", "Ashbury", "Ashton"},
       "|Ashby|Ashbury|Ashton",
       0,
       0},
      {"type with a warning",
       "|!",
       {{RepairType, "Ash*bury"}},
       {1},
       {"Ash*bury"},
       "|Ash*bury",
       0,
       1},
      {"two on one line",
       "|%|Ashby|!%",
       {{RepairRemove, ""}, {RepairRemove, ""}},
       {1, 3},
       {"\t", "Ashby", "\t"},
       "|Ashby",
       0,
       0},
  };
  for (const Case& c : cases) {
    ScriptedFeedback feedback(true, c.answers);
    // The comment line after it shows that reading goes on once the questions of the line are
    // answered.
    const Read read = ReadText(Fields + c.variations + "\r\n#after\r\n", feedback);
    const DistrictRecord& record = read.state.District(1);
    std::vector<int32_t> askedAt;
    for (const auto& q : feedback.Questions) askedAt.push_back(q.J);
    EXPECT_EQ(askedAt, c.askedAt) << c.name;
    EXPECT_EQ(SlotTexts(record), c.slots) << c.name;
    EXPECT_EQ(DistrictFileLines(read.state), (std::vector<std::string>{Fields + c.saved, "#after"}))
        << c.name;
    EXPECT_EQ(record.InvalidCount, c.invalid) << c.name;
    EXPECT_EQ(record.WarningCount, c.warnings) << c.name;
    EXPECT_EQ(read.results.WarningsTotal, c.warnings) << c.name;
    // c.answers was copied into the feedback, so its last element is still there although the
    // queue has been emptied.
    EXPECT_EQ(read.state.RepairChoice, c.answers.back().Choice) << c.name;
    EXPECT_TRUE(read.state.FileChanged) << c.name;
    EXPECT_FALSE(read.results.Quit) << c.name;
    EXPECT_EQ(read.state.DistrictCount(), 2) << c.name;
    // A removed slot must not keep flags that belonged to the text it held.
    for (int32_t j = 1; j <= record.VariationCount(); ++j) {
      if (record.Variations[j].IsDeleted()) {
        EXPECT_FALSE(record.Variations[j].UnusualCapitals) << c.name;
        EXPECT_FALSE(record.Variations[j].IsDuplicate) << c.name;
      }
    }
  }
}

// The reader applies only what fits: a join with no neighbour, or a typed
// text that is no valid variation, leaves the piece as read and invalid.
TEST(DistrictFileReadTest, ChoicesThatDoNotFitChangeNothing) {
  // The piece is the only one on its line, so neither join has a neighbour; the typed texts fail
  // for a leading space and for being null again. With one answer in the queue, asking a second
  // time after a refusal would fail the test, so the reader has to move on.
  const std::vector<ScriptedFeedback::Answer> answers = {{RepairCombinePrevious, ""},
                                                         {RepairCombineNext, ""},
                                                         {RepairType, " Smith"},
                                                         {RepairType, "!"},
                                                         {RepairNone, ""}};
  for (const ScriptedFeedback::Answer& answer : answers) {
    ScriptedFeedback feedback(true, {answer});
    const Read read = ReadText(Fields + "|%\r\n", feedback);
    const DistrictRecord& record = read.state.District(1);
    EXPECT_EQ(SlotTexts(record), std::vector<std::string>{"%"}) << answer.Choice;
    EXPECT_EQ(record.InvalidCount, 1) << answer.Choice;
    EXPECT_TRUE(record.Variations[1].IsInvalid) << answer.Choice;
    EXPECT_FALSE(read.state.FileChanged) << answer.Choice;
  }
}

// The first line is repaired and the second has its question at slot 2, so two districts exist at
// the end and the third line was never turned into a record.
TEST(DistrictFileReadTest, QuitStopsTheReadAtOnce) {
  ScriptedFeedback feedback(true, {{RepairRemove, ""}, {RepairQuit, ""}});
  const Read read =
      ReadText(Fields + "|%\r\n" + Fields + "|Ashby|!|Asbey\r\n" + Fields + "|!\r\n", feedback);
  EXPECT_TRUE(read.results.Quit);
  EXPECT_EQ(read.state.RepairChoice, 5);
  EXPECT_EQ(read.state.DistrictCount(), 2);
  EXPECT_EQ(feedback.Questions.size(), 2u);
  // Nothing after the piece in question was looked at.
  EXPECT_EQ(read.state.District(2).Variations[3].Text, "");
  EXPECT_TRUE(read.results.ResultLines.empty());
}

// Repairs among blank pieces: the neighbours the dialogue is shown and what
// each choice leaves, on a line read piece by piece.
TEST(DistrictFileReadTest, RepairsAmongBlankPiecesSeeTheirNeighbours) {
  ScriptedFeedback feedback(true, {{RepairCombinePrevious, ""},
                                   {RepairCombineNext, ""},
                                   {RepairRemove, ""},
                                   {RepairCombinePrevious, ""}});
  // Ten bars stand in the literal and a thousand follow, so the line has 1010 pieces. Slot 1 is
  // empty, 2 is %, 3 a space, 4 !, 5 Ashby, 6 a tab, 7 !%, 8 Asby, 9 % and the rest are empty.
  const Read read =
      ReadText(Fields + "||%| |!|Ashby|\t|!%|Asby|%|" + std::string(1000, '|') + "\r\n", feedback);
  const DistrictRecord& record = read.state.District(1);
  std::vector<std::string> asked;
  for (const ScriptedFeedback::Question& q : feedback.Questions) {
    asked.push_back(std::to_string(q.J) + "/" + std::to_string(q.VariationCount) + " " +
                    q.Joins.Previous + "|" + q.Joins.Current + "|" + q.Joins.Next);
  }
  // A neighbour of spaces is shown as it was read, while the piece of one tab in slot 6 is shown
  // as empty.
  EXPECT_EQ(asked, (std::vector<std::string>{"2/1010 |%| ", "4/1010  |!|Ashby", "7/1010 |!%|Asby",
                                             "9/1010 Asby|%|"}));
  ASSERT_EQ(record.VariationCount(), 1010);
  const std::vector<std::string> texts = SlotTexts(record);
  // The first answer joins % to the empty slot 1, which then holds a bare % again; it lies behind
  // the reader and is not asked about a second time.
  EXPECT_EQ(
      std::vector<std::string>(texts.begin(), texts.begin() + 10),
      (std::vector<std::string>{"%", "\t", "\t", "\t", "!Ashby", "\t", "\t", "Asby%", "\t", "\t"}));
  EXPECT_EQ(DistrictFileLines(read.state)[0], Fields + "|%|!Ashby|Asby%");
  ASSERT_EQ(read.results.ResultLines.size(), 1u);
  // The count matches the pieces blank as read: slots 1, 3, 6 and the 1001 from 10 on make 1004.
  // Slot 1 counts although a repair filled it, and the slots that repairs emptied, 2, 4, 7 and 9,
  // do not.
  EXPECT_EQ(read.results.ResultLines[0].Text,
            "There were 1004 blank variations in District Ashby.  They have been removed.\r\n");
}

// A line of many blank pieces holds no entry for them, and reads as it did.
TEST(DistrictFileReadTest, BlankPiecesOfALongLineTakeNoEntries) {
  const Read read = ReadText(Fields + std::string(200'000, '|') + "Ashby|| |\t|Asby" +
                             std::string(100'000, '|') + "\r\n");
  const DistrictRecord& record = read.state.District(1);
  // The 200,000 bars put Ashby in slot 200,000; three blank pieces and Asby bring the count to
  // 200,004 and the closing bars to 300,004. All but two are blank, which gives the 300,002 in the
  // report.
  ASSERT_EQ(record.VariationCount(), 300'004);
  EXPECT_EQ(record.Variations.EntryCount(), 2);
  EXPECT_EQ(record.Variations[200'000].Text, "Ashby");
  EXPECT_EQ(record.Variations[200'004].Text, "Asby");
  // A slot without an entry can still be indexed and answers as a deleted one.
  EXPECT_TRUE(record.Variations[200'003].IsDeleted());
  EXPECT_EQ(record.LiveSlots(), (std::vector<int32_t>{200'000, 200'004}));
  EXPECT_EQ(DistrictFileLines(read.state)[0], Fields + "|Ashby|Asby");
  ASSERT_EQ(read.results.ResultLines.size(), 1u);
  EXPECT_EQ(read.results.ResultLines[0].Text,
            "There were 300002 blank variations in District Ashby.  They have been removed.\r\n");
}

TEST(DistrictFileReadTest, ReadingReplacesEverythingThatWasThere) {
  Read read = ReadText(Fields + "|Ashby\r\n#b\r\n#c\r\n");
  // Both are set by hand so that finding them cleared can only be the work of the second read.
  read.state.FileChanged = true;
  read.state.RepairChoice = RepairRemove;
  ScriptedFeedback feedback;
  read.results = ReadDistrictBytes(read.state, "#only\r\n", feedback);
  EXPECT_EQ(read.state.DistrictCount(), 1);
  EXPECT_FALSE(read.state.FileChanged);
  EXPECT_EQ(read.state.RepairChoice, 0);
  EXPECT_EQ(DistrictFileLines(read.state), std::vector<std::string>{"#only"});
  const Read empty = ReadText("");
  EXPECT_EQ(empty.state.DistrictCount(), 0);
  EXPECT_TRUE(DistrictFileLines(empty.state).empty());
}

class DistrictFileOnDiskTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, so the folder has to stand before the
  // path taken from it.
  quorvin::ScratchFolder scratch_;
  fs::path dir_ = scratch_.Path();
};

TEST_F(DistrictFileOnDiskTest, EveryByteSurvivesARoundTrip) {
  // Variations and comments holding every byte but the line and field
  // separators; "+" goes only into the comment. A NUL byte is data like any
  // other and comes back too.
  std::string variationBytes;
  std::string commentBytes;
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    if (c == '\r' || c == '\n') continue;
    commentBytes += c;
    if (c != '|' && c != '+') variationBytes += c;
  }
  std::string variations;
  // The 252 bytes in steps of 16 give sixteen pieces, the last of 12. The a at each end keeps a
  // piece from starting or ending with a space.
  for (size_t at = 0; at < variationBytes.size(); at += 16) {
    variations += "|a" + variationBytes.substr(at, 16) + "a";
  }
  // The space ends the last hex escape; written right before Ashby, its A would be taken as one
  // more hex digit.
  const std::string name = "\x80\xFF\x01 Ashby";
  const std::string fields = name + "+Kent+\xA0\t+1837+1+9999+4+7a+";
  // Six lines with mixed ends, the last without one. Spaces around the comment are cut, but the
  // tab before the second line is not, so that line does not start with # and is retained as an
  // incomplete one. The save uses CR LF throughout, adds the missing last end and drops the two
  // blank pieces after the variations.
  const std::string original = "  #" + commentBytes + "  \n" + "\t#not a comment\r" + fields +
                               variations + "| |  \r\n" + "Ashby+Kent|a|b\r\n\r\n" + fields;
  const std::string expected = "#" + commentBytes + "\r\n" + "\t#not a comment\r\n" + fields +
                               variations + "\r\n" + "Ashby+Kent|a|b\r\n\r\n" + fields + "\r\n";

  const fs::path path = dir_ / "district.txt";
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before the reader opens it. Binary mode keeps the line ends as given.
  std::ofstream(path, std::ios::binary) << original;
  DistrictDocument state;
  state.CurrentFileName = path.string();
  ScriptedFeedback feedback;
  const ReadResults first = ReadDistrictFile(state, feedback);
  ASSERT_TRUE(first.Opened) << first.FailureReason;
  EXPECT_EQ(state.DistrictCount(), 6);
  EXPECT_EQ(state.District(3).Name, name);
  ASSERT_TRUE(SaveDistrictFile(state, path.string()).Ok);
  EXPECT_EQ(Slurp(path), expected);

  // Reading the saved file and saving it again must change nothing more: the tidying is done once.
  DistrictDocument again;
  again.CurrentFileName = path.string();
  ScriptedFeedback quiet;
  ASSERT_TRUE(ReadDistrictFile(again, quiet).Opened);
  ASSERT_TRUE(SaveDistrictFile(again, path.string()).Ok);
  EXPECT_EQ(Slurp(path), expected);
}

TEST_F(DistrictFileOnDiskTest, FailuresKeepTheStateAndTheFile) {
  DistrictDocument state;
  ScriptedFeedback feedback;
  // Gives the document something to lose: a read that cleared it before opening the file would
  // leave neither the record nor the FileChanged mark.
  ReadDistrictBytes(state, "#kept\r\n", feedback);
  state.FileChanged = true;
  state.CurrentFileName = (dir_ / "missing.txt").string();
  const ReadResults read = ReadDistrictFile(state, feedback);
  EXPECT_FALSE(read.Opened);
  EXPECT_EQ(read.FailureReason,
            "cannot open " + state.CurrentFileName + ": No such file or directory");
  EXPECT_EQ(state.DistrictCount(), 1);
  EXPECT_TRUE(state.FileChanged);

  // The subfolder does not exist, so the save fails; the check for an empty folder shows that
  // neither it nor the failed read left a file behind. That check has to come before the last
  // save, which writes into the same folder.
  const FileWriteResult saved = SaveDistrictFile(state, (dir_ / "no" / "x.txt").string());
  EXPECT_FALSE(saved.Ok);
  EXPECT_FALSE(saved.Reason.empty());
  EXPECT_TRUE(fs::is_empty(dir_));

  DistrictDocument none;
  ASSERT_TRUE(SaveDistrictFile(none, (dir_ / "empty.txt").string()).Ok);
  EXPECT_EQ(Slurp(dir_ / "empty.txt"), "");
}

}  // namespace
}  // namespace quorvin

namespace quorvin {
namespace {

// Offers repair, so the reader runs the rules line by line; the generated
// file has no null variation, so nothing is ever asked.
class AskingFeedback : public ReadFeedback {
 public:
  void ShowReadMessage(const ReadMessage& message) override { Messages.push_back(message.Text); }
  bool OffersRepair() const override { return true; }
  RepairAnswer RepairVariation(const DistrictRecord&, const RepairJoins&, int32_t) override {
    ADD_FAILURE() << "no null variation expected";
    return RepairAnswer{};
  }
  std::vector<std::string> Messages;
};

// OffersRepair and RepairVariation are those of ReadFeedback itself, which is what lets the reader
// take the route without questions.
class QuietFeedback : public ReadFeedback {
 public:
  void ShowReadMessage(const ReadMessage& message) override { Messages.push_back(message.Text); }
  std::vector<std::string> Messages;
};

// Without a repair to offer the reader runs the rules for all districts at
// once; the records, facts and results must be those of a read line by line.
TEST(DistrictFileReadTest, RulesRunAtOnceGiveWhatALineByLineReadGives) {
  const std::string bytes = GenerateDistrictFile(6000, 3);
  DistrictDocument lineByLine;
  lineByLine.LowercaseWords = GeneratedLowercaseWords();
  DistrictDocument atOnce;
  atOnce.LowercaseWords = GeneratedLowercaseWords();
  AskingFeedback asking;
  QuietFeedback quiet;
  const ReadResults a = ReadDistrictBytes(lineByLine, bytes, asking);
  const ReadResults b = ReadDistrictBytes(atOnce, bytes, quiet);

  EXPECT_EQ(asking.Messages, quiet.Messages);
  EXPECT_EQ(a.WarningsTotal, b.WarningsTotal);
  EXPECT_EQ(a.CapitalsTotal, b.CapitalsTotal);
  EXPECT_EQ(a.CategoryLines, b.CategoryLines);
  ASSERT_EQ(a.ResultLines.size(), b.ResultLines.size());
  for (size_t k = 0; k < a.ResultLines.size(); ++k) {
    EXPECT_EQ(a.ResultLines[k].LineNumber, b.ResultLines[k].LineNumber);
    EXPECT_EQ(a.ResultLines[k].Text, b.ResultLines[k].Text);
  }
  ASSERT_EQ(lineByLine.DistrictCount(), atOnce.DistrictCount());
  // Guards against an input so plain that the two reads agree because there is nothing to report.
  EXPECT_GT(a.ResultLines.size(), 100u);
  for (int32_t N = 1; N <= atOnce.DistrictCount(); ++N) {
    const DistrictRecord& x = lineByLine.District(N);
    const DistrictRecord& y = atOnce.District(N);
    ASSERT_EQ(x.LineText, y.LineText) << N;
    EXPECT_EQ(std::vector<int32_t>({x.QuestionMarkCount, x.DuplicateCount, x.InvalidCount,
                                    x.WarningCount, x.VariationCount()}),
              std::vector<int32_t>({y.QuestionMarkCount, y.DuplicateCount, y.InvalidCount,
                                    y.WarningCount, y.VariationCount()}))
        << N;
    for (int32_t j = 1; j <= x.VariationCount(); ++j) {
      const VariationEntry& s = x.Variations[j];
      const VariationEntry& t = y.Variations[j];
      EXPECT_EQ(s.Text, t.Text);
      EXPECT_EQ(std::vector<bool>({s.IsDuplicate, s.UnusualCapitals, s.IsInvalid, s.HasWarning}),
                std::vector<bool>({t.IsDuplicate, t.UnusualCapitals, t.IsInvalid, t.HasWarning}))
          << N << "/" << j;
      if (s.IsDuplicate) {
        EXPECT_EQ(s.DuplicateOf, t.DuplicateOf) << N << "/" << j;
      }
    }
  }
  ASSERT_EQ(lineByLine.DuplicatePairs.size(), atOnce.DuplicatePairs.size());
  for (size_t k = 0; k < atOnce.DuplicatePairs.size(); ++k) {
    EXPECT_EQ(lineByLine.DuplicatePairs[k].FirstText, atOnce.DuplicatePairs[k].FirstText);
  }
}

// The pairs list after a read holds the pairs of the last district line
// read, whether the lines are taken one by one (a read that asks) or all at
// once, in pieces of any size: the last line of the file or not, other
// lines after it, pairs in the lines before it or none.
TEST(DistrictFileReadTest, ThePairsLeftAreThoseOfTheLastDistrictLineHoweverTheReadIsTaken) {
  const std::string paired = Fields + "|Ashby|Barton|Ashby\r\n";
  const std::string otherPair = Fields + "|Colby|Colby\r\n";
  const std::string single = Fields + "|Denby\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    size_t pairs;
  };
  // In both cases with a pair the last district is the one with Ashby twice; otherPair comes
  // earlier, so a list that kept older pairs would start with Colby or hold two entries. The third
  // case must end with an empty list although the district before had a pair.
  const std::vector<Case> cases = {
      {"last line", otherPair + single + paired, 1},
      {"blank and comment lines after it", otherPair + paired + "\r\n#QV_Notes\r\n\r\n", 1},
      {"last has none, the one before has", otherPair + single + "\r\n", 0},
      {"only blank lines", "\r\n\r\n", 0},
  };
  for (const Case& c : cases) {
    // One byte is less than any line here, so a line has to be read whole even when it is longer
    // than its piece.
    for (const size_t pieceBytes : {size_t{1}, size_t{20}, DefaultPieceBytes}) {
      DistrictDocument asked;
      DistrictDocument quiet;
      AskingFeedback asking;
      QuietFeedback quietly;
      ReadDistrictBytes(asked, c.bytes, asking, ReadPass::Shared, pieceBytes);
      ReadDistrictBytes(quiet, c.bytes, quietly, ReadPass::Shared, pieceBytes);
      for (const DistrictDocument* document : {&asked, &quiet}) {
        const bool isQuiet = document == &quiet;
        ASSERT_EQ(document->DuplicatePairs.size(), c.pairs) << c.name << " " << pieceBytes;
        if (c.pairs > 0) {
          EXPECT_EQ(document->DuplicatePairs[0].FirstText, "Ashby")
              << c.name << " " << pieceBytes << " " << isQuiet;
        }
        EXPECT_EQ(document->LastScan.District, asked.LastScan.District) << c.name;
      }
    }
  }
}

}  // namespace
}  // namespace quorvin

namespace quorvin {
namespace {

// Answers every question in turn with the next choice of a fixed round,
// and Quit at question quitAt; records messages and questions in the one
// order the user meets them.
class RoundFeedback : public ReadFeedback {
 public:
  RoundFeedback(bool offersRepair, int32_t quitAt) : offersRepair_(offersRepair), quitAt_(quitAt) {}

  void ShowReadMessage(const ReadMessage& message) override {
    Events.push_back("message " + std::to_string(message.LineNumber) + " " +
                     std::to_string(static_cast<int>(message.Icon)) +
                     (message.RetainsIncompleteLine ? " retained " : " ") + message.Text);
  }
  bool OffersRepair() const override { return offersRepair_; }
  RepairAnswer RepairVariation(const DistrictRecord& record, const RepairJoins& joins,
                               int32_t j) override {
    Events.push_back("question " + record.Name.ToString() + " " +
                     std::to_string(record.VariationCount()) + " " + std::to_string(j) + " " +
                     joins.Previous + "|" + joins.Current + "|" + joins.Next + "|" +
                     joins.CombinePrevious + "|" + joins.CombineNext);
    // The answer depends on how many questions came before, so a read that asks in another order,
    // or asks one too many, gets different answers and can end with different records. Question 3
    // is answered with Newton and question 4 starts the round again. Counting starts at 0, so a
    // quitAt of -1 matches no question; a district named Quitton quits whatever its number.
    const int32_t asked = questions_++;
    if (asked == quitAt_ || record.Name == "Quitton") return RepairAnswer{RepairQuit, ""};
    static const RepairChoices round[] = {RepairCombinePrevious, RepairCombineNext, RepairRemove,
                                          RepairType};
    const RepairChoices choice = round[asked % 4];
    return RepairAnswer{choice, choice == RepairType ? "Newton" : ""};
  }

  std::vector<std::string> Events;

 private:
  bool offersRepair_;
  int32_t quitAt_;
  int32_t questions_ = 0;
};

// A generated file with null variations at the start, middle and end of
// lines, lines that cannot be read and quarters that are only warned about,
// some of them on lines that also ask for a repair. With quitton, a line
// whose question is answered Quit follows a district with a duplicate pair.
std::string FileWithRepairsAndMessages(bool quitton) {
  const std::string generated = GenerateDistrictFile(3000, 11);
  std::string out;
  size_t start = 0;
  for (int32_t k = 0; start < generated.size(); ++k) {
    size_t end = generated.find("\r\n", start);
    // Without a closing end the last line runs to the end of the text, and start then lies past
    // it, which ends the loop.
    if (end == std::string::npos) end = generated.size();
    std::string line = generated.substr(start, end - start);
    start = end + 2;
    const size_t bar = line.find('|');
    if (bar != std::string::npos) {
      if (k % 53 == 7) line += "|!";
      // Goes in front of the first bar, so % becomes the first variation and the old ones move up
      // by one.
      if (k % 89 == 3) line.insert(bar, "|%");
      if (k % 97 == 5)
        line.insert(line.find('|', bar + 1) == std::string::npos ? bar : bar + 1, "!|");
    }
    if (k % 211 == 9) line = "Broken+line|Ashby";
    // One line with a warned quarter, a question and a pair: 5 beside 9999, a null in slot 2 and
    // Ashby in slots 1 and 4.
    if (k % 307 == 11) line = "Ashby+Kent+ x +1837+1+9999+5+7a+|Ashby|!|Asbey|Ashby";
    // k counts lines from 0 and later replacements win over earlier ones. Neither 1000 nor 1001
    // falls on the blank or category steps below, 1000 leaving 91 by 101 and 83 by 131, so these
    // two lines survive.
    if (quitton && k == 1000) line = "Bexley+Kent+ x +1837+1+9999+4+7a+|Bexley|Bexleigh|Bexleigh";
    if (quitton && k == 1001) line = "Quitton+Kent+ x +1837+1+9999+4+7a+|Quitton|!|Quiton";
    if (k % 101 == 13) line = "   ";
    if (k % 131 == 17) line = "#QV_Category " + std::to_string(k);
    // Every kind of line end, so that pieces of the file end after each.
    out += line + (k % 3 == 0 ? "\r\n" : k % 3 == 1 ? "\n" : "\r");
  }
  return out;
}

struct ReadOfPass {
  DistrictDocument state;
  ReadResults results;
  std::vector<std::string> events;
};

// Fills a struct owned by the caller, with a fresh feedback for each read so that the round of
// answers starts again at question 0.
void ReadWithPass(ReadOfPass& read, const std::string& bytes, bool offersRepair, int32_t quitAt,
                  ReadPass pass, size_t pieceBytes = DefaultPieceBytes) {
  read.state.LowercaseWords = GeneratedLowercaseWords();
  RoundFeedback feedback(offersRepair, quitAt);
  read.results = ReadDistrictBytes(read.state, bytes, feedback, pass, pieceBytes);
  read.events = feedback.Events;
}

// A read that does not ask hands each piece's result lines to their places
// on the cores: the same lines, counts and messages as one line by line,
// whatever the threads and the pieces.
TEST(DistrictFileReadTest, ResultsPlacedOnTheCoresAsLineByLine) {
  const std::string bytes = FileWithRepairsAndMessages(false);
  ReadOfPass x;
  // The line by line read is the yardstick and is taken once, outside the loops over threads and
  // pieces.
  ReadWithPass(x, bytes, false, -1, ReadPass::LineByLine);
  ASSERT_GT(x.results.ResultLines.size(), 100u);
  for (const unsigned threads : {1u, 3u, 0u}) {
    SetThreadCount(threads);  // 0: the process's own count again
    // The first size is far more than the file and gives one piece; 97 bytes cuts it into very
    // many, so that result lines have to be put in place from many sources.
    for (const size_t pieceBytes : {size_t{1} << 30, size_t{4096}, size_t{97}}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, pieces of " + std::to_string(pieceBytes));
      ReadOfPass y;
      ReadWithPass(y, bytes, false, -1, ReadPass::Shared, pieceBytes);
      EXPECT_EQ(x.events, y.events);
      EXPECT_EQ(x.results.WarningsTotal, y.results.WarningsTotal);
      EXPECT_EQ(x.results.CapitalsTotal, y.results.CapitalsTotal);
      EXPECT_EQ(x.results.CategoryLines, y.results.CategoryLines);
      ASSERT_EQ(x.results.ResultLines.size(), y.results.ResultLines.size());
      for (size_t k = 0; k < x.results.ResultLines.size(); ++k) {
        ASSERT_EQ(x.results.ResultLines[k].LineNumber, y.results.ResultLines[k].LineNumber) << k;
        ASSERT_EQ(x.results.ResultLines[k].Text, y.results.ResultLines[k].Text) << k;
      }
      ASSERT_EQ(x.state.DuplicatePairs.size(), y.state.DuplicatePairs.size());
    }
  }
  SetThreadCount(0);
}

// The rules shared among the cores, with the dialogues and messages replayed
// in line order, must give exactly what a read line by line gives.
TEST(DistrictFileReadTest, SharedReadGivesWhatALineByLineReadGives) {
  struct Case {
    const char* Name;
    bool OffersRepair;
    int32_t QuitAt;  // the question answered Quit; -1 for none
    bool Quits;
    bool Quitton;  // Quit on the line after a district with a pair
  };
  // Question 37 comes after more than nine full rounds of answers, so records already changed by
  // repairs must agree too. The fourth case needs no number, since the district name brings the
  // Quit.
  const Case cases[] = {
      {"every repair answered", true, -1, false, false},
      {"Quit at the first question", true, 0, true, false},
      {"Quit in the middle", true, 37, true, false},
      {"Quit after a district with a pair", true, -1, true, true},
      {"no repair offered", false, -1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string bytes = FileWithRepairsAndMessages(c.Quitton);
    ReadOfPass x;
    ReadWithPass(x, bytes, c.OffersRepair, c.QuitAt, ReadPass::LineByLine);
    // One piece, a few, and many read at once.
    for (const size_t pieceBytes : {size_t{1} << 30, DefaultPieceBytes, size_t{4096}, size_t{1}}) {
      SCOPED_TRACE(pieceBytes);
      ReadOfPass y;
      ReadWithPass(y, bytes, c.OffersRepair, c.QuitAt, ReadPass::Shared, pieceBytes);

      EXPECT_EQ(x.results.Quit, c.Quits);
      EXPECT_EQ(y.results.Quit, c.Quits);
      // Stops here on a mismatch: answers follow the order of the questions, so later comparisons
      // would say little once that order differs.
      ASSERT_EQ(x.events, y.events);
      EXPECT_GT(x.events.size(), c.Quits ? 0u : 20u);
      EXPECT_EQ(x.results.WarningsTotal, y.results.WarningsTotal);
      EXPECT_EQ(x.results.CapitalsTotal, y.results.CapitalsTotal);
      EXPECT_EQ(x.results.CategoryLines, y.results.CategoryLines);
      ASSERT_EQ(x.results.ResultLines.size(), y.results.ResultLines.size());
      for (size_t k = 0; k < x.results.ResultLines.size(); ++k) {
        EXPECT_EQ(x.results.ResultLines[k].LineNumber, y.results.ResultLines[k].LineNumber);
        EXPECT_EQ(x.results.ResultLines[k].Text, y.results.ResultLines[k].Text);
      }
      EXPECT_EQ(x.state.RepairChoice, y.state.RepairChoice);
      EXPECT_EQ(x.state.FileChanged, y.state.FileChanged);
      ASSERT_EQ(x.state.DistrictCount(), y.state.DistrictCount());
      // The saved bytes catch a difference in text; the loop below adds the counts and flags that
      // are not written to a file.
      EXPECT_EQ(DistrictFileBytes(x.state), DistrictFileBytes(y.state));
      for (int32_t N = 1; N <= x.state.DistrictCount(); ++N) {
        const DistrictRecord& a = x.state.District(N);
        const DistrictRecord& b = y.state.District(N);
        ASSERT_EQ(a.IsRetainedLine, b.IsRetainedLine) << N;
        ASSERT_EQ(a.VariationCount(), b.VariationCount()) << N;
        EXPECT_EQ(std::vector<int32_t>(
                      {a.QuestionMarkCount, a.DuplicateCount, a.InvalidCount, a.WarningCount}),
                  std::vector<int32_t>(
                      {b.QuestionMarkCount, b.DuplicateCount, b.InvalidCount, b.WarningCount}))
            << N;
        for (int32_t j = 1; j <= a.VariationCount(); ++j) {
          const VariationEntry& s = a.Variations[j];
          const VariationEntry& t = b.Variations[j];
          ASSERT_EQ(s.Text, t.Text) << N << "/" << j;
          EXPECT_EQ(std::vector<int32_t>({s.IsDeleted(), s.IsDuplicate, s.UnusualCapitals,
                                          s.IsInvalid, s.HasWarning, s.DuplicateOf}),
                    std::vector<int32_t>({t.IsDeleted(), t.IsDuplicate, t.UnusualCapitals,
                                          t.IsInvalid, t.HasWarning, t.DuplicateOf}))
              << N << "/" << j;
        }
      }
      if (c.Quitton) {
        EXPECT_EQ(x.state.DistrictCount(), 1002);
      }
      // With Quitton the district before holds Bexleigh twice, so a list taken from the wrong line
      // would show up here.
      ASSERT_EQ(x.state.DuplicatePairs.size(), y.state.DuplicatePairs.size());
      for (size_t k = 0; k < x.state.DuplicatePairs.size(); ++k) {
        EXPECT_EQ(x.state.DuplicatePairs[k].FirstText, y.state.DuplicatePairs[k].FirstText);
        EXPECT_EQ(x.state.DuplicatePairs[k].SecondText, y.state.DuplicatePairs[k].SecondText);
      }
    }
  }
}

}  // namespace
}  // namespace quorvin
