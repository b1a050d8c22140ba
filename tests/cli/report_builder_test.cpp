// The checker's library in-process: the report builder's two paths (findings
// with their fields, and text lines made in blocks) print the same, and the
// commands give the process's output and exit status.

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/check_report.h"
#include "cli/collecting_feedback.h"
#include "cli/commands.h"
#include "cli/text_formatter.h"
#include "tests/cli/checker_process.h"
#include "tests/core_support/district_file_generator.h"
#include "tests/core_support/scratch_folder.h"
#include "tests/core_support/test_files.h"

namespace quorvin {
namespace {

// Reads every field (so the builder takes its one-finding-at-a-time path)
// and prints the text lines, as the text output does.
class FieldsAsText : public FindingFormatter {
 public:
  void Report(const Finding& finding) override {
    Text += finding.TextLine + "\n";
    EXPECT_FALSE(finding.File.empty());
    EXPECT_FALSE(finding.Reason.empty()) << finding.TextLine;
    ++Findings;
  }
  void Report(const Summary& summary) override {
    if (!summary.TextLine.empty()) Text += summary.TextLine + "\n";
    ++Summaries;
  }
  std::string Text;
  int Findings = 0;
  int Summaries = 0;
};

TEST(ReportBuilder, FieldsAndBlocksPrintTheSameLines) {
  ScratchFolder scratch;
  const std::string file = scratch.Path().string() + "/generated.txt";
  // Blank, comment and incomplete lines among the districts, so that the
  // reader's findings and the rules' interleave.
  std::string bytes = GenerateDistrictFile(20000, 11);
  bytes += "\r\n#QV_Note\r\nBroken+Kent\r\n|Lone+Kent+x+1837+3+9999+0+5+2a\r\n";
  ASSERT_TRUE(WriteWholeFile(file, bytes));
  const QuietRead read = ReadQuietly(file, GeneratedLowercaseWords());
  ASSERT_TRUE(read.Results.Opened);
  for (const bool similar : {false, true}) {
    CheckOptions options;
    options.Similar = similar;
    std::ostringstream text;
    TextFormatter blocks(text);
    const FileCheckReport fromBlocks =
        BuildCheckReport("g.txt", read.State, read.Results, read.Messages, options, blocks);
    FieldsAsText fields;
    const FileCheckReport fromFields =
        BuildCheckReport("g.txt", read.State, read.Results, read.Messages, options, fields);
    EXPECT_GT(fromFields.Errors, 0);
    EXPECT_GT(fromFields.Warnings, 1000);
    EXPECT_GT(fromFields.Pairs, 10);
    EXPECT_EQ(fields.Summaries, 1);
    EXPECT_EQ(fromBlocks.DistrictLines, fromFields.DistrictLines);
    EXPECT_EQ(fromBlocks.Variations, fromFields.Variations);
    EXPECT_EQ(fromBlocks.Errors, fromFields.Errors);
    EXPECT_EQ(fromBlocks.Warnings, fromFields.Warnings);
    EXPECT_EQ(fromBlocks.Pairs, fromFields.Pairs);
    EXPECT_EQ(fromBlocks.SimilarPairs, fromFields.SimilarPairs);
    EXPECT_TRUE(text.str() == fields.Text) << similar;
  }
}

// Random districts whose slots mix every fact a line shows (errors and
// warnings in one district, duplicates, unusual capitals, blank pieces and
// bytes above 127 in names and texts): the lines made in blocks, whose
// starts are kept from slot to slot of a district, are those made one
// finding at a time.
TEST(ReportBuilder, RandomDistrictsGiveTheSameLinesBothWays) {
  const std::string names[] = {"Ashby", "\xC9ton", "Lower Middleton upon the Marsh", "ash by", "X"};
  const std::string texts[] = {"Ashbie",      "ASHBY",  "Ash?by", "Ashby ",  "",
                               "\xC9tonne",   "ashby",  "Ash|",   " Ashby", "Middleton-on-Sea",
                               "Ash  by",     "Ashbee", "AshBy",  "??",     "St. Ives"};
  const std::string labels[] = {"g.txt", "dir/\xC3\xBC.txt"};
  std::mt19937 dice(20240601);
  ScratchFolder scratch;
  const std::string file = scratch.Path().string() + "/random.txt";
  for (int trial = 0; trial < 40; ++trial) {
    std::string bytes;
    const uint32_t districts = 1 + dice() % (trial < 30 ? 40 : 3000);
    for (uint32_t n = 0; n < districts; ++n) {
      bytes += names[dice() % std::size(names)] + std::to_string(dice() % 7) +
               "+Kent+x+1837+3+9999+0+5+2a";
      const uint32_t slots = dice() % 12;
      for (uint32_t k = 0; k < slots; ++k) bytes += "|" + texts[dice() % std::size(texts)];
      bytes += dice() % 9 == 0 ? "\r\n#QV_Note\r\n" : "\r\n";
    }
    ASSERT_TRUE(WriteWholeFile(file, bytes));
    const QuietRead read = ReadQuietly(file, GeneratedLowercaseWords());
    ASSERT_TRUE(read.Results.Opened);
    const std::string& label = labels[static_cast<size_t>(trial) % std::size(labels)];
    std::ostringstream text;
    TextFormatter blocks(text);
    const FileCheckReport fromBlocks =
        BuildCheckReport(label, read.State, read.Results, read.Messages, CheckOptions{}, blocks);
    FieldsAsText fields;
    const FileCheckReport fromFields =
        BuildCheckReport(label, read.State, read.Results, read.Messages, CheckOptions{}, fields);
    EXPECT_EQ(fromBlocks.Variations, fromFields.Variations) << trial;
    EXPECT_EQ(fromBlocks.Errors, fromFields.Errors) << trial;
    EXPECT_EQ(fromBlocks.Warnings, fromFields.Warnings) << trial;
    EXPECT_TRUE(text.str() == fields.Text) << trial << "\n" << text.str() << "\n" << fields.Text;
  }
}

class CheckerInProcess : public ::testing::Test {
 protected:
  int Run(const std::vector<std::string>& args, std::unique_ptr<QuietRead>* lastRead = nullptr) {
    out_.str("");
    err_.str("");
    return RunChecker(args, dir_, out_, err_, lastRead);
  }
  std::string Fixture(const std::string& name, const std::string& bytes) const {
    const std::string path = dir_ + "/" + name;
    WriteWholeFile(path, bytes);
    return path;
  }

  ScratchFolder scratch_;
  std::string dir_ = scratch_.Path().string();
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(CheckerInProcess, PrintsWhatTheProgramPrints) {
  const std::string examples = QUORVIN_EXAMPLES_DIR;
  const std::string words = examples + "/qv_lower.txt";
  const std::vector<std::vector<std::string>> commands = {
      {"--words", words, examples + "/districts.txt"},
      {"--words", words, "--format", "json", "--similar", examples + "/districts.txt"},
      {"--validate", "Ashby", "", "Ash?by"},
      {"--format", "json", "--diff", examples + "/districts.txt", examples + "/districts.txt"},
      {"--format", "xml", "x.txt"},
      {"--words", words, examples + "/districts.txt", dir_ + "/missing.txt"},
  };
  for (const std::vector<std::string>& args : commands) {
    const CheckerRun program = RunCheckerProcess(args, dir_);
    EXPECT_EQ(Run(args), program.Status) << args[0] << " " << args[1];
    EXPECT_TRUE(out_.str() == program.Out) << args[0] << " " << args[1];
    EXPECT_EQ(err_.str(), program.Err);
  }
}

TEST_F(CheckerInProcess, HandsOverTheLastFilesRecords) {
  const std::string first = Fixture("first.txt", "Ashby+Kent+x+1837+3+9999+0+5+2a|Ashbie\r\n");
  const std::string second = Fixture(
      "second.txt", "Brent+Kent+x+1837+3+9999+0+5+2a|Brant\r\nDalby+Kent+x+1837+3+9999+0+5+2a\r\n");
  std::unique_ptr<QuietRead> last;
  EXPECT_EQ(Run({"--words", Fixture("w.txt", "of\r\n"), first, second}, &last), 0) << err_.str();
  ASSERT_NE(last, nullptr);
  ASSERT_EQ(last->State.DistrictCount(), 2);
  EXPECT_EQ(last->State.District(1).Name.View(), "Brent");

  // A last file that cannot be read leaves nothing to hand over.
  std::unique_ptr<QuietRead> none;
  EXPECT_EQ(Run({"--words", dir_ + "/w.txt", first, dir_ + "/missing.txt"}, &none), 2);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace quorvin
