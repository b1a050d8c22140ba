// The checker's thread count: --threads and QUORVIN_THREADS change how the
// work is shared, never the output; the CPUs it may run on bound how many
// threads it starts.

#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/checker_process.h"
#include "tests/core_support/district_file_generator.h"
#include "tests/core_support/scratch_folder.h"
#include "tests/core_support/test_files.h"

namespace quorvin {
namespace {

// Sets an environment variable for one test, and puts the old value back.
class WithEnvironment {
 public:
  WithEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~WithEnvironment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Runs with this process's affinity mask cut to its first cpus CPUs (the
// child started meanwhile inherits it, as under taskset), and puts the
// mask back.
class OnFirstCpus {
 public:
  explicit OnFirstCpus(int cpus) {
    CPU_ZERO(&old_);
    sched_getaffinity(0, sizeof old_, &old_);
    cpu_set_t fewer;
    CPU_ZERO(&fewer);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cpus; ++cpu) {
      if (CPU_ISSET(cpu, &old_)) {
        CPU_SET(cpu, &fewer);
        ++taken;
      }
    }
    available_ = CPU_COUNT(&fewer);
    sched_setaffinity(0, sizeof fewer, &fewer);
  }
  ~OnFirstCpus() { sched_setaffinity(0, sizeof old_, &old_); }
  int Available() const { return available_; }

 private:
  cpu_set_t old_;
  int available_ = 0;
};

class CheckerThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Large enough that every shared stage (the read, the scans, the
    // search for similar pairs) runs on several threads.
    generated_ = dir_ + "/generated.txt";
    ASSERT_TRUE(WriteWholeFile(generated_, GenerateDistrictFile(30000, 17)));
    std::string list;
    for (size_t k = 1; k < GeneratedLowercaseWords().size(); ++k) {
      list += GeneratedLowercaseWords()[k] + "\r\n";
    }
    words_ = dir_ + "/words.txt";
    ASSERT_TRUE(WriteWholeFile(words_, list));
  }

  ScratchFolder scratch_;
  std::string dir_ = scratch_.Path().string();
  std::string generated_;
  std::string words_;
  const std::string example_ = std::string(QUORVIN_EXAMPLES_DIR) + "/districts.txt";
  const std::string exampleWords_ = std::string(QUORVIN_EXAMPLES_DIR) + "/qv_lower.txt";
  const WithEnvironment noOverride_{"QUORVIN_THREADS", nullptr};
};

TEST_F(CheckerThreadsTest, OneThreadGivesTheSameBytesAsMany) {
  const std::vector<std::vector<std::string>> checks = {
      {"--words", exampleWords_, example_},
      {"--words", exampleWords_, "--similar", "--format", "json", example_},
      {"--words", words_, "--similar", generated_},
      {"--words", words_, "--format", "json", "--no-cross", generated_, example_},
  };
  for (const std::vector<std::string>& args : checks) {
    const CheckerRun usual = RunCheckerProcess(args, dir_);
    EXPECT_GT(usual.Out.size(), 1000u);
    for (const char* threads : {"1", "4"}) {
      std::vector<std::string> withCount = {"--threads", threads};
      withCount.insert(withCount.end(), args.begin(), args.end());
      const CheckerRun run = RunCheckerProcess(withCount, dir_);
      EXPECT_EQ(run.Status, usual.Status) << threads << " " << args.back();
      EXPECT_EQ(run.Err, usual.Err);
      EXPECT_TRUE(run.Out == usual.Out)
          << "--threads " << threads << " " << args[2] << " " << args.back() << " differs";
    }
  }
}

TEST_F(CheckerThreadsTest, ACountThatIsNoNumberIsAUsageError) {
  for (const char* bad : {"0", "-1", "abc", "", "2x", " 3", "257", "99999999999"}) {
    const CheckerRun run = RunCheckerProcess({"--threads", bad, example_}, dir_);
    EXPECT_EQ(run.Status, 2) << '"' << bad << '"';
    EXPECT_NE(run.Err.find("--threads needs a count from 1 to 256, not " + std::string(bad)),
              std::string::npos)
        << run.Err;
    EXPECT_EQ(run.Out, "");
  }
  const CheckerRun missing = RunCheckerProcess({example_, "--threads"}, dir_);
  EXPECT_EQ(missing.Status, 2);
  EXPECT_NE(missing.Err.find("--threads needs a count"), std::string::npos) << missing.Err;
}

// "quorvin-check: N threads at most, W workers started, T running"
struct ThreadReport {
  int AtMost = -1;
  int Started = -1;
  int Running = -1;
};

ThreadReport ReportIn(const std::string& err) {
  static const std::regex line(
      "quorvin-check: ([0-9]+) threads at most, ([0-9]+) workers started, ([0-9]+) running\n");
  std::smatch match;
  ThreadReport report;
  if (std::regex_search(err, match, line)) {
    report.AtMost = std::stoi(match[1]);
    report.Started = std::stoi(match[2]);
    report.Running = std::stoi(match[3]);
  }
  return report;
}

// The thread sanitizer keeps a thread of its own in the process.
#ifdef QUORVIN_THREAD_SANITIZER
constexpr int kSanitizerThreads = 1;
#else
constexpr int kSanitizerThreads = 0;
#endif

TEST_F(CheckerThreadsTest, TheCpusItMayUseBoundTheThreadsItStarts) {
  const WithEnvironment report("QUORVIN_REPORT_THREADS", "1");
  const CheckerRun usual = RunCheckerProcess({"--words", words_, "--similar", generated_}, dir_);
  for (const int cpus : {1, 2}) {
    const OnFirstCpus fewer(cpus);
    const CheckerRun run = RunCheckerProcess({"--words", words_, "--similar", generated_}, dir_);
    const ThreadReport threads = ReportIn(run.Err);
    EXPECT_EQ(threads.AtMost, fewer.Available()) << run.Err;
    EXPECT_LE(threads.Started, fewer.Available() - 1) << run.Err;
    EXPECT_GE(threads.Running, 1) << run.Err;
    EXPECT_LE(threads.Running, fewer.Available() + kSanitizerThreads) << run.Err;
    EXPECT_TRUE(run.Out == usual.Out) << cpus << " CPUs: the output differs";
  }
  // The environment's count, and --threads above it; one that is no count
  // is ignored.
  {
    const OnFirstCpus one(1);
    const WithEnvironment three("QUORVIN_THREADS", "3");
    EXPECT_EQ(ReportIn(RunCheckerProcess({"--words", exampleWords_, example_}, dir_).Err).AtMost,
              3);
    const CheckerRun two =
        RunCheckerProcess({"--threads", "2", "--words", exampleWords_, example_}, dir_);
    EXPECT_EQ(ReportIn(two.Err).AtMost, 2);
    EXPECT_LE(ReportIn(two.Err).Started, 1);
    const WithEnvironment bad("QUORVIN_THREADS", "many");
    const CheckerRun ignored = RunCheckerProcess({"--words", exampleWords_, example_}, dir_);
    EXPECT_EQ(ReportIn(ignored.Err).AtMost, 1) << ignored.Err;
    EXPECT_EQ(ignored.Status, 1);
  }
}

}  // namespace
}  // namespace quorvin
