// The checker on files made to hurt it: each gives a clear outcome, in time,
// with no crash; what cannot be read is named with the reason.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/core_support/child_process.h"
#include "tests/core_support/hostile_files.h"
#include "tests/core_support/scratch_folder.h"

namespace quorvin {
namespace {

// Reads in binary mode, so carriage returns arrive as they are on disk. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Replaces what the file held. The stream closes on return, so the bytes are out before a checker
// started afterwards opens the file.
void WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Gives the last line without its newline. For "a\nbc\n", end is 4, the newline before the line is
// at 1, and two characters from 2 give "bc". With a single line, start is npos: the text is taken
// from 0, and the unsigned sum end - npos - 1 wraps round to end, the whole length.
std::string LastLine(const std::string& text) {
  const size_t end = text.size() > 0 && text.back() == '\n' ? text.size() - 1 : text.size();
  const size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
  return text.substr(start == std::string::npos || end == 0 ? 0 : start + 1, end - start - 1);
}

// What Check imposes on the child alone, so that the test program keeps its own rights and room.
// The defaults impose nothing.
struct Limits {
  size_t AddressSpaceExtra = 0;  // 0: none
  rlim_t FileSize = RLIM_INFINITY;
  bool Unprivileged = false;
};

struct CheckerRun {
  ChildOutcome Outcome;
  std::string Out;  // only the last line: some outputs are long
  std::string Err;
};

class HostileFilesTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (scratch_.Path() / name).string(); }

  // Runs the checker in a child with the limits, ended if it runs too long.
  CheckerRun Check(const std::vector<std::string>& args, const Limits& limits = {}) const {
    // Each call truncates and reuses the same two output files, so a run's output has to be taken
    // into its CheckerRun before the next call.
    const std::string outPath = Path(".stdout");
    const std::string errPath = Path(".stderr");
    // Setup failures return 90 to 94, apart from the 0, 1 and 2 that the tests expect of the
    // checker, so a broken setup cannot pass for a checker's answer.
    const ChildOutcome outcome = RunInChild(
        [&] {
          // Opened before any limit or loss of rights applies; descriptors 1 and 2 then stay open
          // across execv.
          const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
          const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
          if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) return 90;
          if (limits.FileSize != RLIM_INFINITY && !LimitFileSize(limits.FileSize)) return 91;
          if (limits.Unprivileged && !DropRootRights()) return 92;
          std::vector<std::string> argStrings = {QUORVIN_CHECK_PATH};
          argStrings.insert(argStrings.end(), args.begin(), args.end());
          // The pointers lead into argStrings, which must not grow once they are taken; execv
          // needs the null pointer at the end.
          std::vector<char*> argv;
          for (std::string& arg : argStrings) argv.push_back(arg.data());
          argv.push_back(nullptr);
          // Last, as the limit counts the test program's own memory.
          if (limits.AddressSpaceExtra > 0 && !LimitAddressSpace(limits.AddressSpaceExtra)) {
            return 93;
          }
          // Returns only when the program could not be started, so 94 means just that.
          execv(QUORVIN_CHECK_PATH, argv.data());
          return 94;
        },
        kDeadlineSeconds);
    CheckerRun run{outcome, LastLine(ReadWhole(outPath)), ReadWhole(errPath)};
    return run;
  }

  // Long enough for the largest file under the sanitizers on a slow machine;
  // a hang ends here instead of holding the suite.
  static constexpr unsigned kDeadlineSeconds = 240;

  // The framework makes a new fixture object for each test, so tests do not see each other's
  // files, while the runs inside one test share the folder.
  ScratchFolder scratch_;
};

TEST_F(HostileFilesTest, EachFileGivesAClearOutcome) {
  struct Outcome {
    int status;
    std::string lastLine;  // after "FILE: "
  };
  const std::string none =
      "0 districts, 0 variations, 0 errors, 0 warnings, 0 duplicate pairs across the file";
  const std::string oneRetained =
      "0 districts, 0 variations, 1 errors, 0 warnings, 0 duplicate pairs across the file";
  // The status is 1 exactly in the rows that count errors. Warnings alone leave it 0, as the row
  // of 5,000,000 empty variations with its one warning shows.
  const std::map<std::string, Outcome> expected = {
      {"empty", {0, none}},
      {"only comments", {0, none}},
      {"one line of 50 MB", {1, oneRetained}},
      {"2,000,000 blank lines", {0, none}},
      {"5,000,000 empty variations",
       {0, "1 districts, 0 variations, 0 errors, 1 warnings, 0 duplicate pairs across the file"}},
      {"every byte value in names and variations",
       {1,
        "1 districts, 252 variations, 31 errors, 195 warnings, 60 duplicate pairs across the "
        "file"}},
      {"100,000 fields", {1, oneRetained}},
      {"a variation of 1,000,000 \"!%\"",
       {1, "1 districts, 1 variations, 1 errors, 0 warnings, 0 duplicate pairs across the file"}},
      {"random binary",
       {1,
        "0 districts, 0 variations, 7677 errors, 39 warnings, 0 duplicate pairs across the "
        "file"}},
  };
  const std::string words = Path("words.txt");
  WriteWhole(words, "of\r\n");
  for (const HostileFile& file : HostileFiles()) {
    const std::string path = Path("hostile.txt");
    WriteWhole(path, file.Bytes);
    const CheckerRun run = Check({"--words", words, path});
    // Stops at a generated file that has no row here, before at() would throw on the missing name.
    ASSERT_TRUE(expected.count(file.Name)) << file.Name;
    const Outcome& want = expected.at(file.Name);
    // Separates a checker that ended by itself from one that crashed or was stopped at the
    // deadline.
    EXPECT_TRUE(run.Outcome.Exited) << file.Name << ": " << run.Outcome.Describe();
    EXPECT_EQ(run.Outcome.ExitCode, want.status) << file.Name;
    EXPECT_EQ(run.Out, path + ": " + want.lastLine) << file.Name;
    EXPECT_EQ(run.Err, "") << file.Name;
  }
}

TEST_F(HostileFilesTest, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  const std::string pipe = Path("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string locked = Path("locked.txt");
  WriteWhole(locked, std::string(HostileFields) + "\r\n");
  // Done after the write, since mode 0 would keep an ordinary user from writing the file too.
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  // The unprivileged child must reach its own output files.
  ASSERT_EQ(chmod(scratch_.Path().c_str(), 0777), 0);
  struct Case {
    const char* name;
    std::string path;
    std::string reason;
    // Root reads a file whatever its mode, so the permission case means something only in a child
    // without root's rights.
    bool unprivileged;
  };
  const std::string folder = scratch_.Path().string();
  // A folder can be opened and fails only when read, hence "cannot read"; the locked file already
  // fails at the open. The pipe and the device have to be recognised by their type, as opening the
  // one would wait for a writer and reading the other never ends.
  const std::vector<Case> cases = {
      {"folder", folder, "cannot read " + folder + ": Is a directory", false},
      {"named pipe without a writer", pipe,
       "cannot read " + pipe + ": it is a named pipe, not a regular file", false},
      {"endless device", "/dev/zero",
       "cannot read /dev/zero: it is a character device, not a regular file", false},
      {"unreadable file", locked, "cannot open " + locked + ": Permission denied", true},
  };
  for (const Case& c : cases) {
    Limits limits;
    limits.Unprivileged = c.unprivileged;
    const CheckerRun run = Check({"--no-cross", c.path}, limits);
    // Looked at first, because 92 comes from the child's setup and the checks below would blame
    // the checker for it. The other cases still run.
    if (run.Outcome.ExitCode == 92) {
      ADD_FAILURE() << c.name << ": cannot give up root's rights here";
      continue;
    }
    EXPECT_TRUE(run.Outcome.Exited) << c.name << ": " << run.Outcome.Describe();
    EXPECT_EQ(run.Outcome.ExitCode, 2) << c.name;
    EXPECT_EQ(run.Err, "quorvin-check: " + c.reason + "\n") << c.name;
    EXPECT_EQ(run.Out, "") << c.name;
  }
}

TEST_F(HostileFilesTest, RunningOutOfMemoryIsAReasonAndStatusTwo) {
  if (NoAddressSpaceLimits) GTEST_SKIP() << "no address-space limit under the sanitizers";
  // Too large to hold at all, and small enough to hold but not to read into
  // records: a district of 20,000,000 variations of one letter.
  const std::string sparse = Path("sparse.txt");
  WriteWhole(sparse, "");
  // Lengthens the empty file to 536,870,912 bytes without writing them, four times the extra room
  // given below.
  ASSERT_EQ(truncate(sparse.c_str(), 512 << 20), 0);
  std::string letters = HostileFields;
  // Two bytes for each of the 20,000,000 variations, plus 100 for the fields, so the string is not
  // moved and copied as it grows.
  letters.reserve(40'000'100);
  for (int i = 0; i < 20'000'000; ++i) letters += "|a";
  const std::string many = Path("many.txt");
  WriteWhole(many, letters + "\r\n");
  for (const std::string& path : {sparse, many}) {
    Limits limits;
    // This comes on top of what the test program holds, and letters, some 40 MB, is still alive in
    // both runs. Changing what the test keeps in memory shifts the limit.
    limits.AddressSpaceExtra = 128 << 20;
    const CheckerRun run = Check({"--no-cross", path}, limits);
    EXPECT_TRUE(run.Outcome.Exited) << path << ": " << run.Outcome.Describe();
    EXPECT_EQ(run.Outcome.ExitCode, 2) << path;
    EXPECT_EQ(run.Err, "quorvin-check: cannot read " + path + ": not enough memory to hold it\n")
        << path;
  }
}

TEST_F(HostileFilesTest, AFileSizeLimitFailsTheRewriteWithAReason) {
  const std::string in = Path("in.txt");
  std::string lines;
  // The variations and line end alone are 18 bytes a line, so 100 lines pass 1,800 bytes and
  // cannot fit under the limit of 1,000.
  for (int i = 0; i < 100; ++i) lines += std::string(HostileFields) + "|Hostile|Hostyle\r\n";
  WriteWhole(in, lines);
  const std::string out = Path("out.txt");
  WriteWhole(out, "old\r\n");
  Limits limits;
  // Room for the message on standard error, which the limit holds to as well.
  limits.FileSize = 1000;
  const CheckerRun run = Check({"--rewrite", in, out}, limits);
  // Writing past the limit raises a signal that by default ends the process, so a normal exit
  // shows that the checker got the failed write back as an error.
  EXPECT_TRUE(run.Outcome.Exited) << run.Outcome.Describe();
  EXPECT_EQ(run.Outcome.ExitCode, 2);
  EXPECT_EQ(run.Err, "quorvin-check: cannot write " + out + ": File too large\n");
  // A rewrite that fails must leave the earlier output whole, neither emptied nor half replaced.
  EXPECT_EQ(ReadWhole(out), "old\r\n");
  // Nor may it leave a partly written file under another name; .stdout and .stderr are Check's
  // own.
  for (const auto& entry : std::filesystem::directory_iterator(scratch_.Path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "in.txt" || name == "out.txt" || name == ".stdout" || name == ".stderr")
        << "left behind: " << name;
  }
}

}  // namespace
}  // namespace quorvin
