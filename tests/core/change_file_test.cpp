/*
 * Checks how a change file, plain text or a saved web page, is read and written. One parser turns
 * each line into a text and carries state to the next, ReadChangeRows turns a list of lines into
 * tagged and coloured rows with counts and a summary, and SaveVariationFile writes texts to disk.
 * The reading tests run tables of cases whose lines must stay in order, since an earlier line
 * decides how later ones are taken. The save tests work in a scratch folder and pass the saved
 * bytes back through ReadChangeRows.
 */
#include "core/change_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/colours.h"
#include "tests/core_support/scratch_folder.h"
#include "tests/core_support/test_files.h"

namespace quorvin {
namespace {

// Lines, Texts and KindsAfter run in parallel and must be equally long. In the cases RowKind is 0
// until a row is recognised, 1 after a row with a bare TD cell and 2 after one whose cell has
// attributes.
struct ParseCase {
  const char* Name;
  std::vector<std::string> Lines;
  std::vector<std::string> Texts;   // what each line yields
  std::vector<int16_t> KindsAfter;  // RowKind after each line
};
// Failures name the case rather than dumping its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.Name; }

// A row sets the kind only when its cell is closed: "<TR><TD a=1>Brid" yields nothing and leaves
// the kind at 1, not 2. In the last case the cell's place is counted on the trimmed line, 8
// characters from index 8, and cut from the untrimmed one, so the two leading spaces shift the
// result to "D>Smitht".
const std::vector<ParseCase>& ParseCases() {
  static const std::vector<ParseCase> cases = {
      {"PlainLinesUnchanged",
       {"Smithton", "  Smith ton ", "", "!%Brid%1850"},
       {"Smithton", "  Smith ton ", "", "!%Brid%1850"},
       {0, 0, 0, 0}},
      {"LinesBeforeHeadAreProposals",
       {"<html>", "<head>", "<title>Smithton</title>", "</head>", "<body>"},
       {"<html>", "", "", "", ""},
       {0, 0, 0, 0, 0}},
      {"HeadingRowInAnyCase",
       {"<HEAD>", "<TR><TD>Smithton Area</TD></TR>", "<tr><Td>  brid ton </td></tr>"},
       {"", "Smithton Area", "brid ton"},
       {0, 1, 1}},
      {"AttributeCellIsProposal",
       {"<HEAD>", "<TR><TD class=v>Smithton</TD></TR>", "<tr><td align=\"left\"> Brid ton </td>"},
       {"", "Smithton", "Brid ton"},
       {0, 2, 2}},
      {"RowTagWithAttributesNotRecognised",
       {"<HEAD>", "<TR class=x><TD>Smithton</TD></TR>"},
       {"", ""},
       {0, 0}},
      {"TableLineYieldsNothingEvenWithRow",
       {"<table border=1><tr><td>Smithton</td></tr>", "<TR><TD>Brid</TD></TR>"},
       {"", "Brid"},
       {0, 1}},
      {"RowKindCarriesOverWithoutHead",
       {"Before", "<TR><TD>Heading</TD></TR>", "After", "<TR><TD x>Prop</TD></TR>", "Later"},
       {"Before", "Heading", "After", "Prop", "Later"},
       {0, 1, 1, 2, 2}},
      {"UnclosedRowSkippedKindKept",
       {"<TR><TD>Head</TD>", "<TR><TD a=1>Brid", "<TR><TD>Smith", "<TR><TD>", "Plain"},
       {"Head", "", "", "", "Plain"},
       {1, 1, 1, 1, 1}},
      {"PositionsCountedOnTrimmedLine", {"  <TR><TD>Smithton</TD>"}, {"D>Smitht"}, {1}},
  };
  return cases;
}

class ParseChangeLineTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseChangeLineTest, YieldsTextAndTracksRowKind) {
  const ParseCase& c = GetParam();
  // The loop indexes all three lists by the line number, so a case with lists of unequal length
  // has to stop here before it reads past an end.
  ASSERT_EQ(c.Lines.size(), c.Texts.size());
  ASSERT_EQ(c.Lines.size(), c.KindsAfter.size());
  // One parser serves the whole case. With a new one for each line RowKind would not carry over,
  // and "After" in RowKindCarriesOverWithoutHead could not leave it at 1.
  ChangeLineParser parser;
  for (size_t i = 0; i < c.Lines.size(); ++i) {
    EXPECT_EQ(parser.ParseChangeLine(c.Lines[i]), c.Texts[i]) << "line " << i;
    EXPECT_EQ(parser.RowKind, c.KindsAfter[i]) << "line " << i;
  }
}

// GoogleTest builds the test names from Name, so each must be unique in its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ParseChangeLineTest, testing::ValuesIn(ParseCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ParseChangeLine, HeadSetsInHeadAndLaterPlainLinesYieldNothing) {
  ChangeLineParser parser;
  EXPECT_EQ(parser.ParseChangeLine("Smithton"), "Smithton");
  EXPECT_FALSE(parser.InHead);
  // The head tag counts in the middle of a line and in any case, and the line that holds it yields
  // nothing itself.
  EXPECT_EQ(parser.ParseChangeLine("<html><Head>"), "");
  EXPECT_TRUE(parser.InHead);
  EXPECT_EQ(parser.ParseChangeLine("Smithton"), "");
  EXPECT_EQ(parser.ParseChangeLine("<td>Smithton</td>"), "");
}

// Rows lists only the lines that give a row, so it may be shorter than Lines. Invalid and Warnings
// are counted apart and one row can add to both: in the first case "Sm*th?on" is tagged invalid
// but has the warning colour, which makes 3 invalid and 2 warnings out of 4 marked rows.
struct ReadCase {
  const char* Name;
  std::vector<std::string> Lines;
  std::vector<ChangeRow> Rows;
  int32_t Invalid;
  int32_t Warnings;
  // The invalid part keeps its trailing space even when no warnings follow, and its wording stays
  // plural for a count of 1.
  const char* Summary;
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.Name; }
};

// Headings come out in upper case and are not counted as invalid: "south A|B" after a heading row
// becomes "SOUTH A|B" with a count of 0, while "A|B" as a proposal counts 1. Empty lines give no
// row, but spaces around a plain text are kept.
const std::vector<ReadCase>& ReadCases() {
  static const std::vector<ReadCase> cases = {
      {"InvalidAndWarnings",
       {"Smithton", "A|B", "", "% Smith", "Sm*th?on", "Brid*ton"},
       {{"Smithton", ChangeRowValid, ColourBlack},
        {"A|B", ChangeRowInvalid, ColourInvalid},
        {"% Smith", ChangeRowInvalid, ColourInvalid},
        {"Sm*th?on", ChangeRowInvalid, ColourWarning},
        {"Brid*ton", ChangeRowValid, ColourWarning}},
       3,
       2,
       "3 invalid variations (red). 2 warnings (Brown)."},
      {"OnlyWarnings",
       {"Brid*ton", "Caf\xE9"},
       {{"Brid*ton", ChangeRowValid, ColourWarning}, {"Caf\xE9", ChangeRowValid, ColourWarning}},
       0,
       2,
       "2 warnings (Brown)."},
      {"OnlyInvalid",
       {"A|B"},
       {{"A|B", ChangeRowInvalid, ColourInvalid}},
       1,
       0,
       "1 invalid variations (red). "},
      {"NothingToReport",
       {" Smithton ", "", "Brid"},
       {{" Smithton ", ChangeRowValid, ColourBlack}, {"Brid", ChangeRowValid, ColourBlack}},
       0,
       0,
       ""},
      {"WebPage",
       {"<html>", "<HEAD>", "<table>", "<tr><td>Smithton area</td></tr>",
        "<tr><td class=v>Smythton</td></tr>", "<tr><td class=v>Sm|th</td></tr>", "</table>"},
       {{"<html>", ChangeRowValid, ColourBlack},
        {"SMITHTON AREA", ChangeRowHeading, ColourHeadingRow},
        {"Smythton", ChangeRowValid, ColourBlack},
        {"Sm|th", ChangeRowInvalid, ColourInvalid}},
       1,
       0,
       "1 invalid variations (red). "},
      {"LineAfterHeadingIsHeadingWithoutHead",
       {"Brid", "<TR><TD>North</TD></TR>", "south A|B"},
       {{"Brid", ChangeRowValid, ColourBlack},
        {"NORTH", ChangeRowHeading, ColourHeadingRow},
        {"SOUTH A|B", ChangeRowHeading, ColourHeadingRow}},
       0,
       0,
       ""},
  };
  return cases;
}

class ReadChangeRowsTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadChangeRowsTest, ColoursTagsCountsAndSummary) {
  const ReadCase& c = GetParam();
  const ChangeRows result = ReadChangeRows(c.Lines);
  ASSERT_EQ(result.Rows.size(), c.Rows.size());
  for (size_t i = 0; i < c.Rows.size(); ++i) {
    EXPECT_EQ(result.Rows[i].Text, c.Rows[i].Text) << "row " << i;
    EXPECT_EQ(result.Rows[i].Tag, c.Rows[i].Tag) << "row " << i;
    EXPECT_EQ(result.Rows[i].Colour, c.Rows[i].Colour) << "row " << i;
  }
  EXPECT_EQ(result.InvalidCount, c.Invalid);
  EXPECT_EQ(result.WarningCount, c.Warnings);
  EXPECT_EQ(result.Summary, c.Summary);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadChangeRowsTest, testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

class SaveVariationFileTest : public testing::Test {
 protected:
  static std::string ReadAll(const std::filesystem::path& path) {
    return ReadWholeFile(path.string());
  }

  quorvin::ScratchFolder scratch_;
  // Members are initialised in the order they are declared, so scratch_ must stay above dir_.
  std::filesystem::path dir_ = scratch_.Path();
};

TEST_F(SaveVariationFileTest, WritesTextsWithCrLfAndReadsBackOneRowEach) {
  const std::filesystem::path path = dir_ / "saved.txt";
  {
    // The old file has 67 bytes and the new one 42, so a save that did not truncate would leave an
    // old tail behind. The inner block closes the stream, and so flushes it, before the save
    // starts.
    std::ofstream old(path, std::ios::binary);
    old << "Old contents that are longer than the new ones\r\nand a second line\r\n";
  }
  const std::vector<std::string> texts = {"Smithton", "!%Smyth ton", "%Brid%1850", "Sm|th"};
  const FileWriteResult written = SaveVariationFile(path.string(), texts);
  ASSERT_TRUE(written.Ok) << written.Reason;
  EXPECT_EQ(ReadAll(path), "Smithton\r\n!%Smyth ton\r\n%Brid%1850\r\nSm|th\r\n");

  const FileReadResult read = ReadFileBytes(path.string());
  ASSERT_TRUE(read.Ok) << read.Reason;
  const ChangeRows rows = ReadChangeRows(SplitLines(read.Bytes));
  ASSERT_EQ(rows.Rows.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(rows.Rows[i].Text, texts[i]);
    EXPECT_NE(rows.Rows[i].Tag, ChangeRowHeading);
  }
  // Saving does not filter: "Sm|th" is written as it stands and is tagged invalid only when read
  // back.
  EXPECT_EQ(rows.Rows[3].Tag, ChangeRowInvalid);
  EXPECT_EQ(rows.InvalidCount, 1);
}

// The folder "missing" is never made, so the file cannot be opened. The save has to report that
// with a reason and not create the path.
TEST_F(SaveVariationFileTest, FailureIsReportedAndWritesNothing) {
  const std::filesystem::path path = dir_ / "missing" / "saved.txt";
  const FileWriteResult written = SaveVariationFile(path.string(), {"Smithton"});
  EXPECT_FALSE(written.Ok);
  EXPECT_FALSE(written.Reason.empty());
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace quorvin
