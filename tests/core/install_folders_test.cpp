/*
 * Checks where the word list is looked for and which folder is proposed for the user's files, on
 * real folders in a scratch folder. The install layout is passed in as plain data, so one program
 * folder can be tried with its own layout or with a foreign one. A data folder is found in two
 * ways, by the relative path from the program's folder and by the configured path, and the tests
 * set these apart by making them agree or differ.
 */
#include "core/install_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/core_support/scratch_folder.h"

namespace quorvin {
namespace {

namespace fs = std::filesystem;

void Put(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// An install under <scratch>/prefix, and a build folder beside it.
class InstallFoldersTest : public ::testing::Test {
 protected:
  // The data folder is left out on purpose of the tests that need it missing; those that need it
  // create it. From bin_, "../share/quorvin" leads to data_, so configured_ names the same folder
  // both ways.
  void SetUp() override {
    prefix_ = scratch_.Path() / "prefix";
    bin_ = prefix_ / "bin";
    data_ = prefix_ / "share" / "quorvin";
    build_ = scratch_.Path() / "build" / "cli";
    fs::create_directories(bin_);
    fs::create_directories(build_);
    configured_ = {bin_.string(), data_.string(), "../share/quorvin"};
  }
  std::string ListIn(const fs::path& folder) const { return (folder / "qv_lower.txt").string(); }

  ScratchFolder scratch_;
  fs::path prefix_, bin_, data_, build_;
  InstallFolders configured_;
};

TEST_F(InstallFoldersTest, LooksBesideTheProgramThenInTheDataFolders) {
  const InstallFolders elsewhere{"/opt/q/bin", "/opt/q/share/quorvin", "../share/quorvin"};
  // The second entry is bin_ with "../share/quorvin" applied and tidied. It is listed although the
  // folder has not been created, so the list is worked out from the paths alone.
  EXPECT_EQ(WordListFolders(bin_.string(), elsewhere),
            (std::vector<std::string>{bin_.string(), data_.string(), "/opt/q/share/quorvin"}));
  // The configured data folder is the one beside the installed program: once.
  EXPECT_EQ(WordListFolders(bin_.string(), configured_),
            (std::vector<std::string>{bin_.string(), data_.string()}));
  // The root folder arrives as "".
  EXPECT_EQ(WordListFolders("", elsewhere).front(), "/");
}

TEST_F(InstallFoldersTest, FindsTheFirstReadableList) {
  const InstallFolders other{"/nowhere/bin", (scratch_.Path() / "other").string(),
                             "../share/quorvin"};
  struct Case {
    const char* name;
    std::vector<fs::path> lists;    // where a list is put
    std::vector<fs::path> folders;  // where a folder stands in a list's place
    fs::path programFolder;
    fs::path expected;
  };
  const fs::path otherData = scratch_.Path() / "other";
  // From bin_ the relative path finds data_, but from build_ it leads to "build/share/quorvin",
  // which does not exist, so the configured folder is used. A folder bearing the list's name is
  // passed over. With no list anywhere, the answer is still a path: the one beside the program.
  const std::vector<Case> cases = {
      {"beside the build's program", {build_, data_}, {}, build_, build_},
      {"beside the installed program first", {bin_, data_}, {}, bin_, bin_},
      {"installed data folder", {data_, otherData}, {}, bin_, data_},
      {"configured data folder", {otherData}, {}, build_, otherData},
      {"a folder in the list's place", {data_}, {bin_ / "qv_lower.txt"}, bin_, data_},
      {"none: the place beside the program", {}, {}, bin_, bin_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const fs::path& folder : c.lists) Put(folder / "qv_lower.txt", "on, upon\r\n");
    for (const fs::path& folder : c.folders) fs::create_directories(folder);
    EXPECT_EQ(FindWordList(c.programFolder.string(), other), ListIn(c.expected));
    // Each case takes its lists away again, or the next would find them first.
    for (const fs::path& folder : c.lists) fs::remove(folder / "qv_lower.txt");
    for (const fs::path& folder : c.folders) fs::remove(folder);
  }
  EXPECT_EQ(FindWordList("", other), "/qv_lower.txt");
}

TEST_F(InstallFoldersTest, TellsAnInstallsBinFromABuildFolder) {
  // Foreign paths, so a yes for bin_ can come only from the data folder found beside it. The same
  // call turns from no to yes once that folder exists.
  const InstallFolders other{"/opt/q/bin", "/opt/q/share/quorvin", "../share/quorvin"};
  EXPECT_FALSE(IsInstalledBinFolder(bin_.string(), other)) << "no data folder yet";
  fs::create_directories(data_);
  EXPECT_TRUE(IsInstalledBinFolder(bin_.string(), other));
  EXPECT_TRUE(IsInstalledBinFolder(bin_.string() + "/", other));
  EXPECT_FALSE(IsInstalledBinFolder(build_.string(), other));
  // The configured bin folder, however it is written, also without its data.
  fs::remove_all(data_);
  // "share/.." leads back to the prefix, so this is the configured bin folder written differently.
  // With the data folder removed, that match alone decides.
  EXPECT_TRUE(IsInstalledBinFolder((prefix_ / "share" / ".." / "bin").string(), configured_));
  EXPECT_FALSE(IsInstalledBinFolder(build_.string(), configured_));
}

TEST_F(InstallFoldersTest, ProposesTheHomeFolderForAnInstallOrAFolderThatCannotBeWritten) {
  // The home folder is not created: it is proposed without having to exist.
  const std::string home = (scratch_.Path() / "home").string();
  fs::create_directories(data_);
  EXPECT_EQ(ProposedUserFolder(build_.string(), home, configured_), build_.string());
  EXPECT_EQ(ProposedUserFolder(bin_.string(), home, configured_), home);
  EXPECT_EQ(ProposedUserFolder((scratch_.Path() / "gone").string(), home, configured_), home);
  EXPECT_EQ(ProposedUserFolder(bin_.string(), "", configured_), bin_.string())
      << "without a home folder the program's folder stays";
}

// Permission bits do not stop root, so as root the check runs in a child
// that has given up its rights.
TEST_F(InstallFoldersTest, ProposesTheHomeFolderWhenTheProgramsFolderIsReadOnly) {
  const fs::path locked = scratch_.Path() / "locked";
  fs::create_directories(locked);
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  const std::string home = (scratch_.Path() / "home").string();
  const auto check = [&] { return ProposedUserFolder(locked.string(), home, configured_) == home; };
  if (geteuid() != 0) {
    EXPECT_TRUE(check());
    return;
  }
  // The child's user must get through to the locked folder. If it were out of reach, home would be
  // proposed for that reason and the folder's own mode would go untested.
  ASSERT_EQ(chmod(scratch_.Path().c_str(), 0755), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    // The child reports through its status alone and skips the teardown, which would remove the
    // folder the parent still uses.
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot give up root's rights";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the read-only folder was proposed";
}

TEST(ConfiguredInstallFolders, AreTheBuildsOwn) {
  const InstallFolders& folders = ConfiguredInstallFolders();
  EXPECT_EQ(folders.BinFolder, QUORVIN_TEST_INSTALL_BINDIR);
  EXPECT_EQ(folders.DataFolder, QUORVIN_TEST_INSTALL_DATADIR);
  // Compared as text, so the install folders need not exist. As an example,
  // "/opt/q/bin/../share/quorvin" tidies to "/opt/q/share/quorvin".
  EXPECT_EQ(fs::path(folders.BinFolder + "/" + folders.DataFromBin).lexically_normal(),
            fs::path(folders.DataFolder).lexically_normal());
}

}  // namespace
}  // namespace quorvin
