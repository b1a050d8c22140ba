// The checker's whole output on generated files and on the examples, pinned as
// digests: any change to what the reader, the rules, the scans or the writer
// produce shows up here, however the records are held in memory.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/checker_process.h"
#include "tests/core_support/district_file_generator.h"
#include "tests/core_support/scratch_folder.h"
#include "tests/core_support/test_files.h"

namespace quorvin {
namespace {

// FNV-1a, 64 bits: enough to tell outputs apart, and the same on every machine.
std::string Digest(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, hash);
  return text;
}

struct DigestCase {
  const char* Name;
  int32_t Districts;  // 0: the example file instead of a generated one
  uint32_t Seed;
  const char* Check;    // the full check
  const char* NoCross;  // with --no-cross
  const char* Rewrite;  // the file as --rewrite writes it
};

// Recorded from the checker before the records changed shape.
const DigestCase kCases[] = {
    {"Examples", 0, 0, "4da2ffec0d6d1a00", "1921a404f1bc2577", "f62ee4c8da610271"},
    {"Small1", 300, 1, "4ce3d20ffbdaeba4", "4d9f2a18d90dd32c", "c015a8827a615987"},
    {"Small2", 300, 2, "6da90efbb483faeb", "37a680fca19cb024", "50099dca0e37e328"},
    {"Medium7", 2500, 7, "2977cc6177aa5dd3", "a36e19e0993eb723", "ef8463cf06f651c8"},
    {"Medium20240601", 2500, 20240601, "d6c1a3e8b5540f14", "37805fe778c0e7d6", "5cd83d20b181aad4"},
};

class OutputDigestTest : public ::testing::TestWithParam<DigestCase> {
 protected:
  ScratchFolder scratch_;
  std::string dir_ = scratch_.Path().string();
};

TEST_P(OutputDigestTest, OutputIsUnchanged) {
  const DigestCase& c = GetParam();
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
  // The file is named the same way in every run, so the digests do not hang
  // on the scratch folder's name.
  const std::string label = "districts.txt";
  const std::string copy = dir_ + "/" + label;
  if (file != copy) {
    ASSERT_TRUE(WriteWholeFile(copy, ReadWholeFile(file)));
  }

  struct Run {
    std::vector<std::string> Args;
    const char* Expected;
  };
  const std::string rewritten = dir_ + "/rewritten.txt";
  const Run runs[] = {{{"--words", words, label}, c.Check},
                      {{"--words", words, "--no-cross", label}, c.NoCross}};
  for (const Run& run : runs) {
    // Started in the scratch folder so that the label is a relative path.
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(dir_);
    const CheckerRun result = RunCheckerProcess(run.Args, dir_);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(result.Err, "");
    EXPECT_GT(result.Out.size(), 1000u);  // findings of every kind, not a bare summary
    EXPECT_EQ(Digest(std::to_string(result.Status) + "\n" + result.Out), run.Expected)
        << run.Args[2] << " " << result.Out.substr(0, 2000);
  }
  const CheckerRun rewrite = RunCheckerProcess({"--rewrite", copy, rewritten}, dir_);
  EXPECT_EQ(rewrite.Status, 0) << rewrite.Err;
  EXPECT_EQ(Digest(ReadWholeFile(rewritten)), c.Rewrite);
}

void PrintTo(const DigestCase& c, std::ostream* out) { *out << c.Name; }

INSTANTIATE_TEST_SUITE_P(Files, OutputDigestTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace quorvin
