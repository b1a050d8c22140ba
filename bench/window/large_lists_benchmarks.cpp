// The variation list and the change list at their largest, offscreen: a
// district of 100,000 variations (a click that fills its list, Ctrl+A and
// "Add !" on every row, Undo of one of those items) and a change file of
// 100,000 rows (Process File, a tick).

#include <benchmark/benchmark.h>

#include <QKeyEvent>
#include <QPushButton>
#include <QTreeView>
#include <QtTest/QTest>
#include <memory>
#include <string>
#include <vector>

#include "bench/change_file_generator.h"
#include "bench/window/window_bench_support.h"
#include "core/duplicates.h"
#include "core/file_io.h"
#include "tests/core_support/district_file_generator.h"
#include "ui/main_window/change_list_model.h"
#include "ui/main_window/district_list_model.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/variation_list_model.h"

namespace quorvin {
namespace {

constexpr int32_t kLargeDistrict = 100000;
constexpr int32_t kLargeChangeFile = 100000;

// A file of 2,500 districts and Bigtown, of 100,000 variations, at its end;
// a change file of 100,000 rows proposed for it.
struct LargeLists {
  BenchPlatform Services;
  std::unique_ptr<Form1> Window;
  QString DistrictPath;
  int32_t Big = 0;

  LargeLists() {
    const std::vector<std::string> variations = GenerateDistrictVariations(kLargeDistrict, kSeed);
    std::string bytes = GenerateDistrictFile(2500, kSeed);
    std::string big = "Bigtown+Bigshire+x+1837+3+9999+0+30+1a";
    for (const std::string& text : variations) big += "|" + text;
    bytes += big + "\r\n";
    DistrictPath = Services.FilePath("large.txt");
    WriteBytes(DistrictPath, bytes);
    const QString changes = Services.FilePath("large_changes.html");
    WriteBytes(changes,
               JoinLinesCrLf(GenerateChangeFileLines(kLargeChangeFile, variations, kSeed)));
    Services.OpenAnswer = changes;

    Window = std::make_unique<Form1>(Services.platform());
    Window->Document().LowercaseWords = GeneratedLowercaseWords();
    Window->show();
    Reopen();
  }
  Form1& W() { return *Window; }

  // The file as read, nothing chosen.
  void Reopen() {
    W().Document().FileChanged = false;
    W().OpenFileAtStart(DistrictPath);
    const DistrictDocument& document = W().Document();
    for (int32_t d = document.DistrictCount(); d >= 1 && Big == 0; --d)
      if (document.District(d).Name == "Bigtown") Big = d;
  }
  void ShowBig() {
    W().SelectDistrictRow(Big);
    W().SelectDistrict();
  }
  // A click on the first variation, as the user makes before Ctrl+A.
  void ClickFirstVariation() {
    QTreeView& list = Ctl<QTreeView>(W(), "lvVariations");
    const QRect first = list.visualRect(W().VariationRows().index(0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      QPoint(first.left() + 8, first.center().y()));
  }
  // Ctrl+A in the variation list and a click on "Add !".
  void AddShriekToAll() {
    QTest::keyClick(&Ctl<QTreeView>(W(), "lvVariations"), Qt::Key_A, Qt::ControlModifier);
    Ctl<QPushButton>(W(), "cbShriek").click();
  }
};

// A click on the district from another one: its list filled, coloured,
// sorted and counted.
void BM_ClickLargeDistrict(benchmark::State& state) {
  LargeLists open;
  for (auto _ : state) {
    state.PauseTiming();
    open.W().SelectDistrictRow(open.W().DistrictRows().Tag(0));
    open.W().SelectDistrict();
    state.ResumeTiming();
    open.ShowBig();
  }
  state.counters["rows"] = open.W().VariationRows().Count();
}

// What an Undo there is made of: the district's duplicate scan, and the
// fill of its list.
void BM_RescanLargeDistrict(benchmark::State& state, bool sorted) {
  LargeLists open;
  open.ShowBig();
  DistrictDocument& document = open.W().Document();
  for (auto _ : state) {
    // Another district scanned between sorts this one again.
    if (sorted) ScanDistrictDuplicates(document, open.W().DistrictRows().Tag(0), false);
    ScanDistrictDuplicates(document, open.Big, false);
  }
  state.counters["pairs"] = document.DuplicatePairCount();
}
void BM_FillLargeList(benchmark::State& state) {
  LargeLists open;
  open.ShowBig();
  for (auto _ : state) open.W().FillVariationList(open.Big);
}

// Ctrl+A, then "Add !" on every row.
void BM_SelectAllAndAddShriek(benchmark::State& state) {
  LargeLists open;
  for (auto _ : state) {
    state.PauseTiming();
    open.Reopen();
    open.ShowBig();
    open.ClickFirstVariation();
    state.ResumeTiming();
    open.AddShriekToAll();
  }
  state.counters["rows"] = open.W().VariationRows().Count();
  state.counters["undo items"] = open.W().Document().Undo.Current().Count();
}

// Undo of one item of that "Add !": its district rescanned, its list filled.
void BM_UndoOneOfManyToggles(benchmark::State& state) {
  LargeLists open;
  open.ShowBig();
  open.ClickFirstVariation();
  open.AddShriekToAll();
  for (auto _ : state) open.W().UndoLastEdit();
  state.counters["items left"] = open.W().Document().Undo.Current().Count();
}

// Process File of 100,000 rows: read, validated and listed.
void BM_ProcessLargeChangeFile(benchmark::State& state) {
  LargeLists open;
  open.ShowBig();
  for (auto _ : state) {
    open.W().State().EditMode = ModeDistrict;
    open.W().ProcessChangeFile();
  }
  state.counters["rows"] = open.W().ChangeFileRows().Count();
}

// A click that ticks one valid row of the 100,000, with 100 ticked already.
void BM_TickInALargeChangeList(benchmark::State& state) {
  LargeLists open;
  open.ShowBig();
  open.W().ProcessChangeFile();
  ChangeListModel& rows = open.W().ChangeFileRows();
  std::vector<int> valid;
  for (int i = 0; i < rows.Count(); ++i)
    if (rows.Tag(i) == 0) valid.push_back(i);
  for (size_t k = 0; k < 100; ++k) rows.SetTicked(valid[k * valid.size() / 100], true);
  const int row = valid[valid.size() / 2 + 1];
  for (auto _ : state) {
    state.PauseTiming();
    rows.SetTicked(row, false);
    state.ResumeTiming();
    open.W().LvChanges_ItemClick(row);
  }
  state.counters["ticked"] = open.W().State().TickedChangeCount;
}

BENCHMARK(BM_ClickLargeDistrict)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RescanLargeDistrict, Sorted, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RescanLargeDistrict, SameKeys, false)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillLargeList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllAndAddShriek)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UndoOneOfManyToggles)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_ProcessLargeChangeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickInALargeChangeList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvin
