#include "core/complete_check.h"

#include <gtest/gtest.h>

#include "core/district_file.h"
#include "tests/core_support/district_file_generator.h"
#include "tests/core_support/silent_feedback.h"
#include "tests/core_support/state_builder.h"

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvin {
namespace {

struct CheckFixture {
  std::string Name;
  std::vector<std::string> Variations;
  int16_t Founded = 1837;
  int16_t Abolished = 9999;
  bool Retained = false;
};

DistrictDocument MakeState(const std::vector<CheckFixture>& fixtures) {
  std::vector<DistrictFixture> districts;
  for (const CheckFixture& f : fixtures) {
    const auto qtrA = static_cast<int16_t>(f.Abolished == 9999 ? 5 : 4);
    districts.push_back({f.Name, f.Variations, f.Founded, 1, f.Abolished, qtrA, f.Retained});
  }
  return quorvin::MakeState(districts);
}

struct CheckCase {
  const char* Name;
  std::vector<CheckFixture> Districts;
  // Equal keys land where the sort puts them, so the pair is reported from
  // that side, naming that entry's text.
  std::string Line;  // empty: no pair expected
};

const std::vector<CheckCase>& CheckCases() {
  static const std::vector<CheckCase> cases = {
      {"CaseOnlyDifferenceAcrossDistricts",
       {{"Ashby", {"Smithton"}}, {"Brent", {"SMITHTON"}}},
       "Brent and Ashby both use the variation SMITHTON"},
      {"NameEqualsAnotherDistrictsVariation",
       {{"Smithton", {"Smyth"}}, {"Brent", {"Smithton"}}},
       "Brent and Smithton both use the variation Smithton"},
      {"OwnVariationEqualsName",
       {{"Smithton", {"!Smithton", "Smyth"}}},
       "Smithton contains a duplicate variation - !Smithton"},
      {"TwoDistrictsOfOneNameCountAsOne",
       {{"Smithton", {}}, {"Smithton", {}}},
       "Smithton contains a duplicate variation - SMITHTON"},
      {"DatedAgainstUndated", {{"Ashby", {"%Smithton"}}, {"Brent", {"Smithton"}}}, {}},
      {"DatedInDistrictsThatNeverMet",
       {{"Ashby", {"%Smithton"}, 1837, 1850}, {"Brent", {"%smithton"}, 1851}},
       {}},
      {"DatedInDistrictsThatOverlap",
       {{"Ashby", {"%Smithton"}, 1837, 1850}, {"Brent", {"%smithton"}, 1840}},
       "Brent and Ashby both use the variation %smithton"},
      {"DependencyTextSeparatesDistricts",
       {{"Ashby", {"Smithton%Lancs"}}, {"Brent", {"Smithton"}}},
       {}},
      {"DependencyTextWithinOneDistrict",
       {{"Ashby", {"Smithton%Lancs", "Smithton"}}},
       "Ashby contains a duplicate variation - Smithton"},
      {"RetainedLinesIgnored",
       {{"Smithton", {}, 0, 0, true}, {"Brent", {"Smithton"}}, {"Smithton", {}, 0, 0, true}},
       {}},
      {"DeletedSlotsNeverPair", {{"Ashby", {"\t", "\t", "Smyth"}}, {"Brent", {"\t"}}}, {}},
      {"NoDuplicates", {{"Ashby", {"Ashbie", "Asby"}}, {"Brent", {"Brente"}}}, {}},
      {"EmptyFile", {}, {}},
  };
  return cases;
}

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.Name; }

class CompleteCheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CompleteCheckTest, ReportsEachNeighbouringPair) {
  const CheckCase& c = GetParam();
  const CompleteCheckResult result = CompleteVariationCheck(MakeState(c.Districts));
  if (c.Line.empty()) {
    EXPECT_EQ(result.Pairs, 0);
    EXPECT_EQ(result.Lines, std::vector<std::string>{"No duplicates found"});
    return;
  }
  EXPECT_EQ(result.Pairs, 1);
  EXPECT_EQ(result.Lines, std::vector<std::string>{c.Line});
}

INSTANTIATE_TEST_SUITE_P(Cases, CompleteCheckTest, testing::ValuesIn(CheckCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CompleteCheck, ReportsEveryPairInSortedOrder) {
  // Three districts sharing one spelling give two neighbouring pairs, and a
  // second spelling gives a third; keys sort "BRID" before "SMITHTON".
  const DistrictDocument state = MakeState(
      {{"Ashby", {"Smithton", "Brid"}}, {"Brent", {"Smithton"}}, {"Crewe", {"Smithton", "brid"}}});
  const CompleteCheckResult result = CompleteVariationCheck(state);
  EXPECT_EQ(result.Pairs, 3);
  EXPECT_EQ(result.Lines, (std::vector<std::string>{
                              "Crewe and Ashby both use the variation brid",
                              "Crewe and Ashby both use the variation Smithton",
                              "Ashby and Brent both use the variation Smithton",
                          }));
  // Each pair says where its two entries stand (district, slot).
  std::vector<std::string> places;
  for (const CompleteCheckPair& p : result.Places) {
    places.push_back(std::to_string(p.FirstDistrict) + "." + std::to_string(p.FirstSlot) + "-" +
                     std::to_string(p.SecondDistrict) + "." + std::to_string(p.SecondSlot));
  }
  EXPECT_EQ(places, (std::vector<std::string>{"3.2-1.2", "3.1-1.1", "1.1-2.1"}));
}

TEST(CompleteCheck, NamesStandAtSlotZero) {
  const DistrictDocument state =
      MakeState({{"Smithton", {"Smyth"}}, {"Brent", {"\t", "Smithton"}}});
  const CompleteCheckResult result = CompleteVariationCheck(state);
  ASSERT_EQ(result.Places.size(), 1u);
  const CompleteCheckPair& p = result.Places[0];
  EXPECT_EQ(std::vector<int32_t>({p.FirstDistrict, p.FirstSlot, p.SecondDistrict, p.SecondSlot}),
            (std::vector<int32_t>{2, 2, 1, 0}));
}

// The list with one shared entry for the deleted slots sorts as the list of
// entries does: the same pairs, from the same sides, in the same order, on
// files with few and with mostly deleted slots, ties and texts that sort
// around the deleted mark included.
TEST(CompleteCheck, TheListFormsGiveOneResult) {
  std::string fewDeleted;
  std::string mostlyDeleted;
  int k = -1;  // the line's index
  for (std::string& line : LinesOf(GenerateDistrictFile(2500, 7))) {
    ++k;
    if (k % 97 == 3) line += "|!|! |\x01x| \x01x|%";
    fewDeleted += line + (k % 13 == 0 ? "||\r\n" : "\r\n");
    mostlyDeleted += line + std::string(static_cast<size_t>(k % 7) * 40, '|') + "\r\n";
  }
  for (const std::string* bytes : {&fewDeleted, &mostlyDeleted}) {
    DistrictDocument state;
    state.LowercaseWords = GeneratedLowercaseWords();
    SilentFeedback feedback;
    ReadDistrictBytes(state, *bytes, feedback);
    // Deleted as the window deletes, in place.
    for (int32_t N = 1; N <= state.DistrictCount(); N += 5) state.DeleteVariation(N, 1);
    const std::vector<CompleteCheckPair> entries = CompleteCheckPairs(state, CheckList::Entries);
    const std::vector<CompleteCheckPair> shared =
        CompleteCheckPairs(state, CheckList::SharedDeleted);
    const std::vector<CompleteCheckPair> chosen = CompleteCheckPairs(state);
    ASSERT_GT(entries.size(), 10u);
    const auto places = [](const std::vector<CompleteCheckPair>& pairs) {
      std::vector<std::vector<int32_t>> all;
      for (const CompleteCheckPair& p : pairs) {
        all.push_back({p.FirstDistrict, p.FirstSlot, p.SecondDistrict, p.SecondSlot});
      }
      return all;
    };
    EXPECT_EQ(places(shared), places(entries));
    EXPECT_EQ(places(chosen), places(entries));
    EXPECT_EQ(CompleteVariationCheck(state).Places.size(), entries.size());
  }
}

// The pairs and lines of the check, as the report gives them.
std::vector<std::string> CheckLinesOf(const DistrictDocument& state,
                                      const std::vector<CompleteCheckPair>& pairs) {
  std::vector<std::string> lines;
  for (const CompleteCheckPair& p : pairs) {
    std::string line = std::to_string(p.FirstDistrict) + "/" + std::to_string(p.FirstSlot) + " " +
                       std::to_string(p.SecondDistrict) + "/" + std::to_string(p.SecondSlot) + " ";
    AppendCompleteCheckLine(line, state, p);
    lines.push_back(std::move(line));
  }
  return lines;
}

// The bytes of a generated file with the texts whose cores are not the whole
// text: markers, spaces around and inside, a suffix, a text too long for its
// core's place to be kept, runs of blank pieces, and lines of one variation.
std::string FileWithEveryCoreShape(uint32_t seed) {
  std::string bytes;
  bool longAdded = false;
  int k = -1;  // the line's index
  for (std::string& line : LinesOf(GenerateDistrictFile(1500, seed))) {
    ++k;
    const std::vector<std::string_view> pieces = VariationPieces(line);
    const std::string last = pieces.empty() ? "Ashby" : std::string(pieces.back());
    switch (k % 11) {
      case 1:
        line += "|  " + last + "|!" + last + " |" + last + " %Lancs";
        break;
      case 2:
        line += "||" + last;
        break;
      case 3:
        line += "|% " + last + "|!!" + last + "|" + last + "!";
        break;
      case 5:
        // Two texts too long for their places, on one district line.
        if (!longAdded && line.find('|') != std::string::npos) {
          line += "|" + std::string(70000, 'q') + "|  " + std::string(70000, 'Q');
          longAdded = true;
        }
        break;
      case 7:
        line += "|\t|" + last + "  ";
        break;
      default:
        break;
    }
    bytes += line + "\r\n";
  }
  return bytes;
}

// The check that takes the cores the read kept finds what the check that
// finds every core itself does, pair for pair and line for line, on files
// read in pieces of several sizes.
TEST(CompleteCheck, TheReadsCoresGiveTheSamePairs) {
  for (const uint32_t seed : {3u, 11u, 29u}) {
    const std::string bytes = FileWithEveryCoreShape(seed);
    for (const size_t pieceBytes : {size_t{1} << 12, size_t{1} << 16, DefaultPieceBytes}) {
      DistrictDocument state;
      state.LowercaseWords = GeneratedLowercaseWords();
      SilentFeedback feedback;
      ReadCoreForms cores;
      ReadDistrictBytes(state, bytes, feedback, ReadPass::Shared, pieceBytes, &cores);
      ASSERT_TRUE(cores.HoldFor(state.Districts));
      const std::vector<CompleteCheckPair> found = CompleteCheckPairs(state, CheckList::Entries);
      ASSERT_GT(found.size(), 50u);
      EXPECT_EQ(
          CheckLinesOf(state, CompleteCheckPairs(state, CheckList::Entries, std::move(cores))),
          CheckLinesOf(state, found))
          << "seed " << seed << ", pieces of " << pieceBytes << " bytes";
    }
  }
}

// Cores kept by a read hold no longer once a record has changed: the check
// finds them again, and with them the pair an edit made.
TEST(CompleteCheck, CoresOfAnEditedFileAreFoundAgain) {
  DistrictDocument state;
  SilentFeedback feedback;
  ReadCoreForms cores;
  const std::string bytes =
      "Ashby+Lancs++1837+1+9999+0+1a+2+3|Ashbie|Asby\r\n"
      "Brent+Lancs++1837+1+9999+0+1a+2+3|Brente\r\n";
  ReadDistrictBytes(state, bytes, feedback, ReadPass::Shared, DefaultPieceBytes, &cores);
  ASSERT_EQ(state.District(1).VariationCount(), 2);
  ASSERT_TRUE(cores.HoldFor(state.Districts));
  // The core of the new text stands past the place the read found for the
  // old one.
  ASSERT_TRUE(state.SetVariationText(1, 1, "     Asby"));
  EXPECT_FALSE(cores.HoldFor(state.Districts));
  const std::vector<CompleteCheckPair> pairs =
      CompleteCheckPairs(state, CheckList::Entries, std::move(cores));
  EXPECT_EQ(CheckLinesOf(state, pairs), CheckLinesOf(state, CompleteCheckPairs(state)));
  EXPECT_EQ(pairs.size(), 1u);
}

TEST(FormatReportDate, DayTwoDigitsMonthAbbreviatedYearFourDigits) {
  struct Case {
    int Year, Month, Day;
    const char* Expected;
  };
  const Case cases[] = {
      {2003, 3, 7, "07 Mar 2003"},
      {1999, 12, 31, "31 Dec 1999"},
      {2024, 1, 1, "01 Jan 2024"},
      {2010, 9, 15, "15 Sep 2010"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatReportDate(c.Year, c.Month, c.Day), c.Expected);
  }
}

TEST(DuplicateReportLines, HeadingsEmptyLineThenItems) {
  EXPECT_EQ(
      DuplicateReportLines("/data/districts.txt", "07 Mar 2003", "14:05", {"No duplicates found"}),
      (std::vector<std::string>{"Duplicate Check on File /data/districts.txt",
                                "Check performed on 07 Mar 2003 at 14:05", "",
                                "No duplicates found"}));
  EXPECT_EQ(DuplicateReportLines("f.txt", "01 Jan 2024", "09:00",
                                 {"Ashby and Brent both use the variation Smithton",
                                  "Crewe contains a duplicate variation - Crew"}),
            (std::vector<std::string>{"Duplicate Check on File f.txt",
                                      "Check performed on 01 Jan 2024 at 09:00", "",
                                      "Ashby and Brent both use the variation Smithton",
                                      "Crewe contains a duplicate variation - Crew"}));
}

}  // namespace
}  // namespace quorvin
