// The checker's exit status over several files in every order: a file that
// cannot be read gives 2, else any error line gives 1, else 0 (warnings and
// duplicate pairs across the file are reported but do not fail the check).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/checker_process.h"
#include "tests/core_support/scratch_folder.h"

namespace quorvin {
namespace {

struct Kind {
  const char* Name;
  const char* Bytes;  // nullptr: not a readable file
  int Status;         // alone
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"clean.txt", "Ashby+Leicestershire+x+1837+3+9999+0+15+3b|Ashbey|Asbie\r\n", 0},
      {"warning.txt", "Ashby+Leicestershire+x+1837+3+9999+0+15+3b|Ashbey|Asb_ie\r\n", 0},
      {"across.txt",
       "Ashby+Leicestershire+x+1837+3+9999+0+15+3b|Ashbey\r\n"
       "Barton+Leicestershire+x+1837+3+9999+0+15+3b|Ashbey\r\n",
       0},
      {"error.txt", "Ashby+Leicestershire+x+1837+3+9999+0+15+3b|Ashbey|!!Asbie\r\n", 1},
      {"missing.txt", nullptr, 2},
      {"folder", nullptr, 2},
  };
  return kinds;
}

TEST(CheckerExitStatus, TheWorstFileDecidesInEveryOrder) {
  ScratchFolder scratch;
  const std::string folder = scratch.Path().string();
  for (const Kind& kind : Kinds()) {
    if (kind.Bytes != nullptr)
      std::ofstream(folder + "/" + kind.Name, std::ios::binary) << kind.Bytes;
  }
  std::filesystem::create_directory(folder + "/folder");

  // Every ordered choice of one, two and three different kinds.
  const size_t n = Kinds().size();
  std::vector<std::vector<size_t>> orders;
  for (size_t a = 0; a < n; ++a) {
    orders.push_back({a});
    for (size_t b = 0; b < n; ++b) {
      if (b == a) continue;
      orders.push_back({a, b});
      for (size_t c = 0; c < n; ++c) {
        if (c != a && c != b) orders.push_back({a, b, c});
      }
    }
  }
  for (const std::vector<size_t>& order : orders) {
    std::vector<std::string> args;
    std::string names;
    int expected = 0;
    for (const size_t k : order) {
      args.push_back(folder + "/" + Kinds()[k].Name);
      names += std::string(Kinds()[k].Name) + " ";
      expected = std::max(expected, Kinds()[k].Status);
    }
    SCOPED_TRACE(names);
    const CheckerRun run = RunCheckerProcess(args, folder);
    EXPECT_EQ(run.Status, expected);
    // Every readable file is checked, whatever came before it.
    for (const size_t k : order) {
      const bool readable = Kinds()[k].Bytes != nullptr;
      const std::string summary = std::string(Kinds()[k].Name) + ": ";
      EXPECT_EQ(run.Out.find(summary) != std::string::npos || !readable, true) << run.Out;
    }
    if (order.size() <= 2) {
      std::vector<std::string> json = {"--format", "json"};
      json.insert(json.end(), args.begin(), args.end());
      EXPECT_EQ(RunCheckerProcess(json, folder).Status, expected) << "--format json";
      std::vector<std::string> noCross = {"--no-cross"};
      noCross.insert(noCross.end(), args.begin(), args.end());
      EXPECT_EQ(RunCheckerProcess(noCross, folder).Status, expected) << "--no-cross";
    }
  }
}

}  // namespace
}  // namespace quorvin
