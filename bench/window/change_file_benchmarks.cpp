// The change-file commands of the main window, offscreen: Process File of a
// 10,000-row change file, Apply All of it to a district of 1,000 variations,
// Clear, and a tick.

#include <benchmark/benchmark.h>

#include <QDialog>
#include <QFile>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTreeView>
#include <memory>
#include <string>
#include <vector>

#include "bench/change_file_generator.h"
#include "bench/window/window_bench_support.h"
#include "core/file_io.h"
#include "platform/platform.h"
#include "tests/core_support/district_file_generator.h"
#include "ui/main_window/change_list_model.h"
#include "ui/main_window/main_window.h"

namespace quorvin {
namespace {

constexpr int32_t kDistrictVariations = 1000;
constexpr int32_t kChangeRows = 10000;

// A generated file of 2,500 districts and Bigtown, of 1,000 variations, at its
// end; the change file proposes 10,000 rows for Bigtown.
struct ChangeWindow {
  BenchPlatform Services;
  std::unique_ptr<Form1> Window;
  QString DistrictPath;
  QString ChangePath;
  int32_t Big = 0;

  ChangeWindow() {
    const std::vector<std::string> variations =
        GenerateDistrictVariations(kDistrictVariations, kSeed);
    std::string bytes = GenerateDistrictFile(2500, kSeed);
    std::string big = "Bigtown+Bigshire+x+1837+3+9999+0+30+1a";
    for (const std::string& text : variations) big += "|" + text;
    bytes += big + "\r\n";
    DistrictPath = Services.FilePath("districts.txt");
    WriteBytes(DistrictPath, bytes);
    ChangePath = Services.FilePath("changes.html");
    WriteBytes(ChangePath, JoinLinesCrLf(GenerateChangeFileLines(kChangeRows, variations, kSeed)));

    Window = std::make_unique<Form1>(Services.platform());
    Window->Document().LowercaseWords = GeneratedLowercaseWords();
    Window->show();
    Services.OpenAnswer = ChangePath;
    Reopen();
  }

  // The file as read, Bigtown chosen: the state before a Process File.
  void Reopen() {
    Window->Document().FileChanged = false;
    Window->OpenFileAtStart(DistrictPath);
    const DistrictDocument& state = Window->Document();
    for (int32_t d = state.DistrictCount(); d >= 1 && Big == 0; --d) {
      if (state.District(d).Name == "Bigtown") Big = d;
    }
    Window->SelectDistrictRow(Big);
    Window->SelectDistrict();
  }
};

void BM_ProcessChangeFile(benchmark::State& state) {
  ChangeWindow open;
  Form1& w = *open.Window;
  for (auto _ : state) {
    w.State().EditMode = ModeDistrict;
    w.ProcessChangeFile();
  }
  state.counters["rows"] = w.ChangeFileRows().Count();
}

void BM_ApplyAll(benchmark::State& state) {
  ChangeWindow open;
  Form1& w = *open.Window;
  for (auto _ : state) {
    state.PauseTiming();
    open.Reopen();
    w.ProcessChangeFile();
    state.ResumeTiming();
    w.ApplyChangeRows(false, false);
  }
  const DistrictRecord& big = w.Document().District(open.Big);
  state.counters["added"] = big.VariationCount() - kDistrictVariations;
  state.counters["pairs"] = w.Document().DuplicatePairCount();
}

// Clear with 100 of the 10,000 rows ticked.
void BM_Clear(benchmark::State& state) {
  ChangeWindow open;
  Form1& w = *open.Window;
  w.ProcessChangeFile();
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kChangeRows; i += kChangeRows / 100) w.ChangeFileRows().SetTicked(i, true);
    state.ResumeTiming();
    w.cbClearSel_Click();
  }
}

// A click that ticks a valid row of the 10,000: the count of every tick and
// the change buttons.
void BM_TickRow(benchmark::State& state) {
  ChangeWindow open;
  Form1& w = *open.Window;
  w.ProcessChangeFile();
  int row = -1;
  for (int i = kChangeRows / 2; i < w.ChangeFileRows().Count() && row < 0; ++i) {
    if (w.ChangeFileRows().Tag(i) == 0) row = i;
  }
  for (auto _ : state) {
    state.PauseTiming();
    w.ChangeFileRows().SetTicked(row, false);
    state.ResumeTiming();
    w.LvChanges_ItemClick(row);
  }
}

BENCHMARK(BM_ProcessChangeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickRow)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvin
