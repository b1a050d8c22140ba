// The checker's SARIF 2.1.0 output: one document with the properties code
// scanning needs, one result for each finding the text output prints, at the
// same file and line.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "cli/sarif_formatter.h"
#include "tests/cli/checker_process.h"
#include "tests/core_support/scratch_folder.h"
#include "tests/core_support/test_files.h"

namespace quorvin {
namespace {

using Json = nlohmann::json;

// Hands each test its own scratch_ folder, whose path goes to RunCheckerProcess as dir_. scratch_
// has to stay declared above dir_, because members are initialized in declaration order and dir_
// reads it.
class SarifOutputTest : public ::testing::Test {
 protected:
  ScratchFolder scratch_;
  std::string dir_ = scratch_.Path().string();
};

// Collects the text before each newline. A tail without a closing newline is dropped, so "a\nb"
// gives just "a", and empty text gives an empty vector.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST_F(SarifOutputTest, HoldsTheRequiredPropertiesAndEveryFinding) {
  const std::string example = std::string(QUORVIN_EXAMPLES_DIR) + "/districts.txt";
  const std::string words = std::string(QUORVIN_EXAMPLES_DIR) + "/qv_lower.txt";
  // Both runs take the same words, switch and file, so their findings can be paired by position;
  // the format is the one difference.
  const CheckerRun text = RunCheckerProcess({"--words", words, "--similar", example}, dir_);
  const CheckerRun sarif =
      RunCheckerProcess({"--words", words, "--similar", "--format", "sarif", example}, dir_);
  EXPECT_EQ(sarif.Status, text.Status);
  EXPECT_EQ(sarif.Err, "");
  // With exceptions turned off, bad JSON yields a discarded value, and the next assertion can then
  // print the whole output.
  const Json document = Json::parse(sarif.Out, nullptr, false);
  ASSERT_FALSE(document.is_discarded()) << sarif.Out;

  EXPECT_EQ(document["version"], "2.1.0");
  ASSERT_TRUE(document["runs"].is_array());
  ASSERT_EQ(document["runs"].size(), 1u);
  const Json& run = document["runs"][0];
  EXPECT_EQ(run["tool"]["driver"]["name"], "quorvin-check");
  std::set<std::string> ruleIds;
  for (const Json& rule : run["tool"]["driver"]["rules"]) ruleIds.insert(rule["id"]);

  // Every text line but the summary is a result, in the same order.
  std::vector<std::string> findings = LinesOf(text.Out);
  // Fatal, because pop_back on an empty vector is undefined.
  ASSERT_FALSE(findings.empty());
  findings.pop_back();
  const Json& results = run["results"];
  ASSERT_TRUE(results.is_array());
  // The loop reads findings[k] for each result, so unequal sizes have to stop the test here.
  ASSERT_EQ(results.size(), findings.size());
  std::set<std::string> levels;
  for (size_t k = 0; k < results.size(); ++k) {
    const Json& result = results[k];
    SCOPED_TRACE(findings[k]);
    ASSERT_TRUE(result["ruleId"].is_string());
    EXPECT_EQ(ruleIds.count(result["ruleId"]), 1u);
    // ruleIndex is a position in the driver's rules array and has to lead to the same id that
    // ruleId names.
    EXPECT_EQ(run["tool"]["driver"]["rules"][result["ruleIndex"].get<int>()]["id"],
              result["ruleId"]);
    ASSERT_TRUE(result["message"]["text"].is_string());
    const std::string message = result["message"]["text"];
    EXPECT_FALSE(message.empty());
    const std::string level = result["level"];
    levels.insert(level);
    ASSERT_EQ(result["locations"].size(), 1u);
    const Json& physical = result["locations"][0]["physicalLocation"];
    EXPECT_EQ(physical["artifactLocation"]["uri"], PathAsUri(example));
    // The text line is FILE:LINE: level: message.
    const int line = physical["region"]["startLine"];
    EXPECT_GE(line, 1);
    // Rebuilds the text line from the SARIF fields, which ties path, line number, level and
    // message to the text output at once.
    EXPECT_EQ(findings[k], example + ":" + std::to_string(line) + ": " + level + ": " + message);
  }
  // The example file has to keep at least one finding of each level, or this comparison fails.
  EXPECT_EQ(levels, (std::set<std::string>{"error", "warning", "note"}));
}

TEST(SarifUriTest, PathsBecomeUriReferences) {
  EXPECT_EQ(PathAsUri("districts.txt"), "districts.txt");
  EXPECT_EQ(PathAsUri("data/my districts.txt"), "data/my%20districts.txt");
  // An absolute path gets the file scheme, and each byte beyond ASCII is escaped by itself: C3 A9
  // becomes %C3%A9.
  EXPECT_EQ(PathAsUri("/srv/d\xc3\xa9.txt"), "file:///srv/d%C3%A9.txt");
  // Left unescaped, # would start a fragment and ? a query.
  EXPECT_EQ(PathAsUri("a#b?c"), "a%23b%3Fc");
}

TEST_F(SarifOutputTest, TextsWithoutAFileHaveNoLocation) {
  const CheckerRun run = RunCheckerProcess({"--format=sarif", "--validate", "Smithton", "!"}, dir_);
  EXPECT_EQ(run.Status, 1);
  const Json document = Json::parse(run.Out);
  const Json& results = document["runs"][0]["results"];
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0]["message"]["text"], "valid");
  EXPECT_EQ(results[0]["ruleId"], "grade");
  // Asked through contains, since operator[] on a const Json must not be given a key that is
  // absent.
  EXPECT_FALSE(results[0].contains("locations"));
  EXPECT_EQ(results[1]["level"], "error");
}

}  // namespace
}  // namespace quorvin
