// The main window on generated files of 2,500, 25,000 and 250,000 districts,
// offscreen: Open (read and fill the district list), a click on a district of
// 1,000 variations, a click on one of its variations, the complete check.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <map>
#include <memory>
#include <string>

#include "bench/window/window_bench_support.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/variation_list_model.h"

namespace quorvin {
namespace {

void BM_Open(benchmark::State& state) {
  const int32_t districts = static_cast<int32_t>(state.range(0));
  // Generates the file and caches its path before timing starts, so the same call inside the loop
  // is only a map lookup.
  FileOf(districts);
  BenchPlatform services;
  Form1 window(services.platform());
  window.Document().LowercaseWords = GeneratedLowercaseWords();
  window.show();
  for (auto _ : state) {
    window.OpenFileAtStart(FileOf(districts).Path);
    benchmark::DoNotOptimize(window.Document().DistrictCount());
  }
  state.counters["districts"] = window.Document().DistrictCount();
}

void BM_ClickDistrict(benchmark::State& state) {
  OpenWindow open(static_cast<int32_t>(state.range(0)));
  Form1& w = *open.Window;
  // The window and file are set up once, outside the timing; each pass selects the same district
  // again, with no other shown in between.
  for (auto _ : state) {
    w.SelectDistrictRow(open.Big);
    w.SelectDistrict();
  }
  state.counters["rows"] = w.VariationRows().Count();
}

void BM_ClickVariation(benchmark::State& state) {
  OpenWindow open(static_cast<int32_t>(state.range(0)));
  Form1& w = *open.Window;
  w.SelectDistrictRow(open.Big);
  w.SelectDistrict();
  // Row 500 of 1,000, the middle of the list.
  const int row = kBigDistrictVariations / 2;
  QTreeView& list = Ctl<QTreeView>(w, "lvVariations");
  for (auto _ : state) {
    // Puts the mode back before each click, so every pass starts alike whatever the last click
    // left.
    w.State().EditMode = ModeDistrict;
    // Cleared first because Select adds to the selection; the click must find exactly one row
    // selected.
    list.clearSelection();
    list.selectionModel()->select(w.VariationRows().index(row), QItemSelectionModel::Select);
    w.SelectVariations(row);
  }
}

void BM_CompleteCheck(benchmark::State& state) {
  OpenWindow open(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) open.Window->CompleteVariationCheck();
}

// Sizes runs each benchmark at 2,500, 25,000 and 250,000 districts, read back through range(0).
BENCHMARK(BM_Open)->Apply(Sizes);
BENCHMARK(BM_ClickDistrict)->Apply(Sizes);
BENCHMARK(BM_ClickVariation)->Apply(Sizes);
BENCHMARK(BM_CompleteCheck)->Apply(Sizes);

}  // namespace
}  // namespace quorvin

int main(int argc, char** argv) {
  // Must come before QApplication, which loads the platform plugin when constructed; a value
  // already in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Removes the flags it recognises from argv, so whatever is left counts as unrecognised and ends
  // the run with 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
