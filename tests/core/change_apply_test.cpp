/*
 * Checks how the rows of a change list become new variations of the current district: which are
 * added, which are skipped as duplicates or counted as invalid, and what message, undo items and
 * slot counts result. A table of cases drives one parameterized test over a small document built
 * in memory; separate tests then cover a repeated run, a missing district, agreement with the
 * district-wide duplicate search and the count behind the warning question. The last group reads
 * the example district file anew for each test and compares whole saved lines. Districts,
 * variations and undo items are numbered from one, so vector lookups subtract one.
 */
#include "core/change_apply.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/change_file.h"
#include "core/district_file.h"
#include "core/duplicates.h"
#include "core/file_io.h"
#include "core/variation_rules.h"
#include "tests/core_support/recording_messages.h"
#include "tests/core_support/silent_feedback.h"

namespace quorvin {
namespace {

// District 1 "Other" owns an undo slot already; district 2 is the one applied to.
DistrictDocument MakeState(const std::string& name, const std::vector<std::string>& variations) {
  DistrictDocument state;
  for (int i = 1; i <= 2; ++i) {
    DistrictRecord d;
    d.Name = i == 1 ? "Other" : name;
    d.Founded = 1837;
    d.QtrF = 3;
    d.Abolished = 9999;
    d.QtrA = 0;
    state.Districts.Append(std::move(d));
  }
  state.AppendVariation(1, "Otter");
  for (const std::string& text : variations) state.AppendVariation(2, text);
  state.CurrentDistrict = 2;
  // Takes whatever the setup reports, so that a test's own recorder starts out empty.
  RecordingMessages ignored;
  // The slot has to be selected before Current() is used, so that the item lands in district 1's
  // slot. It stays selected although CurrentDistrict is 2, so an apply that forgot to select a
  // slot for its own district would add to this one and be noticed.
  SelectUndoSlot(state.Undo, 1);
  state.Undo.Current().NewItem(UndoAdd, "Otter", "", 1, ignored);
  return state;
}

// Copies every slot in order, deleted ones included: a slot holding "\t" shows up as "\t", which
// lets a case prove that it was left in place.
std::vector<std::string> SlotTexts(const DistrictRecord& d) {
  std::vector<std::string> texts;
  for (const VariationEntry& slot : d.Variations) texts.push_back(slot.Text.ToString());
  return texts;
}

constexpr int16_t V = 0;   // valid proposal
constexpr int16_t R = -1;  // rejected proposal
constexpr int16_t H = 1;   // heading row

// One run and its expected outcome. After has to begin with the texts of Before, because the test
// takes the number of added variations from the two sizes and reads the added names from the end
// of After.
struct ApplyCase {
  const char* Name;
  std::string District;
  std::vector<std::string> Before;
  std::vector<ChangeListRow> Rows;
  // When false, the ticks in Rows have no effect; when true, a valid row without a tick is passed
  // over and counted nowhere.
  bool SelectedOnly;
  bool AsSpelling;
  std::vector<std::string> After;  // every slot of the district, in slot order
  // Lines are joined by \r\n. The first is present even for 0 additions, while the duplicate and
  // invalid lines appear just when their counts are above zero.
  std::string Message;
  // Skipped rows come first, then the heading and the pairs the district held before the run; the
  // heading is absent when there are no such pairs.
  std::vector<std::string> Details;
  // GoogleTest finds this by argument-dependent lookup and prints the case name on failure in
  // place of the struct's bytes.
  friend void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.Name; }
};

// The static table in ApplyCases copies this string, so it has to be initialized before that
// function first runs.
const std::string Heading(ExistingDuplicatesHeading);

// Rules the cases pin down: a blank row vanishes without being counted; headings count as invalid
// together with rejected rows, ticked or not, so SelectedOnlyTakesTickedValidRows reports 3 (the
// heading, A|B and Sm|th); and AsSpelling puts ! in front unless the text has it already, so
// %Ashbye becomes !%Ashbye while !Asbie stays as it is.
const std::vector<ApplyCase>& ApplyCases() {
  static const std::vector<ApplyCase> cases = {
      {"AllValidRowsTrimmedInListOrder",
       "Ashby",
       {"Ashbey"},
       {{"  Asby ", V}, {"   ", V}, {"%Ashbie", V}, {"Ashbie%Leics", V, true}},
       false,
       false,
       {"Ashbey", "Asby", "%Ashbie", "Ashbie%Leics"},
       "3 New variations added.",
       {}},
      {"AsSpellingMarksAllButMarkedOnes",
       "Ashby",
       {},
       {{"Asby", V}, {"!Asbie", V}, {"%Ashbye", V}},
       false,
       true,
       {"!Asby", "!Asbie", "!%Ashbye"},
       "3 New variations added.",
       {}},
      {"SelectedOnlyTakesTickedValidRows",
       "Ashby",
       {},
       {{"Asby", V, true},
        {"ASHBY AREA", H, true},
        {"Asbie", V, false},
        {"A|B", R, true},
        {"Ashbee", V, true},
        {"Sm|th", R, false}},
       true,
       false,
       {"Asby", "Ashbee"},
       "2 New variations added.\r\n3 invalid variations were ignored",
       {}},
      {"SelectedAsSpelling",
       "Ashby",
       {"Ashbey"},
       {{"Asby", V, true}, {"Asbie", V}},
       true,
       true,
       {"Ashbey", "!Asby"},
       "1 New variations added.",
       {}},
      {"DuplicateOfExistingVariationApartFromCase",
       "Ashby",
       {"Ashbey", "Asbie"},
       {{"ASHBEY", V}, {"Ashbee", V}},
       false,
       false,
       {"Ashbey", "Asbie", "Ashbee"},
       "1 New variations added.\r\n1 lines ignored which duplicate existing variations.",
       {"Variation ASHBEY duplicates Ashbey"}},
      {"RepeatOfEarlierProposalOfTheSameRun",
       "Ashby",
       {},
       {{"Asbie", V}, {" asbie", V}},
       false,
       false,
       {"Asbie"},
       "1 New variations added.\r\n1 lines ignored which duplicate existing variations.",
       {"Variation asbie duplicates Asbie"}},
      {"RepeatAsSpellingIsStillARepeat",
       "Ashby",
       {},
       {{"Asbie", V}, {"!Asbie", V}},
       false,
       true,
       {"!Asbie"},
       "1 New variations added.\r\n1 lines ignored which duplicate existing variations.",
       {"Variation !Asbie duplicates !Asbie"}},
      {"DuplicateOfTheDistrictNameNamesIt",
       "Ashby",
       {"Ashbey"},
       {{"ashby", V}},
       false,
       false,
       {"Ashbey"},
       "0 New variations added.\r\n1 lines ignored which duplicate existing variations.",
       {"Variation ashby duplicates Ashby"}},
      {"PairHeldBeforeTheRunShownUnderTheHeading",
       "Ashby",
       {"Asby", "ASBY"},
       {{"Ashbee", V}},
       false,
       false,
       {"Asby", "ASBY", "Ashbee"},
       "1 New variations added.",
       {Heading, "Variation ASBY duplicates Asby"}},
      {"SkippedLinesThenHeadingThenOldPairs",
       "Ashby",
       {"Asby", "Asbie", "ASBY"},
       {{"asbie", V}, {"Ashbee", V}, {"Bad|", R}},
       false,
       false,
       {"Asby", "Asbie", "ASBY", "Ashbee"},
       "1 New variations added.\r\n1 lines ignored which duplicate existing variations.\r\n"
       "1 invalid variations were ignored",
       {"Variation asbie duplicates Asbie", Heading, "Variation ASBY duplicates Asby"}},
      {"DeletedSlotIsNeitherMatchedNorReused",
       "Ashby",
       {"Asbie", "\t"},
       {{"Asby", V}},
       false,
       false,
       {"Asbie", "\t", "Asby"},
       "1 New variations added.",
       {}},
      {"NothingToAdd",
       "Ashby",
       {"Asbie"},
       {{"NORTH", H}},
       false,
       false,
       {"Asbie"},
       "0 New variations added.\r\n1 invalid variations were ignored",
       {}},
  };
  return cases;
}

class ApplyChangesTest : public testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyChangesTest, AddsSkipsAndReports) {
  const ApplyCase& c = GetParam();
  DistrictDocument state = MakeState(c.District, c.Before);
  // Remembered before the run, which is expected to switch CurrentUndoSlot to another slot.
  const int16_t otherSlot = state.Undo.CurrentUndoSlot;
  RecordingMessages messages;
  const ApplyChangesResult result =
      ApplyChangesToDistrict(state, c.Rows, c.SelectedOnly, c.AsSpelling, messages);

  const DistrictRecord& d = state.District(2);
  EXPECT_EQ(SlotTexts(d), c.After);
  EXPECT_EQ(result.Message, c.Message);
  EXPECT_EQ(result.DuplicateDetails, c.Details);
  // Holds even for cases that add nothing, such as NothingToAdd: a run on a real district marks
  // the file as changed regardless.
  EXPECT_TRUE(state.FileChanged);
  EXPECT_TRUE(messages.shown.empty());

  // One Add item per variation added, in the district's own undo slot; the
  // other district's slot is untouched.
  const UndoClass& slot = state.Undo.Current();
  // Slots are appended and none is removed, so the difference is the number added.
  // DeletedSlotIsNeitherMatchedNorReused gives 3 - 2 = 1, with the deleted slot on both sides.
  const int32_t added = d.VariationCount() - static_cast<int32_t>(c.Before.size());
  EXPECT_EQ(result.Added, added);
  ASSERT_EQ(slot.Count(), added);
  EXPECT_NE(state.Undo.CurrentUndoSlot, otherSlot);
  // A slot without items belongs to no district and reports 0.
  EXPECT_EQ(slot.DistrictIndex(), added > 0 ? 2 : 0);
  for (int32_t i = 1; i <= added; ++i) {
    EXPECT_EQ(slot.Item(i).UndoType, UndoAdd);
    // Item i is the i-th text after the old ones: with one variation held before, item 1 is
    // After[1 + 1 - 1], the second entry.
    EXPECT_EQ(slot.Item(i).NewName, c.After[c.Before.size() + static_cast<size_t>(i) - 1]);
  }
  EXPECT_EQ(state.Undo.UndoSlots[static_cast<size_t>(otherSlot)].Count(), 1);
  // The undo line names the last variation added, or nothing when none was.
  EXPECT_EQ(result.UndoCaption,
            added > 0 ? "Add " + c.After.back() + " to " + c.District : std::string());
}

// The case name becomes part of the test name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, ApplyChangesTest, testing::ValuesIn(ApplyCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ApplyChanges, SecondRunKeepsTheSameUndoSlotAndSkipsWhatTheFirstAdded) {
  DistrictDocument state = MakeState("Ashby", {"Asbie"});
  RecordingMessages messages;
  const std::vector<ChangeListRow> rows = {{"Asby", V}, {"Ashbee", V}};
  ApplyChangesToDistrict(state, rows, false, false, messages);
  const int16_t slot = state.Undo.CurrentUndoSlot;
  const ApplyChangesResult again = ApplyChangesToDistrict(state, rows, false, false, messages);
  EXPECT_EQ(state.Undo.CurrentUndoSlot, slot);
  // Still the two items of the first run: skipped rows leave no undo item.
  EXPECT_EQ(state.Undo.Current().Count(), 2);
  EXPECT_EQ(again.Message,
            "0 New variations added.\r\n2 lines ignored which duplicate existing variations.");
  EXPECT_EQ(again.DuplicateDetails,
            (std::vector<std::string>{"Variation Asby duplicates Asby",
                                      "Variation Ashbee duplicates Ashbee"}));
}

// The rows added are counted as new slots of the district; the skipped and
// the rejected ones are not.
TEST(ApplyChanges, CountsTheSlotsAdded) {
  DistrictDocument state = MakeState("Ashby", {"Asbie"});
  RecordingMessages messages;
  const std::vector<ChangeListRow> rows = {{"Asby", V}, {"Asbie", V}, {"Ashbee", V}, {"x1", R}};
  // Both passes share one state. The first adds Asby and Ashbee and skips Asbie, which gives 2;
  // the second finds all three held and gives 0.
  for (const int32_t expected : {2, 0}) {
    const SlotChanges added = ApplyChangesToDistrict(state, rows, false, false, messages).Slots;
    // The returned counts and the copy kept in the document have to agree, also after the run that
    // adds nothing, so LastEdit may not keep the 2 of the pass before.
    for (const SlotChanges& counted : {added, state.LastEdit}) {
      EXPECT_EQ(counted.District, 2);
      EXPECT_EQ(counted.Added, expected);
      EXPECT_EQ(counted.Restored + counted.Changed + counted.Deleted, 0);
    }
  }
}

TEST(ApplyChanges, WithoutADistrictNothingChanges) {
  // 0 and 4 are no line; 3 is a comment line.
  for (const int32_t current : {0, 3, 4, -1}) {
    // Built anew each round, so that a change made under one index can't show up under the next.
    DistrictDocument state = MakeState("Ashby", {"Asbie"});
    DistrictRecord comment;
    comment.IsRetainedLine = true;
    comment.LineText = "# a comment";
    state.Districts.Append(std::move(comment));
    state.CurrentDistrict = current;
    RecordingMessages messages;
    const ApplyChangesResult result =
        ApplyChangesToDistrict(state, {{"Asby", V}}, false, false, messages);
    EXPECT_EQ(result.Added, 0) << current;
    EXPECT_TRUE(result.Message.empty()) << current;
    EXPECT_FALSE(state.FileChanged) << current;
    EXPECT_EQ(state.District(1).VariationCount(), 1) << current;
    EXPECT_EQ(state.District(2).VariationCount(), 1) << current;
    // Index 3 is within the list, so this catches a row being appended to the comment line itself.
    EXPECT_EQ(state.District(3).VariationCount(), 0) << current;
  }
}

// The grouped search must find exactly what the district-wide search finds,
// and the same slot.
TEST(ApplyChanges, FindsTheSameDuplicatesAsTheDistrictSearch) {
  // Mixes markers, dependency parts, outer and inner spaces, a deleted slot and different case, so
  // that any of these handled differently by the two searches shows up below.
  const std::vector<std::string> held = {"Ashby",  "!Asbie", "%Ashbee",     "Ashby%Leics",
                                         " Asby ", "Asby",   "Ashby Parva", "!%Ashbye%1850",
                                         "\t",     "Ash by", "ASHBEY"};
  const std::vector<std::string> candidates = {
      "ashby",       "Asbie",        "!asbie",      "%ashbee",     "Ashbee",       "ashby%leics",
      "Ashby%Notts", "%Ashby%Leics", "asby",        "Ashby parva", "ashbye%1850",  "%Ashbye",
      "Ash by",      "Ashbey",       "Ashby Magna", "ASHBEY%X",    "%ashbey%1850", "OTHER"};
  for (const std::string& candidate : candidates) {
    DistrictDocument state = MakeState("Ashby Folville", held);
    // Asked before the run: afterwards an added candidate would match its own new slot.
    const DistrictDuplicateMatch expected = IsDuplicateInDistrict(state, candidate);
    RecordingMessages messages;
    const ApplyChangesResult result =
        ApplyChangesToDistrict(state, {{candidate, V}}, false, false, messages);
    EXPECT_EQ(result.Added, expected.Found ? 0 : 1) << candidate;
    // A candidate that was added has no skipped pair to compare.
    if (!expected.Found) continue;
    ASSERT_FALSE(state.DuplicatePairs.empty()) << candidate;
    // The skipped row is expected ahead of any pairs the district already held, hence front(). No
    // candidate equals the name Ashby Folville, so the match should be a held slot; its index
    // counts from one, so 2 means held[1], "!Asbie".
    EXPECT_EQ(state.DuplicatePairs.front().SecondText,
              held[static_cast<size_t>(expected.DuplicateIndex) - 1])
        << candidate;
  }
}

TEST(ApplyChanges, PlannedRowsAndTheQuestionAboveTwenty) {
  // Builds 21 valid rows without ticks, then a heading and a rejected row that are both ticked, to
  // show that a tick alone doesn't make a row count.
  std::vector<ChangeListRow> rows(21, ChangeListRow{"Asby", V, false});
  rows.push_back({"NORTH", H, true});
  rows.push_back({"A|B", R, true});
  rows[3].Ticked = true;
  rows[7].Ticked = true;
  EXPECT_EQ(CountPlannedChanges(rows, false), 21);
  // Rows 3 and 7 count; the ticked heading and the ticked rejected row don't.
  EXPECT_EQ(CountPlannedChanges(rows, true), 2);
  EXPECT_GT(CountPlannedChanges(rows, false), ApplyWithoutAskingRows);
  rows.pop_back();
  // With the rejected row gone as well, 20 valid rows and the heading remain, and 20 is exactly
  // the limit. A count equal to it is therefore not above it, while the 21 before was.
  rows.erase(rows.begin());
  EXPECT_EQ(CountPlannedChanges(rows, false), ApplyWithoutAskingRows);
  EXPECT_EQ(LargeApplyQuestion(21),
            "Warning - That will add approximately 21 Variations\r\nIs that what you want to do?");
}

// The example change files, applied to the districts of the example district
// file that they were written for.
class ExampleChangeFiles : public testing::Test {
 protected:
  void SetUp() override {
    // Has to be set before the read, which gets its path from the document.
    state_.CurrentFileName = std::string(QUORVIN_EXAMPLES_DIR) + "/districts.txt";
    SilentFeedback quiet;
    // A fatal failure in SetUp keeps the test body from running on an empty document.
    ASSERT_TRUE(ReadDistrictFile(state_, quiet).Opened);
  }

  // Returns the one-based position in the list. Retained lines are stepped over but still take up
  // a number. An unknown name records a failure and gives 0, which the apply treats as no
  // district.
  int32_t DistrictNamed(const std::string& name) const {
    for (int32_t i = 1; i <= state_.DistrictCount(); ++i) {
      if (!state_.District(i).IsRetainedLine && state_.District(i).Name == name) return i;
    }
    ADD_FAILURE() << "no district " << name;
    return 0;
  }

  static std::vector<ChangeListRow> ReadRows(const std::string& file) {
    const FileReadResult read = ReadFileBytes(std::string(QUORVIN_EXAMPLES_DIR) + "/" + file);
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(read.Ok) << read.Reason;
    std::vector<ChangeListRow> rows;
    for (const ChangeRow& row : ReadChangeRows(SplitLines(read.Bytes)).Rows) {
      // Every row arrives without a tick, so these lists suit runs with SelectedOnly set to false.
      rows.push_back({row.Text, row.Tag, false});
    }
    return rows;
  }

  // The district's line as Save writes it.
  std::string SavedLine(int32_t district) const {
    // Relies on one output line for each list entry, comment lines included; that is what makes
    // district n the line at n - 1.
    return DistrictFileLines(state_)[static_cast<size_t>(district) - 1];
  }

  DistrictDocument state_;
  RecordingMessages messages_;
};

TEST_F(ExampleChangeFiles, PlainListAddsToAberford) {
  state_.CurrentDistrict = DistrictNamed("Aberford");
  const ApplyChangesResult result =
      ApplyChangesToDistrict(state_, ReadRows("changes.txt"), false, false, messages_);
  EXPECT_EQ(result.Message,
            "5 New variations added.\r\n3 lines ignored which duplicate existing variations.\r\n"
            "1 invalid variations were ignored");
  // Aberfurd isn't held beforehand: the file proposes it twice, the first is added as !Aberfurd
  // and the second is skipped as its duplicate.
  EXPECT_EQ(result.DuplicateDetails,
            (std::vector<std::string>{"Variation Aberforde duplicates Aberforde",
                                      "Variation ABREFORD duplicates !Abreford",
                                      "Variation aberfurd duplicates !Aberfurd"}));
  // The five additions follow the three texts already there, in file order, starting with
  // Aberforth.
  EXPECT_EQ(SavedLine(state_.CurrentDistrict),
            "Aberford+Yorkshire+x+1837+1+1850+2+22+|Aberford|Aberforde|!Abreford|Aberforth|"
            "!Aberfurd|%Aberford Cum Lotherton|Aberf*rd|Ab\xE9rford");
}

TEST_F(ExampleChangeFiles, WebPageAsSpellingAddsToBrixworth) {
  state_.CurrentDistrict = DistrictNamed("Brixworth");
  const std::vector<ChangeListRow> rows = ReadRows("changes.html");
  int32_t headings = 0;
  // Tag 1 marks a heading row, the value H stands for above.
  for (const ChangeListRow& row : rows) headings += row.Tag == 1 ? 1 : 0;
  EXPECT_EQ(headings, 2);
  const ApplyChangesResult result = ApplyChangesToDistrict(state_, rows, false, true, messages_);
  // The 4 invalid rows include the two headings counted above, which leaves two rejected
  // proposals.
  EXPECT_EQ(result.Message,
            "6 New variations added.\r\n3 lines ignored which duplicate existing variations.\r\n"
            "4 invalid variations were ignored");
  // Brixworth is the district's name and not one of its slots, so the second line shows the name
  // being matched as well.
  EXPECT_EQ(result.DuplicateDetails,
            (std::vector<std::string>{"Variation Brickworth duplicates Brickworth",
                                      "Variation BRIXWORTH duplicates Brixworth",
                                      "Variation brixworthe duplicates !Brixworthe"}));
  // The last six texts are the additions, and each starts with ! because the run adds them as
  // spellings; the two held before keep their form.
  EXPECT_EQ(SavedLine(state_.CurrentDistrict),
            "Brixworth+Northamptonshire+x+1837+9+9999+0+15+3b|Brickworth|Brixwork|!Brixworthe|"
            "!Brigsworth|!Brikesworde|!%Brixworth Hundred|!Br*xworth|!Br\xEExworth");
}

TEST_F(ExampleChangeFiles, ChorltonShowsThePairsItAlreadyHeld) {
  state_.CurrentDistrict = DistrictNamed("Chorlton");
  const ApplyChangesResult result =
      ApplyChangesToDistrict(state_, ReadRows("changes.txt"), false, false, messages_);
  // The repeat within the file comes first, then the pairs Chorlton held.
  EXPECT_EQ(result.DuplicateDetails,
            (std::vector<std::string>{"Variation aberfurd duplicates !Aberfurd", Heading,
                                      "Variation !Chorleton duplicates Chorleton",
                                      "Variation CHORLTON UPON MEDLOCK duplicates Chorlton upon "
                                      "Medlock"}));
}

}  // namespace
}  // namespace quorvin
