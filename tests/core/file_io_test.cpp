#include "core/file_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include "tests/support/scratch_folder.h"

namespace quorvin {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

mode_t ModeOf(const fs::path& path) {
  struct stat info;
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

class FileIoTest : public ::testing::Test {
 protected:
  quorvin::ScratchFolder scratch_;
  fs::path dir_ = scratch_.Path();
};

TEST(SplitLinesTest, EveryLineEndAndTheLastLine) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"empty text", "", {}},
      {"no end", "a", {"a"}},
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"lf", "a\nb\n", {"a", "b"}},
      {"cr", "a\rb\r", {"a", "b"}},
      {"last line without end", "a\r\nb", {"a", "b"}},
      {"empty lines kept", "\r\n\n\r", {"", "", ""}},
      {"cr then crlf is two ends", "a\r\r\nb", {"a", "", "b"}},
      {"lf then cr is two ends", "a\n\rb", {"a", "", "b"}},
      {"other bytes untouched",
       std::string("\t\0|x \x85", 6) + "\r\n",
       {std::string("\t\0|x \x85", 6)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitLines(c.bytes), c.lines) << c.name;
  }
}

TEST(JoinLinesCrLfTest, EndsEveryLine) {
  EXPECT_EQ(JoinLinesCrLf({}), "");
  EXPECT_EQ(JoinLinesCrLf({"a", "", "b c"}), "a\r\n\r\nb c\r\n");
}

TEST_F(FileIoTest, ReadsEveryByteValue) {
  Put(dir_ / "all", AllBytes());
  const FileReadResult read = ReadFileBytes((dir_ / "all").string());
  ASSERT_TRUE(read.Ok) << read.Reason;
  EXPECT_EQ(read.Bytes, AllBytes());
}

TEST_F(FileIoTest, ReadFailureGivesTheReason) {
  const std::string missing = (dir_ / "missing.txt").string();
  const FileReadResult read = ReadFileBytes(missing);
  EXPECT_FALSE(read.Ok);
  EXPECT_EQ(read.Reason, "cannot open " + missing + ": No such file or directory");

  const FileReadResult folder = ReadFileBytes(dir_.string());
  EXPECT_FALSE(folder.Ok);
  EXPECT_NE(folder.Reason.find("Is a directory"), std::string::npos) << folder.Reason;
}

TEST_F(FileIoTest, CreatesANewFileWithTheUsualMode) {
  const mode_t mask = umask(022);
  const FileWriteResult written = WriteFileAtomically((dir_ / "new.txt").string(), AllBytes());
  umask(mask);
  ASSERT_TRUE(written.Ok) << written.Reason;
  EXPECT_EQ(Slurp(dir_ / "new.txt"), AllBytes());
  EXPECT_EQ(ModeOf(dir_ / "new.txt"), 0644u);
  EXPECT_EQ(Entries(dir_), std::set<std::string>{"new.txt"});
}

TEST_F(FileIoTest, ReplacesAFileAndKeepsItsPermissions) {
  const fs::path target = dir_ / "district.txt";
  Put(target, "old contents that are longer than the new\r\n");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);

  const FileWriteResult written = WriteFileAtomically(target.string(), "new\r\n");
  ASSERT_TRUE(written.Ok) << written.Reason;
  EXPECT_EQ(Slurp(target), "new\r\n");
  EXPECT_EQ(ModeOf(target), 0640u);
  EXPECT_EQ(Entries(dir_), std::set<std::string>{"district.txt"});

  ASSERT_TRUE(WriteFileAtomically(target.string(), "").Ok);
  EXPECT_EQ(Slurp(target), "");
}

TEST_F(FileIoTest, WritesThroughSymbolicLinks) {
  fs::create_directory(dir_ / "real");
  const fs::path target = dir_ / "real" / "district.txt";
  Put(target, "old\r\n");
  ASSERT_EQ(chmod(target.c_str(), 0600), 0);
  // A relative link in another folder, reached through a second link.
  fs::create_directory(dir_ / "links");
  fs::create_symlink("../real/district.txt", dir_ / "links" / "first");
  fs::create_symlink(dir_ / "links" / "first", dir_ / "second");

  const FileWriteResult written = WriteFileAtomically((dir_ / "second").string(), "new\r\n");
  ASSERT_TRUE(written.Ok) << written.Reason;
  EXPECT_TRUE(fs::is_symlink(dir_ / "second"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "links" / "first"));
  EXPECT_EQ(Slurp(target), "new\r\n");
  EXPECT_EQ(ModeOf(target), 0600u);
  EXPECT_EQ(Entries(dir_ / "real"), std::set<std::string>{"district.txt"});
  EXPECT_EQ(Entries(dir_ / "links"), std::set<std::string>{"first"});

  // A dangling link gets its target created.
  fs::create_symlink("made.txt", dir_ / "dangling");
  ASSERT_TRUE(WriteFileAtomically((dir_ / "dangling").string(), "made").Ok);
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling"));
  EXPECT_EQ(Slurp(dir_ / "made.txt"), "made");
}

TEST_F(FileIoTest, FailuresThatHoldForEveryUserLeaveTheFolderAsItWas) {
  fs::create_directory(dir_ / "folder");
  Put(dir_ / "keep.txt", "keep\r\n");
  fs::create_symlink("missing/x.txt", dir_ / "link");
  fs::create_symlink("loop", dir_ / "loop");
  struct Case {
    const char* name;
    fs::path path;
    const char* reasonPart;
  };
  const std::vector<Case> cases = {
      {"under a missing folder", dir_ / "missing" / "x.txt", "No such file or directory"},
      {"target is a folder", dir_ / "folder", "Is a directory"},
      {"link into a missing folder", dir_ / "link", "No such file or directory"},
      {"link loop", dir_ / "loop", "Too many levels of symbolic links"},
  };
  const std::set<std::string> before = Entries(dir_);
  for (const Case& c : cases) {
    const FileWriteResult written = WriteFileAtomically(c.path.string(), "new\r\n");
    EXPECT_FALSE(written.Ok) << c.name;
    EXPECT_NE(written.Reason.find(c.reasonPart), std::string::npos)
        << c.name << ": " << written.Reason;
    EXPECT_EQ(Entries(dir_), before) << c.name;
    EXPECT_TRUE(Entries(dir_ / "folder").empty()) << c.name;
  }
  EXPECT_EQ(Slurp(dir_ / "keep.txt"), "keep\r\n");
}

TEST_F(FileIoTest, AWriteThatFailsPartWayLeavesTheOldFileWhole) {
  const fs::path target = dir_ / "district.txt";
  const std::string old = "old contents\r\n";
  Put(target, old);

  // A file size limit makes the write fail after a few bytes, for root too.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 4;
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const FileWriteResult written = WriteFileAtomically(target.string(), std::string(100, 'x'));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);

  EXPECT_FALSE(written.Ok);
  EXPECT_NE(written.Reason.find("File too large"), std::string::npos) << written.Reason;
  EXPECT_NE(written.Reason.find(target.string()), std::string::npos) << written.Reason;
  EXPECT_EQ(Slurp(target), old);
  EXPECT_EQ(Entries(dir_), std::set<std::string>{"district.txt"});
}

// Permission bits do not stop root: run as root, the checks go to a child
// process that has given up its rights, so they are made on every machine.
enum class Unprivileged { RunHere, InChild, Done, CannotDrop };
Unprivileged RunUnprivileged(const fs::path& dir) {
  if (geteuid() != 0) return Unprivileged::RunHere;
  if (chmod(dir.c_str(), 0777) != 0) return Unprivileged::CannotDrop;
  const pid_t pid = fork();
  if (pid < 0) return Unprivileged::CannotDrop;
  if (pid == 0) {
    // The temporary folder may lie where an unprivileged user cannot reach.
    if (setgid(65534) != 0 || setuid(65534) != 0 || access(dir.c_str(), W_OK | X_OK) != 0) {
      _exit(3);
    }
    return Unprivileged::InChild;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 3) return Unprivileged::CannotDrop;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the unprivileged checks failed (status " << status << ")";
  return Unprivileged::Done;
}

TEST_F(FileIoTest, RefusesWhatTheUserMayNotWrite) {
  const Unprivileged how = RunUnprivileged(dir_);
  if (how == Unprivileged::CannotDrop) GTEST_SKIP() << "cannot run without root's rights";
  if (how == Unprivileged::Done) return;
  // A child ends here, with what it found, and never runs the teardown.
  struct EndChild {
    bool active;
    ~EndChild() {
      if (active) _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
  } endChild{how == Unprivileged::InChild};
  const fs::path locked = dir_ / "locked";
  fs::create_directory(locked);
  Put(locked / "district.txt", "old\r\n");
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  const FileWriteResult inLocked =
      WriteFileAtomically((locked / "district.txt").string(), "new\r\n");
  EXPECT_FALSE(inLocked.Ok);
  EXPECT_NE(inLocked.Reason.find("Permission denied"), std::string::npos) << inLocked.Reason;
  EXPECT_EQ(Slurp(locked / "district.txt"), "old\r\n");
  EXPECT_EQ(Entries(locked), std::set<std::string>{"district.txt"});

  // A read-only file in a writable folder is not replaced either.
  const fs::path readOnly = dir_ / "read_only.txt";
  Put(readOnly, "old\r\n");
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  const FileWriteResult onReadOnly = WriteFileAtomically(readOnly.string(), "new\r\n");
  EXPECT_FALSE(onReadOnly.Ok);
  EXPECT_NE(onReadOnly.Reason.find("Permission denied"), std::string::npos) << onReadOnly.Reason;
  EXPECT_EQ(Slurp(readOnly), "old\r\n");
  EXPECT_EQ(ModeOf(readOnly), 0444u);
}

}  // namespace
}  // namespace quorvin
