// Texts that the file format cannot carry as they are: what the reader says
// about them and what a save writes, so that a second save writes the same.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/district_file.h"
#include "core/file_io.h"
#include "tests/core_support/silent_feedback.h"

namespace quorvin {
namespace {

struct Saved {
  std::vector<std::string> resultTexts;
  std::string first;
  std::string second;
};

// Reads the bytes, saves, reads what was saved and saves again.
Saved ReadSaveTwice(const std::string& bytes) {
  Saved saved;
  SilentFeedback feedback;
  DistrictDocument state;
  for (const ResultLine& line : ReadDistrictBytes(state, bytes, feedback).ResultLines) {
    saved.resultTexts.push_back(line.Text);
  }
  saved.first = DistrictFileBytes(state);
  DistrictDocument again;
  ReadDistrictBytes(again, saved.first, feedback);
  saved.second = DistrictFileBytes(again);
  return saved;
}

const std::string Fields = "Ashby+Kent+x+1837+1+9999+0+5+2a";

std::string Removed(int count) {
  return "There were " + std::to_string(count) +
         " blank variations in District Ashby.  They have been removed.\r\n";
}

TEST(ReadSaveEdgesTest, ALoneTabIsReportedAndRemovedAsABlankVariation) {
  struct Case {
    const char* name;
    std::string line;
    std::vector<std::string> resultTexts;
    std::string saved;
  };
  const std::vector<Case> cases = {
      {"between two names", Fields + "|Foo|\t|Bar", {Removed(1)}, Fields + "|Foo|Bar"},
      {"the only variation", Fields + "|\t", {Removed(1)}, Fields},
      {"counted with the blank ones", Fields + "|\t||Foo| ", {Removed(3)}, Fields + "|Foo"},
      // Not the deleted mark: kept, and judged by the rules as any text.
      {"a tab with spaces", Fields + "|Foo| \t |Bar", {}, Fields + "|Foo| \t |Bar"},
      {"two tabs", Fields + "|\t\t", {}, Fields + "|\t\t"},
  };
  for (const Case& c : cases) {
    const Saved saved = ReadSaveTwice(c.line + "\r\n");
    EXPECT_EQ(saved.resultTexts, c.resultTexts) << c.name;
    EXPECT_EQ(saved.first, c.saved + "\r\n") << c.name;
    EXPECT_EQ(saved.second, saved.first) << c.name;
  }
}

TEST(ReadSaveEdgesTest, ASecondSaveWritesWhatTheFirstDid) {
  struct Case {
    const char* name;
    std::string line;
    std::string saved;
  };
  const std::vector<Case> cases = {
      // The empty last piece goes, and with it what kept the space in.
      {"space before an empty last piece", "A+B+x+1+1+1+1++|a |", "A+B+x+1+1+1+1++|a"},
      {"spaces of the field text, no variation left", "A+B+x+1+1+1+1+7a+  | ", "A+B+x+1+1+1+1+7a+"},
      {"spaces inside the line stay", Fields + "| a |b ||c", Fields + "| a |b |c"},
      {"a tab at the end stays", Fields + "|a\t|", Fields + "|a\t"},
      // Without its space the last variation would read as the deleted mark.
      {"a tab and a space as the last variation", Fields + "|Foo|\t |", Fields + "|Foo"},
      {"and again before it", Fields + "|Foo |\t  |\t |", Fields + "|Foo"},
  };
  for (const Case& c : cases) {
    const Saved saved = ReadSaveTwice(c.line + "\r\n");
    EXPECT_EQ(saved.first, c.saved + "\r\n") << c.name;
    EXPECT_EQ(saved.second, saved.first) << c.name;
  }
}

}  // namespace
}  // namespace quorvin
