// The JSON output's lines written field by field are the lines the JSON
// library makes of the same findings, byte for byte.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cli/findings.h"
#include "cli/json_formatter.h"

namespace quorvin {
namespace {

// Texts at the edges of escaping: quotes, backslashes, every control byte,
// the delete byte, UTF-8 of two to four bytes, and bytes that are not UTF-8
// at all (a path may hold them).
std::string RandomText(std::mt19937& dice) {
  // The last three byte pieces are not UTF-8: a byte that never occurs in it, a lead byte without
  // its follower, and an encoded surrogate. No piece starts with a continuation byte, so joining
  // pieces cannot complete the cut one.
  static const std::vector<std::string> pieces = {"",
                                                  "Smithton",
                                                  " ",
                                                  "\"",
                                                  "\\",
                                                  "/",
                                                  "\x7F",
                                                  "\xC3\xA9",
                                                  "\xE2\x82\xAC",
                                                  "\xF0\x9F\x98\x80",
                                                  "\xFF",
                                                  "\xC3",
                                                  "\xED\xA0\x80",
                                                  "upon",
                                                  "-",
                                                  "'",
                                                  "{}[]:,",
                                                  "0"};
  std::string text;
  // Zero to four parts, so empty texts come up as well.
  const uint32_t parts = dice() % 5;
  for (uint32_t k = 0; k < parts; ++k) {
    if (dice() % 4 == 0) {
      // Any of 0x00 to 0x1F, the zero byte included, which the string holds like any other
      // character.
      text += static_cast<char>(dice() % 0x20);
    } else {
      text += pieces[dice() % pieces.size()];
    }
  }
  return text;
}

FindingItem RandomItem(std::mt19937& dice) {
  FindingItem item;
  // Zero, a negative number and the largest 32-bit value stand beside ordinary line numbers, to
  // try the number writing at its ends.
  const int32_t lines[] = {0, 1, 7, 250000, -3, 2147483647};
  item.Line = lines[dice() % 6];
  // Each of these three fields keeps its default about one time in three, independently of the
  // others, so the writers meet the fields in every combination of filled and left alone.
  if (dice() % 3 != 0) item.District = RandomText(dice);
  if (dice() % 3 != 0) item.Variation = static_cast<int32_t>(dice() % 40);
  if (dice() % 3 != 0) item.Text = RandomText(dice);
  return item;
}

TEST(JsonLines, FieldByFieldAsTheLibraryWritesThem) {
  // The seed is fixed and the generator's sequence is set by the standard, so a failing number n
  // comes back on every run. Adding or moving a draw changes all the findings after it.
  std::mt19937 dice(20240601);
  const char* severities[] = {"error", "warning", "note"};
  const char* kinds[] = {FindingKinds::Reader, FindingKinds::Variation, FindingKinds::DuplicatePair,
                         FindingKinds::Similar};
  for (int n = 0; n < 5000; ++n) {
    Finding finding;
    if (dice() % 4 != 0) finding.File = RandomText(dice);
    finding.Item = RandomItem(dice);
    // Severity and kind are drawn independently, so pairs turn up that a real check need not
    // produce; both writers must still agree on them.
    finding.Severity = severities[dice() % 3];
    finding.Kind = kinds[dice() % 4];
    finding.Reason = RandomText(dice);
    if (dice() % 3 == 0) finding.Other = RandomItem(dice);
    // The cluster fields are filled together, in about a quarter of the findings. Members gets 0
    // to 3 items and ClusterMembers 0 to 2, so a numbered cluster with empty lists is tried too.
    if (dice() % 4 == 0) {
      finding.Cluster = 1 + static_cast<int32_t>(dice() % 1000);
      for (uint32_t k = dice() % 4; k > 0; --k) finding.Members.push_back(RandomItem(dice));
      finding.MoreOthers = dice() % 2 == 0;
      for (uint32_t k = dice() % 3; k > 0; --k) finding.ClusterMembers.push_back(RandomItem(dice));
    }
    // Text already in the string shows that the line is added behind it and that nothing before it
    // is cleared or changed.
    std::string line = "kept:";
    AppendJsonLineOfFinding(line, finding);
    ASSERT_EQ(line, "kept:" + JsonLineOfFinding(finding)) << n;
  }
}

}  // namespace
}  // namespace quorvin
