// Reading a large change file into rows and adding them to a district.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/change_file_generator.h"
#include "core/change_apply.h"
#include "core/change_file.h"
#include "core/district_document.h"

namespace quorvin {
namespace {

constexpr uint32_t kSeed = 20240601;

// Drops every message, so a run of the benchmark neither waits for nor times any display.
class SilentMessages : public UserMessages {
 public:
  void ShowMessage(const std::string&, MessageIcon) override {}
};

void BM_ReadChangeRows(benchmark::State& state) {
  const std::vector<std::string> existing = GenerateDistrictVariations(1000, kSeed);
  // Made once, before the loop, so only the reading is timed.
  const std::vector<std::string> lines =
      GenerateChangeFileLines(static_cast<int32_t>(state.range(0)), existing, kSeed);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadChangeRows(lines));
  }
  // Counts proposal rows only: for 10000 of them the lines also hold 100 headings and 8 lines of
  // page frame.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Apply All of the file's rows to a district of range(1) variations.
void BM_ApplyChangesToDistrict(benchmark::State& state) {
  const std::vector<std::string> existing =
      GenerateDistrictVariations(static_cast<int32_t>(state.range(1)), kSeed);
  std::vector<ChangeListRow> rows;
  for (const ChangeRow& row :
       ReadChangeRows(
           GenerateChangeFileLines(static_cast<int32_t>(state.range(0)), existing, kSeed))
           .Rows) {
    rows.push_back({row.Text, row.Tag, false});
  }
  SilentMessages messages;
  ApplyChangesResult result;
  for (auto _ : state) {
    // Applying adds rows to the district, so each iteration needs a fresh one; otherwise the
    // second would meet the first's additions as duplicates. Building it is kept off the clock.
    state.PauseTiming();
    DistrictDocument editor;
    DistrictRecord district;
    district.Name = "Ashby";
    district.Abolished = 9999;
    editor.Districts.Append(std::move(district));
    // Districts are numbered from 1, so the one just appended to the empty list is district 1,
    // here and in AppendVariation.
    editor.CurrentDistrict = 1;
    for (const std::string& text : existing) editor.AppendVariation(1, text);
    state.ResumeTiming();
    result = ApplyChangesToDistrict(editor, rows, false, false, messages);
    benchmark::DoNotOptimize(result);
  }
  // These come from the last iteration, which stands for the others because each starts from the
  // same district and rows.
  state.counters["added"] = result.Added;
  state.counters["skipped"] = result.LinesSkippedAsDuplicates;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ReadChangeRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The first number is the rows in the change file, the second the variations already in the
// district.
BENCHMARK(BM_ApplyChangesToDistrict)
    ->Args({10000, 1000})
    ->Args({100000, 1000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvin
