// Core builds on the standard library alone, and the core and checker tests
// on test support that needs no Qt: both are checked here on the sources, as
// the include root is the whole repository and would let any header in.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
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

}  // namespace
}  // namespace quorvin
