// Peak memory of the main window on the hostile files: each opened by
// quorvin-window-peak in a child of its own, as a user opens it (see there):
//   quorvin-window-bench --benchmark_filter=HostileFileInWindow
// BaseMB is the window's own peak before the file, PeakMB its peak after the
// open, the click on the first district and the drawing; AboveBase divides
// the difference by the file's size (files of 1 MB and more); Within8x is 0
// where that is more than 8.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/core_support/hostile_files.h"

namespace quorvin {
namespace {

std::string PeakDriverPath() {
  std::string self(PATH_MAX, '\0');
  const ssize_t length = readlink("/proc/self/exe", self.data(), self.size());
  if (length <= 0) return "quorvin-window-peak";
  self.resize(static_cast<size_t>(length));
  return self.substr(0, self.rfind('/')) + "/quorvin-window-peak";
}

struct WindowPeak {
  long BaseKiB = -1;
  long PeakKiB = -1;
};

WindowPeak RunDriver(const std::string& file, const std::string& outPath) {
  const std::string driver = PeakDriverPath();
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = open("/dev/null", O_WRONLY);
    if (out < 0 || null < 0 || dup2(out, 1) < 0 || dup2(null, 2) < 0) _exit(126);
    execl(driver.c_str(), driver.c_str(), file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  WindowPeak peak;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return peak;
  }
  std::ifstream in(outPath);
  in >> peak.BaseKiB >> peak.PeakKiB;
  return peak;
}

void BM_HostileFileInWindow(benchmark::State& state, size_t index) {
  std::string folder = "/tmp/quorvin_hostile_window_XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("cannot make a scratch folder");
    return;
  }
  const std::string path = folder + "/hostile.txt";
  const std::string outPath = folder + "/peak.txt";
  size_t size = 0;
  {
    const std::vector<HostileFile> files = HostileFiles();
    std::ofstream out(path, std::ios::binary);
    out << files[index].Bytes;
    size = files[index].Bytes.size();
  }
  WindowPeak peak;
  for (auto _ : state) {
    peak = RunDriver(path, outPath);
    if (peak.PeakKiB < 0) {
      state.SkipWithError("the window did not open the file");
      break;
    }
  }
  unlink(path.c_str());
  unlink(outPath.c_str());
  rmdir(folder.c_str());
  if (peak.PeakKiB < 0) return;
  const double fileMB = static_cast<double>(size) / 1e6;
  const double baseMB = static_cast<double>(peak.BaseKiB) * 1024 / 1e6;
  const double peakMB = static_cast<double>(peak.PeakKiB) * 1024 / 1e6;
  state.counters["FileMB"] = fileMB;
  state.counters["BaseMB"] = baseMB;
  state.counters["PeakMB"] = peakMB;
  if (size >= 1'000'000) {
    const double aboveBase = (peakMB - baseMB) / fileMB;
    state.counters["AboveBase"] = aboveBase;
    state.counters["Within8x"] = aboveBase <= 8 ? 1 : 0;
  }
}

const bool registered = [] {
  const std::vector<HostileFile> files = HostileFiles();
  for (size_t i = 0; i < files.size(); ++i) {
    benchmark::RegisterBenchmark((std::string("BM_HostileFileInWindow/") + files[i].Name).c_str(),
                                 BM_HostileFileInWindow, i)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace quorvin
