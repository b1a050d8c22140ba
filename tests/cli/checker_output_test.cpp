// The checker's whole output on generated files and on the examples, kept as
// files under tests/data/checker_output: any change to what the reader, the
// rules, the scans or the writer produce shows up here as the lines that
// moved, however the records are held in memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/checker_process.h"
#include "tests/core_support/district_file_generator.h"
#include "tests/core_support/golden_files.h"
#include "tests/core_support/scratch_folder.h"
#include "tests/core_support/test_files.h"

namespace quorvin {
namespace {

struct OutputCase {
  const char* Name;   // the files are NAME.check.txt, NAME.no_cross.txt, NAME.rewrite.txt
  int32_t Districts;  // 0: the example file instead of a generated one
  uint32_t Seed;
  int CheckStatus;    // the exit status of the full check
  int NoCrossStatus;  // and with --no-cross
};

const OutputCase kCases[] = {
    {"Examples", 0, 0, 1, 1},
    {"Small1", 300, 1, 1, 1},
    {"Small2", 300, 2, 1, 1},
    {"Medium7", 2500, 7, 1, 1},
    {"Medium20240601", 2500, 20240601, 1, 1},
};

std::string ExpectedPath(const OutputCase& c, const char* what) {
  return std::string(QUORVIN_TEST_DATA_DIR) + "/checker_output/" + c.Name + "." + what + ".txt";
}

class CheckerOutputTest : public ::testing::TestWithParam<OutputCase> {
 protected:
  ScratchFolder scratch_;
  std::string dir_ = scratch_.Path().string();
};

TEST_P(CheckerOutputTest, OutputIsUnchanged) {
  const OutputCase& c = GetParam();
  std::string file = std::string(QUORVIN_EXAMPLES_DIR) + "/districts.txt";
  std::string words = std::string(QUORVIN_EXAMPLES_DIR) + "/qv_lower.txt";
  if (c.Districts > 0) {
    file = dir_ + "/generated.txt";
    ASSERT_TRUE(WriteWholeFile(file, GenerateDistrictFile(c.Districts, c.Seed)));
    std::string list;
    for (size_t k = 1; k < GeneratedLowercaseWords().size(); ++k) {
      list += GeneratedLowercaseWords()[k] + "\r\n";
    }
    words = dir_ + "/words.txt";
    ASSERT_TRUE(WriteWholeFile(words, list));
  }
  // The file is named the same way in every run, so the outputs do not hang
  // on the scratch folder's name.
  const std::string label = "districts.txt";
  const std::string copy = dir_ + "/" + label;
  if (file != copy) {
    ASSERT_TRUE(WriteWholeFile(copy, ReadWholeFile(file)));
  }

  struct Run {
    std::vector<std::string> Args;
    const char* Expected;
    int Status;
  };
  const std::string rewritten = dir_ + "/rewritten.txt";
  const Run runs[] = {{{"--words", words, label}, "check", c.CheckStatus},
                      {{"--words", words, "--no-cross", label}, "no_cross", c.NoCrossStatus}};
  for (const Run& run : runs) {
    // Started in the scratch folder so that the label is a relative path.
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(dir_);
    const CheckerRun result = RunCheckerProcess(run.Args, dir_);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(result.Err, "");
    EXPECT_GT(result.Out.size(), 1000u);  // findings of every kind, not a bare summary
    EXPECT_EQ(result.Status, run.Status) << run.Expected;
    ExpectMatchesGoldenFile(ExpectedPath(c, run.Expected), result.Out);
  }
  const CheckerRun rewrite = RunCheckerProcess({"--rewrite", copy, rewritten}, dir_);
  EXPECT_EQ(rewrite.Status, 0) << rewrite.Err;
  ExpectMatchesGoldenFile(ExpectedPath(c, "rewrite"), ReadWholeFile(rewritten));
}

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.Name; }

INSTANTIATE_TEST_SUITE_P(Files, CheckerOutputTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace quorvin
