// The editing commands on a district of 1,000 variations in generated files of
// 2,500 to 250,000 districts, offscreen: a keystroke while adding, Ok of an
// add, Delete of 100 rows, a marker toggle on 100 rows, and Undo of each kind.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include "bench/window/window_bench_support.h"
#include "ui/main_window/district_list_model.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/variation_list_model.h"

namespace quorvin {
namespace {

constexpr int kSelectedRows = 100;

// The window with the big district shown.
struct BigDistrict : OpenWindow {
  explicit BigDistrict(int32_t districts) : OpenWindow(districts) {
    Window->SelectDistrictRow(Big);
    Window->SelectDistrict();
  }
  Form1& W() { return *Window; }
  // Selects rows first, first + step, ... as Ctrl+clicks would, and runs the
  // list's click for the last.
  void SelectRows(int first, int count, int step = 1) {
    QTreeView& list = Ctl<QTreeView>(W(), "lvVariations");
    list.clearSelection();
    int last = -1;
    for (int k = 0; k < count; ++k) {
      last = first + k * step;
      list.selectionModel()->select(W().VariationRows().index(last), QItemSelectionModel::Select);
    }
    W().State().EditMode = ModeDistrict;
    W().SelectVariations(last);
  }
};

void Key(QWidget& target, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(&target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(&target, &release);
}

// One key typed into the edit box while adding: the filter, the change
// behaviour and the add check against the district's 1,000 variations.
void BM_KeystrokeWhileAdding(benchmark::State& state) {
  BigDistrict open(static_cast<int32_t>(state.range(0)));
  Form1& w = open.W();
  QPushButton& cbAdd = Ctl<QPushButton>(w, "cbAdd");
  QLineEdit& tbEdit = Ctl<QLineEdit>(w, "tbEdit");
  cbAdd.click();
  tbEdit.setText(QStringLiteral("Bigtown zz"));
  bool typed = false;
  for (auto _ : state) {
    // Alternately a letter and Backspace, so the text stays the same length.
    if (typed) {
      Key(tbEdit, Qt::Key_Backspace, QString());
    } else {
      Key(tbEdit, Qt::Key_Q, QStringLiteral("q"));
    }
    typed = !typed;
  }
  state.counters["mode"] = w.State().EditMode;
}

// A paste as long as the box can hold, every character checked as if typed,
// with a refused "|" in every ten.
void BM_PasteOfAFullBox(benchmark::State& state) {
  BigDistrict open(2500);
  Form1& w = open.W();
  QPushButton& cbAdd = Ctl<QPushButton>(w, "cbAdd");
  QPushButton& cbCancel = Ctl<QPushButton>(w, "cbCancel");
  QLineEdit& tbEdit = Ctl<QLineEdit>(w, "tbEdit");
  QString text;
  for (int i = 0; i < tbEdit.maxLength(); ++i)
    text += i % 10 == 9 ? QLatin1Char('|') : QLatin1Char('a' + i % 9);
  for (auto _ : state) {
    state.PauseTiming();
    if (cbCancel.isEnabled()) cbCancel.click();
    cbAdd.click();
    state.ResumeTiming();
    w.PasteIntoEditBox(text);
  }
  state.counters["characters"] = tbEdit.text().size();
}

// Ok of an add: undo item, rescan and refill of the district.
void BM_OkOfAnAdd(benchmark::State& state) {
  BigDistrict open(static_cast<int32_t>(state.range(0)));
  Form1& w = open.W();
  QPushButton& cbAdd = Ctl<QPushButton>(w, "cbAdd");
  QPushButton& cbOk = Ctl<QPushButton>(w, "cbOk");
  QLineEdit& tbEdit = Ctl<QLineEdit>(w, "tbEdit");
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    cbAdd.click();
    tbEdit.setText(QStringLiteral("Newtown ") + QString::number(n++));
    state.ResumeTiming();
    cbOk.click();
    state.PauseTiming();
    w.UndoLastEdit();
    state.ResumeTiming();
  }
}

// Delete of 100 selected rows, the question answered Yes.
void BM_Delete100Rows(benchmark::State& state) {
  BigDistrict open(static_cast<int32_t>(state.range(0)));
  Form1& w = open.W();
  QPushButton& cbDelete = Ctl<QPushButton>(w, "cbDelete");
  for (auto _ : state) {
    state.PauseTiming();
    open.SelectRows(0, kSelectedRows, 9);
    state.ResumeTiming();
    cbDelete.click();
    state.PauseTiming();
    for (int k = 0; k < kSelectedRows; ++k) w.UndoLastEdit();
    state.ResumeTiming();
  }
}

// "Add !" on 100 selected rows.
void BM_Toggle100Rows(benchmark::State& state) {
  BigDistrict open(static_cast<int32_t>(state.range(0)));
  Form1& w = open.W();
  QPushButton& cbShriek = Ctl<QPushButton>(w, "cbShriek");
  for (auto _ : state) {
    state.PauseTiming();
    open.SelectRows(0, kSelectedRows, 9);
    state.ResumeTiming();
    cbShriek.click();
    state.PauseTiming();
    for (int k = 0; k < kSelectedRows; ++k) w.UndoLastEdit();
    state.ResumeTiming();
  }
}

// Undo of one item of each kind, and of an add in a district not shown.
enum class Kind { Add, Delete, Change, OtherDistrict };

void BM_Undo(benchmark::State& state, Kind kind) {
  BigDistrict open(static_cast<int32_t>(state.range(0)));
  Form1& w = open.W();
  QPushButton& cbAdd = Ctl<QPushButton>(w, "cbAdd");
  QPushButton& cbOk = Ctl<QPushButton>(w, "cbOk");
  QPushButton& cbDelete = Ctl<QPushButton>(w, "cbDelete");
  QPushButton& cbShriek = Ctl<QPushButton>(w, "cbShriek");
  QLineEdit& tbEdit = Ctl<QLineEdit>(w, "tbEdit");
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    switch (kind) {
      case Kind::Add:
      case Kind::OtherDistrict:
        w.SelectDistrictRow(open.Big);
        w.SelectDistrict();
        cbAdd.click();
        tbEdit.setText(QStringLiteral("Newtown ") + QString::number(n++));
        cbOk.click();
        if (kind == Kind::OtherDistrict) {
          w.SelectDistrictRow(w.DistrictRows().Tag(0));
          w.SelectDistrict();
        }
        break;
      case Kind::Delete:
        open.SelectRows(500, 1);
        cbDelete.click();
        break;
      case Kind::Change:
        open.SelectRows(500, 1);
        cbShriek.click();
        break;
    }
    state.ResumeTiming();
    w.UndoLastEdit();
  }
}

// The commands whose set-up between runs costs more than they do run a fixed
// number of times, so the whole set stays within minutes.
BENCHMARK(BM_KeystrokeWhileAdding)->Apply(Sizes);
BENCHMARK(BM_PasteOfAFullBox)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OkOfAnAdd)->Apply(Sizes)->Iterations(100);
BENCHMARK(BM_Delete100Rows)->Apply(Sizes)->Iterations(20);
BENCHMARK(BM_Toggle100Rows)->Apply(Sizes)->Iterations(20);
BENCHMARK_CAPTURE(BM_Undo, Add, Kind::Add)->Apply(Sizes)->Iterations(100);
BENCHMARK_CAPTURE(BM_Undo, Delete, Kind::Delete)->Apply(Sizes)->Iterations(100);
BENCHMARK_CAPTURE(BM_Undo, Change, Kind::Change)->Apply(Sizes)->Iterations(100);
BENCHMARK_CAPTURE(BM_Undo, AddInADistrictNotShown, Kind::OtherDistrict)
    ->Apply(Sizes)
    ->Iterations(100);

}  // namespace
}  // namespace quorvin
