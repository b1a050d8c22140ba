// Opens one file in the main window, offscreen, as a user would: Open File,
// every dialog answered at once (messages OK, repairs Remove, the results
// window closed), then a click on the first district and the window drawn.
// Prints two figures in KiB: the window's own base (its peak once shown,
// before the file) and its peak at the end. Run by the window benchmarks as
// a child, so that the peak is this file's alone:
//   quorvin-window-peak FILE

#include <QApplication>
#include <QPushButton>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/window/window_bench_support.h"
#include "ui/main_window/main_window.h"

namespace {

// The process's peak resident size so far, in KiB.
long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorvin-window-peak FILE\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  quorvin::BenchPlatform services;
  quorvin::Form1 window(services.platform());
  window.show();
  (void)window.grab();
  const long base = PeakKilobytes();

  services.OpenAnswer = QString::fromLocal8Bit(argv[1]);
  auto* open = window.findChild<QPushButton*>(QStringLiteral("cbOpen"));
  if (open == nullptr || !open->isEnabled()) return 3;
  open->click();
  const quorvin::DistrictDocument& state = window.Document();
  for (int32_t N = 1; N <= state.DistrictCount(); ++N) {
    if (state.District(N).IsRetainedLine) continue;
    window.SelectDistrictRow(N);
    window.SelectDistrict();
    break;
  }
  (void)window.grab();
  std::printf("%ld %ld %d\n", base, PeakKilobytes(), static_cast<int>(state.DistrictCount()));
  return 0;
}
