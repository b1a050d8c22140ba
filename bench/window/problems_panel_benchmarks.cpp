// The problems panel on a file of 250,000 districts with 100,000 findings:
// filling it (shown, laid out) and one step to the next problem.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>
#include <random>

#include "core/district_file.h"
#include "tests/core_support/district_file_generator.h"
#include "tests/core_support/silent_feedback.h"
#include "ui/main_window/problems_panel.h"

namespace quorvin {
namespace {

constexpr int32_t kDistricts = 250000;
constexpr int32_t kFindings = 100000;

const DistrictDocument& LargeState() {
  static const DistrictDocument state = [] {
    DistrictDocument s;
    SilentFeedback feedback;
    ReadDistrictBytes(s, GenerateDistrictFile(kDistricts, 20240601), feedback);
    return s;
  }();
  return state;
}

// Findings spread over the file in the order the checker makes them: the
// reader's in line order, then the variations' in line order.
std::vector<FileFinding> LargeFindings(const DistrictDocument& state) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> line(1, state.DistrictCount());
  std::vector<FileFinding> findings(kFindings);
  for (FileFinding& f : findings) {
    f.Line = f.District = line(random);
    f.Slot = 1 + static_cast<int32_t>(random() % 3);
    f.Severity = random() % 4 == 0 ? FindingSeverity::Error : FindingSeverity::Warning;
    f.Reason = "Variation contains an invalid character";
  }
  std::sort(findings.begin(), findings.end(),
            [](const FileFinding& a, const FileFinding& b) { return a.Line < b.Line; });
  return findings;
}

void BM_FillProblemsPanel(benchmark::State& bench) {
  const DistrictDocument& state = LargeState();
  const std::vector<FileFinding> findings = LargeFindings(state);
  ProblemsPanel panel;
  panel.resize(900, 300);
  panel.show();
  QCoreApplication::processEvents();
  for (auto _ : bench) {
    std::vector<FileFinding> copy = findings;
    panel.Model().SetFindings(state, std::move(copy));
    QCoreApplication::processEvents();  // the view lays out and paints what shows
  }
  bench.counters["rows"] = panel.Model().ShownCount();
}

void BM_StepToNextProblem(benchmark::State& bench) {
  const DistrictDocument& state = LargeState();
  ProblemsPanel panel;
  panel.resize(900, 300);
  panel.show();
  panel.Model().SetFindings(state, LargeFindings(state));
  QCoreApplication::processEvents();
  std::mt19937 random(11);
  std::uniform_int_distribution<int32_t> district(1, state.DistrictCount());
  const bool fromPlace = bench.range(0) == 0;
  for (auto _ : bench) {
    // From the current district's place (no row current), or from the row.
    if (fromPlace) panel.View().setCurrentIndex({});
    panel.StepToProblem(district(random), 0, true);
    QCoreApplication::processEvents();
  }
}

}  // namespace

BENCHMARK(BM_FillProblemsPanel)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StepToNextProblem)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace quorvin
