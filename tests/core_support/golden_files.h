#pragma once
// Expected outputs kept as files: compared byte for byte, with the first
// differing lines shown when they differ. Run a test with
// QUORVIN_UPDATE_GOLDEN=1 to write what it got in their place (then read the
// change with git diff before committing it).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/core_support/test_files.h"

namespace quorvin {

// The lines around the first place where the two texts differ, as a
// unified diff would show them: "-" expected, "+" actual.
inline std::string DescribeDifference(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> want = Lines(expected);
  const std::vector<std::string> got = Lines(actual);
  size_t first = 0;
  while (first < want.size() && first < got.size() && want[first] == got[first]) ++first;
  std::string text = "first difference at line " + std::to_string(first + 1) + " (expected " +
                     std::to_string(expected.size()) + " bytes in " + std::to_string(want.size()) +
                     " lines, got " + std::to_string(actual.size()) + " bytes in " +
                     std::to_string(got.size()) + " lines)\n";
  // The lines both end with are left out, so a changed line shows alone.
  size_t same = 0;
  while (same < want.size() - first && same < got.size() - first &&
         want[want.size() - 1 - same] == got[got.size() - 1 - same]) {
    ++same;
  }
  constexpr size_t Context = 3;
  constexpr size_t Shown = 8;
  for (size_t k = first > Context ? first - Context : 0; k < first; ++k) {
    text += "  " + want[k] + "\n";
  }
  for (size_t k = first; k < std::min(want.size() - same, first + Shown); ++k) {
    text += "- " + want[k] + "\n";
  }
  for (size_t k = first; k < std::min(got.size() - same, first + Shown); ++k) {
    text += "+ " + got[k] + "\n";
  }
  if (first == want.size() && first == got.size()) {
    text += "(the lines are equal: the texts differ in their line ends)\n";
  }
  return text;
}

inline bool UpdatingGoldenFiles() {
  const char* update = std::getenv("QUORVIN_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

// Compares actual with the file at sPath (or, when updating, writes it there).
inline void ExpectMatchesGoldenFile(const std::string& sPath, const std::string& actual) {
  if (UpdatingGoldenFiles()) {
    ASSERT_TRUE(WriteWholeFile(sPath, actual)) << "cannot write " << sPath;
    return;
  }
  const std::string expected = ReadWholeFile(sPath);
  ASSERT_FALSE(expected.empty()) << "no expected output in " << sPath;
  EXPECT_TRUE(expected == actual) << sPath << ": " << DescribeDifference(expected, actual);
}

}  // namespace quorvin
