// Peak memory and time of quorvin-check on the hostile files, each in a child
// process of its own so that its peak is its own:
//   ./test.sh --bench --benchmark_filter=Hostile
// PeakMB is the child's largest resident size; PerFileByte divides it by the
// file's size (files under 1 MB are too small for the figure to mean much),
// and AboveBase divides what it holds beyond the checker's own base (its peak
// on an empty file, BaseMB) by the file's size; Within8x is 0 for a file
// that makes it more than 8.
// The checker is found beside this program's build folder, or at $QUORVIN_CHECK.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/core_support/hostile_files.h"

namespace quorvin {
namespace {

std::string CheckerPath() {
  if (const char* given = std::getenv("QUORVIN_CHECK")) return given;
  std::string self(PATH_MAX, '\0');
  const ssize_t length = readlink("/proc/self/exe", self.data(), self.size());
  if (length <= 0) return "quorvin-check";
  self.resize(static_cast<size_t>(length));
  // build/bench/quorvin-bench -> build/cli/quorvin-check
  const std::string bench = self.substr(0, self.rfind('/'));
  return bench.substr(0, bench.rfind('/')) + "/cli/quorvin-check";
}

// Runs the checker on path with its output thrown away; the child's peak
// resident size in kilobytes, or -1 when it did not end normally.
long PeakKilobytes(const std::string& checker, const std::string& path, int& status) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execl(checker.c_str(), checker.c_str(), "--words", "/dev/null", path.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int wstatus = 0;
  struct rusage usage {};
  if (pid < 0 || wait4(pid, &wstatus, 0, &usage) != pid || !WIFEXITED(wstatus)) return -1;
  status = WEXITSTATUS(wstatus);
  return usage.ru_maxrss;
}

// The checker's peak on an empty file: what it holds whatever it reads.
long BaseKilobytes(const std::string& checker) {
  static const long base = [&checker] {
    const std::string path = "/tmp/quorvin_hostile_base_" + std::to_string(getpid()) + ".txt";
    { std::ofstream out(path, std::ios::binary); }
    int status = -1;
    const long peak = PeakKilobytes(checker, path, status);
    unlink(path.c_str());
    return peak;
  }();
  return base;
}

void BM_HostileFileChecked(benchmark::State& state, size_t index) {
  std::string folder = "/tmp/quorvin_hostile_XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("cannot make a scratch folder");
    return;
  }
  const std::string path = folder + "/hostile.txt";
  size_t size = 0;
  {
    // Made afresh and dropped before the child starts: a child's peak counts
    // what its parent held when it was forked.
    const std::vector<HostileFile> files = HostileFiles();
    std::ofstream out(path, std::ios::binary);
    out << files[index].Bytes;
    size = files[index].Bytes.size();
  }
  malloc_trim(0);
  const std::string checker = CheckerPath();
  long peak = 0;
  int status = -1;
  for (auto _ : state) {
    peak = PeakKilobytes(checker, path, status);
    if (peak < 0 || status > 1) {
      state.SkipWithError("the checker did not end with a result");
      break;
    }
  }
  unlink(path.c_str());
  rmdir(folder.c_str());
  const double fileMB = static_cast<double>(size) / 1e6;
  const double peakMB = static_cast<double>(peak) * 1024 / 1e6;
  const double baseMB = static_cast<double>(BaseKilobytes(checker)) * 1024 / 1e6;
  state.counters["FileMB"] = fileMB;
  state.counters["PeakMB"] = peakMB;
  state.counters["BaseMB"] = baseMB;
  if (size >= 1'000'000) {
    const double aboveBase = (peakMB - baseMB) / fileMB;
    state.counters["PerFileByte"] = peakMB / fileMB;
    state.counters["AboveBase"] = aboveBase;
    state.counters["Within8x"] = aboveBase <= 8 ? 1 : 0;
  }
}

const bool registered = [] {
  const std::vector<HostileFile> files = HostileFiles();
  for (size_t i = 0; i < files.size(); ++i) {
    benchmark::RegisterBenchmark((std::string("BM_HostileFileChecked/") + files[i].Name).c_str(),
                                 BM_HostileFileChecked, i)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace quorvin
