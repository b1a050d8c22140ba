// The findings of a whole file, described on the cores, come in the order
// and with the texts that describing each district line in turn gives.

#include "core/file_findings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/duplicated_names.h"
#include "core/parallel_work.h"
#include "tests/core_support/district_file_generator.h"

namespace quorvin {
namespace {

class KeptMessages : public ReadFeedback {
 public:
  void ShowReadMessage(const ReadMessage& message) override { Messages.push_back(message); }
  std::vector<ReadMessage> Messages;
};

std::vector<std::string> Describe(const std::vector<FileFinding>& findings) {
  std::vector<std::string> lines;
  lines.reserve(findings.size());
  for (const FileFinding& f : findings) {
    lines.push_back(std::to_string(f.Line) + " " + std::to_string(f.District) + " " +
                    std::to_string(f.Slot) + " " + SeverityName(f.Severity) + " " + f.Reason);
  }
  return lines;
}

TEST(FileFindings, OnTheCoresAsDescribedLineByLine) {
  DistrictDocument state;
  state.LowercaseWords = GeneratedLowercaseWords();
  KeptMessages feedback;
  const ReadResults results =
      ReadDistrictBytes(state, GenerateDistrictFile(40000, 20240601), feedback);
  ASSERT_TRUE(results.Opened);
  // Enough of the reader's findings, too, for three threads to share them.
  ASSERT_GT(results.ResultLines.size() + feedback.Messages.size(), 3u * 2048u);

  // The plain reference: each piece in its turn.
  std::vector<FileFinding> plain;
  AppendReaderFindings(state, results, feedback.Messages, plain);
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) AppendDistrictFindings(state, d, plain);
  AppendNameFindings(state, plain);
  ASSERT_GT(plain.size(), 10000u);
  const std::vector<std::string> expected = Describe(plain);

  for (const unsigned threads : {1u, 3u, 0u}) {
    SetThreadCount(threads);  // 0: the process's own count again
    EXPECT_EQ(Describe(CollectFileFindings(state, results, feedback.Messages)), expected)
        << threads;
    EXPECT_EQ(Describe(CollectFileFindings(state, results, feedback.Messages,
                                           SortedDistrictNames(state).Names)),
              expected)
        << threads;
  }
  SetThreadCount(0);
}

}  // namespace
}  // namespace quorvin
