// Saves that survive a kill: a write ended by SIGKILL at any moment leaves the
// old bytes or the new ones, never a mix, and the next successful write takes
// away what the killed one left, and only that.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "core/file_io.h"
#include "core/stale_temporaries.h"
#include "tests/core_support/scratch_folder.h"

namespace quorvin {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lines of one letter each, so a mix of the two versions shows at once.
std::string Version(char letter, size_t bytes) {
  std::string text;
  text.reserve(bytes);
  while (text.size() + 66 <= bytes) text += std::string(64, letter) + "\r\n";
  return text;
}

std::vector<std::string> Leftovers(const fs::path& folder, const std::string& target) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != target) names.push_back(name);
  }
  return names;
}

// A process id that no process has now: a child that has ended and been reaped.
pid_t GoneProcessId() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  int status = 0;
  waitpid(pid, &status, 0);
  return pid;
}

TEST(SaveKill, AKilledSaveLeavesTheOldOrTheNewBytesNeverAMix) {
  ScratchFolder scratch;
  const std::string target = (scratch.Path() / "districts.txt").string();
  const std::string versions[2] = {Version('a', 1 << 20), Version('b', 1 << 20)};
  ASSERT_TRUE(WriteFileAtomically(target, versions[0]).Ok);

  // How long one save takes here, so the kills fall before, during and after it.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(WriteFileAtomically(target, versions[1]).Ok);
  const auto took = std::chrono::steady_clock::now() - start;
  const long long spanUs = std::max<long long>(
      2000, std::chrono::duration_cast<std::chrono::microseconds>(took).count() * 3 / 2);

  std::mt19937 random(20261218);
  int runs = 0;
  int old = 0;
  int leftBehind = 0;
  // At least MinimumRuns kills, however slow the machine (the sanitizers, a
  // busy machine), then as many as 8 seconds allow.
  constexpr int MinimumRuns = 10;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  while (runs < 200 && (runs < MinimumRuns || std::chrono::steady_clock::now() < deadline)) {
    const int now = Slurp(target) == versions[1] ? 1 : 0;
    const std::string& next = versions[1 - now];
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      WriteFileAtomically(target, next);
      // Past the save: waits for the kill like an editor left open.
      for (;;) pause();
    }
    const long long waitUs = std::uniform_int_distribution<long long>(0, spanUs)(random);
    std::this_thread::sleep_for(std::chrono::microseconds(waitUs));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ++runs;
    const std::string after = Slurp(target);
    ASSERT_TRUE(after == versions[0] || after == versions[1])
        << "run " << runs << ": " << after.size() << " bytes, neither version";
    if (after == versions[now]) ++old;
    if (!Leftovers(scratch.Path(), "districts.txt").empty()) ++leftBehind;
  }
  std::printf("%d runs: %d kept the old bytes, %d left a temporary behind\n", runs, old,
              leftBehind);

  // The next successful save takes away every temporary the killed ones left.
  ASSERT_TRUE(WriteFileAtomically(target, versions[0]).Ok);
  EXPECT_EQ(Slurp(target), versions[0]);
  EXPECT_TRUE(Leftovers(scratch.Path(), "districts.txt").empty())
      << Leftovers(scratch.Path(), "districts.txt").front();
}

TEST(SaveKill, OnlyThisProgramsStaleTemporariesAreRemoved) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Path();
  const std::string base = "districts.txt";
  const std::string gone = std::to_string(GoneProcessId());
  const std::string alive = std::to_string(getppid());
  const std::string self = std::to_string(getpid());
  struct Case {
    std::string Name;
    bool Removed;
    int AgeSeconds = 0;
  };
  const std::vector<Case> cases = {
      {".districts.txt.~qv" + gone + ".Ab12Cd", true},
      {".districts.txt.~qv" + alive + ".Ab12Cd", false},            // still being written
      {".districts.txt.~qv" + alive + ".Zz99zZ", true, 2 * 86400},  // too old to be
      {".districts.txt.~qv" + self + ".Ab12Cd", false},             // this process's own
      {".districts.txt.~qv" + gone + ".Ab12C", false},              // not mkstemp's
      {".districts.txt.~qv" + gone + ".Ab12Cde", false},
      {".districts.txt.~qv" + gone + ".Ab-2Cd", false},
      {".districts.txt.~qv.Ab12Cd", false},  // no process id
      {".districts.txt.~qvx" + gone + ".Ab12Cd", false},
      {".other.txt.~qv" + gone + ".Ab12Cd", false},     // another file's
      {".districts.txt.Ab12Cd", false, 2 * 86400},      // another program's
      {"districts.txt.~qv" + gone + ".Ab12Cd", false},  // not hidden
      {".districts.txt.~qv" + gone + ".Ab12Cd.bak", false},
  };
  for (const Case& c : cases) {
    std::ofstream(folder / c.Name) << "x";
    if (c.AgeSeconds > 0) {
      fs::last_write_time(folder / c.Name,
                          fs::file_time_type::clock::now() - std::chrono::seconds(c.AgeSeconds));
    }
  }
  // Named like one, yet a link or a folder: left alone.
  const std::string link = ".districts.txt.~qv" + gone + ".Link01";
  const std::string sub = ".districts.txt.~qv" + gone + ".Fold01";
  fs::create_symlink(folder / "districts.txt", folder / link);
  fs::create_directory(folder / sub);

  EXPECT_EQ(RemoveStaleTemporaries(folder.string(), base), 2);
  for (const Case& c : cases) {
    EXPECT_EQ(fs::exists(folder / c.Name), !c.Removed) << c.Name;
  }
  EXPECT_TRUE(fs::is_symlink(folder / link));
  EXPECT_TRUE(fs::is_directory(folder / sub));
}

TEST(SaveKill, TheTemporaryOfAVeryLongNameStillFits) {
  ScratchFolder scratch;
  const std::string base(250, 'd');
  const std::string target = (scratch.Path() / base).string();
  ASSERT_TRUE(WriteFileAtomically(target, "one\r\n").Ok);
  ASSERT_TRUE(WriteFileAtomically(target, "two\r\n").Ok);
  EXPECT_EQ(Slurp(target), "two\r\n");
  // One left by a killed write of that name goes with the next write.
  const std::string stale = TemporaryTemplate(scratch.Path().string(), base);
  const std::string name = fs::path(stale).filename().string();
  ASSERT_LE(name.size(), 255u);
  const std::string pid = std::to_string(GoneProcessId());
  std::string staleName = name.substr(0, name.find(".~qv") + 4) + pid + ".Ab12Cd";
  ASSERT_LE(staleName.size(), 255u);
  std::ofstream(scratch.Path() / staleName) << "x";
  ASSERT_TRUE(WriteFileAtomically(target, "three\r\n").Ok);
  EXPECT_FALSE(fs::exists(scratch.Path() / staleName));
}

}  // namespace
}  // namespace quorvin
