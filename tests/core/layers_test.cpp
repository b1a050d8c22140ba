// Core builds on the standard library alone, its files include each other in
// one direction only, and the core and checker tests build on test support
// that needs no Qt: all checked here on the sources, as the include root is
// the whole repository and would let any header in.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/core_support/test_files.h"

namespace quorvin {
namespace {

namespace fs = std::filesystem;

// The includes of a source text that break its layer's rule: quoted ones
// outside the allowed folders, and any Qt header.
std::vector<std::string> ForeignIncludes(const std::string& source,
                                         const std::vector<std::string>& allowedFolders) {
  std::vector<std::string> foreign;
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::smatch match;
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string::npos) end = source.size();
    const std::string line = source.substr(start, end - start);
    start = end + 1;
    if (!std::regex_search(line, match, include)) continue;
    const std::string path = match[2];
    if (match[1] == "<") {
      if (path.size() > 1 && path[0] == 'Q' && std::isupper(static_cast<unsigned char>(path[1]))) {
        foreign.push_back(path);
      }
      continue;
    }
    bool allowed = false;
    for (const std::string& folder : allowedFolders)
      allowed = allowed || path.rfind(folder, 0) == 0;
    if (!allowed) foreign.push_back(path);
  }
  return foreign;
}

TEST(Layers, RecognisesIncludesFromOtherLayers) {
  const std::vector<std::string> core = {"core/"};
  EXPECT_TRUE(ForeignIncludes("#include \"core/a.h\"\n#include <vector>\n", core).empty());
  EXPECT_EQ(ForeignIncludes("#include \"platform/platform.h\"\n", core),
            std::vector<std::string>{"platform/platform.h"});
  EXPECT_EQ(ForeignIncludes("  #  include <QString>\n", core), std::vector<std::string>{"QString"});
  EXPECT_EQ(ForeignIncludes("#include \"tests/support/scripted_platform.h\"\n", core).size(), 1u);
}

void ExpectOnlyAllowedIncludes(const std::string& folder,
                               const std::vector<std::string>& allowedFolders) {
  const fs::path root = fs::path(QUORVIN_SOURCE_DIR) / folder;
  ASSERT_TRUE(fs::is_directory(root)) << root;
  int files = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".h" && extension != ".cpp") continue;
    ++files;
    for (const std::string& include :
         ForeignIncludes(ReadWholeFile(entry.path().string()), allowedFolders)) {
      ADD_FAILURE() << entry.path() << " includes " << include;
    }
  }
  EXPECT_GT(files, 0) << root;
}

TEST(Layers, CoreIncludesOnlyCore) { ExpectOnlyAllowedIncludes("core", {"core/"}); }

TEST(Layers, CoreAndCheckerTestsNeedNoQt) {
  const std::vector<std::string> allowed = {"core/", "cli/", "tests/core_support/", "tests/cli/"};
  ExpectOnlyAllowedIncludes("tests/core", allowed);
  ExpectOnlyAllowedIncludes("tests/cli", allowed);
  ExpectOnlyAllowedIncludes("tests/core_support", allowed);
  ExpectOnlyAllowedIncludes("cli", {"core/", "cli/"});
}

// A file's header and source are one unit ("core/undo_history"); each unit
// maps to the units it includes.
using IncludeGraph = std::map<std::string, std::set<std::string>>;

// The units of one loop of includes, or nothing when there is none.
std::vector<std::string> FindIncludeLoop(const IncludeGraph& graph) {
  enum class Mark { Unseen, Open, Done };
  std::map<std::string, Mark> marks;
  std::vector<std::string> path;
  std::vector<std::string> loop;
  const std::function<bool(const std::string&)> visit = [&](const std::string& unit) {
    marks[unit] = Mark::Open;
    path.push_back(unit);
    const auto found = graph.find(unit);
    if (found != graph.end()) {
      for (const std::string& next : found->second) {
        if (next == unit) continue;  // a source including its own header
        if (marks[next] == Mark::Open) {
          loop.assign(std::find(path.begin(), path.end(), next), path.end());
          loop.push_back(next);
          return true;
        }
        if (marks[next] == Mark::Unseen && visit(next)) return true;
      }
    }
    path.pop_back();
    marks[unit] = Mark::Done;
    return false;
  };
  for (const auto& [unit, includes] : graph) {
    if (marks[unit] == Mark::Unseen && visit(unit)) return loop;
  }
  return {};
}

TEST(Layers, FindsALoopOfIncludes) {
  EXPECT_TRUE(FindIncludeLoop({{"a", {"a", "b"}}, {"b", {"c"}}, {"c", {}}}).empty());
  EXPECT_EQ(FindIncludeLoop({{"a", {"b"}}, {"b", {"c"}}, {"c", {"b"}}}),
            (std::vector<std::string>{"b", "c", "b"}));
}

TEST(Layers, CoreFilesIncludeEachOtherInOneDirection) {
  const fs::path root = fs::path(QUORVIN_SOURCE_DIR);
  static const std::regex include(R"(^\s*#\s*include\s*"(core/[^"]+)\.h")");
  IncludeGraph graph;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "core")) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".h" && extension != ".cpp") continue;
    const std::string unit = fs::relative(entry.path(), root).replace_extension().generic_string();
    std::set<std::string>& includes = graph[unit];
    std::ifstream in(entry.path());
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
      if (std::regex_search(line, match, include)) includes.insert(match[1]);
    }
  }
  ASSERT_GT(graph.size(), 1u);
  const std::vector<std::string> loop = FindIncludeLoop(graph);
  std::string shown;
  for (const std::string& unit : loop) shown += (shown.empty() ? "" : " -> ") + unit;
  EXPECT_TRUE(loop.empty()) << "include loop: " << shown;
}

}  // namespace
}  // namespace quorvin
