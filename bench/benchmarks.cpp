// Throughput of the rules that run over every variation of a district file:
// on a file of a real file's size, ten times and a hundred times larger.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/complete_check.h"
#include "core/district_document.h"
#include "core/district_file.h"
#include "core/district_line.h"
#include "core/duplicates.h"
#include "core/file_io.h"
#include "core/similar_clusters.h"
#include "core/similar_pairs.h"
#include "core/variation_rules.h"
#include "tests/core_support/district_file_generator.h"
#include "tests/core_support/silent_feedback.h"

namespace quorvin {
namespace {

constexpr uint32_t kSeed = 20240601;

// One generated file, read once; the benchmarks of a size share it.
struct Fixture {
  std::string Bytes;
  std::vector<std::string> Variations;  // every non-blank variation piece, as stored
  int64_t VariationBytes = 0;
  DistrictDocument State;  // the file as read
};

// The variation pieces of every district line, found without the reader so
// that the rule benchmarks do not depend on it.
std::vector<std::string> VariationTexts(const std::string& bytes) {
  const std::vector<std::string_view> pieces = VariationPieces(bytes);
  return std::vector<std::string>(pieces.begin(), pieces.end());
}

void PrepareForReading(DistrictDocument& state) {
  state.CurrentFileName = "generated.txt";
  state.LowercaseWords = GeneratedLowercaseWords();
}

Fixture& FixtureFor(int32_t districtCount) {
  static std::map<int32_t, std::unique_ptr<Fixture>> cache;
  std::unique_ptr<Fixture>& fixture = cache[districtCount];
  if (!fixture) {
    fixture = std::make_unique<Fixture>();
    fixture->Bytes = GenerateDistrictFile(districtCount, kSeed);
    fixture->Variations = VariationTexts(fixture->Bytes);
    for (const std::string& text : fixture->Variations) {
      fixture->VariationBytes += static_cast<int64_t>(text.size());
    }
    PrepareForReading(fixture->State);
    SilentFeedback feedback;
    ReadDistrictBytes(fixture->State, fixture->Bytes, feedback);
  }
  return *fixture;
}

void ReportThroughput(benchmark::State& state, int64_t bytesPerIteration,
                      int64_t variationsPerIteration) {
  const double variations =
      static_cast<double>(variationsPerIteration) * static_cast<double>(state.iterations());
  state.SetBytesProcessed(bytesPerIteration * state.iterations());
  state.counters["variations/s"] = benchmark::Counter(variations, benchmark::Counter::kIsRate);
  // The inverted rate: seconds per variation, shown with its prefix ("85ns").
  state.counters["time/variation"] =
      benchmark::Counter(variations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ValidateVariation(benchmark::State& state) {
  const Fixture& fixture = FixtureFor(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    int64_t valid = 0;
    for (const std::string& text : fixture.Variations) {
      const ValidationResult result = ValidateVariation(text, NullWording::FlagForRepair);
      valid += result.Valid ? 1 : 0;
    }
    benchmark::DoNotOptimize(valid);
  }
  ReportThroughput(state, fixture.VariationBytes, static_cast<int64_t>(fixture.Variations.size()));
}

void BM_HasUnusualCapitals(benchmark::State& state) {
  const Fixture& fixture = FixtureFor(static_cast<int32_t>(state.range(0)));
  const std::vector<std::string> words = GeneratedLowercaseWords();
  for (auto _ : state) {
    int64_t flagged = 0;
    for (const std::string& text : fixture.Variations) {
      flagged += HasUnusualCapitals(text, words) ? 1 : 0;
    }
    benchmark::DoNotOptimize(flagged);
  }
  ReportThroughput(state, fixture.VariationBytes, static_cast<int64_t>(fixture.Variations.size()));
}

void BM_ScanDistrictDuplicates(benchmark::State& state) {
  Fixture& fixture = FixtureFor(static_cast<int32_t>(state.range(0)));
  DistrictDocument& editor = fixture.State;
  for (auto _ : state) {
    int64_t withPairs = 0;
    for (int32_t d = 1; d <= editor.DistrictCount(); ++d) {
      if (editor.District(d).IsRetainedLine) continue;
      withPairs += ScanDistrictDuplicates(editor, d, false) ? 1 : 0;
    }
    benchmark::DoNotOptimize(withPairs);
  }
  ReportThroughput(state, fixture.VariationBytes, static_cast<int64_t>(fixture.Variations.size()));
}

void BM_ReadDistrictBytes(benchmark::State& state) {
  const Fixture& fixture = FixtureFor(static_cast<int32_t>(state.range(0)));
  SilentFeedback feedback;
  for (auto _ : state) {
    state.PauseTiming();
    auto editor = std::make_unique<DistrictDocument>();
    PrepareForReading(*editor);
    state.ResumeTiming();

    ReadResults results = ReadDistrictBytes(*editor, fixture.Bytes, feedback);
    benchmark::DoNotOptimize(results.CapitalsTotal);

    // Freeing a quarter of a million records is not part of reading.
    state.PauseTiming();
    editor.reset();
    results = ReadResults{};
    state.ResumeTiming();
  }
  ReportThroughput(state, static_cast<int64_t>(fixture.Bytes.size()),
                   static_cast<int64_t>(fixture.Variations.size()));
}

// Every line of the file parsed into its record, as the reader parses each
// (one scan of the line), or field by field and piece by piece (the plain
// reading); no rule runs.
void BM_ParseLines(benchmark::State& state, bool plainly) {
  const Fixture& fixture = FixtureFor(static_cast<int32_t>(state.range(0)));
  std::vector<std::string> lines = SplitLines(fixture.Bytes);
  for (std::string& line : lines) line = std::string(TrimSpaces(line));
  for (auto _ : state) {
    int64_t slots = 0;
    int32_t N = 0;
    for (const std::string& line : lines) {
      const ParsedLine parsed = plainly ? ParseLinePlainly(line, ++N) : ParseLine(line, ++N);
      slots += parsed.Record.VariationCount();
    }
    benchmark::DoNotOptimize(slots);
  }
  ReportThroughput(state, static_cast<int64_t>(fixture.Bytes.size()),
                   static_cast<int64_t>(fixture.Variations.size()));
}

void BM_CompleteVariationCheck(benchmark::State& state) {
  const Fixture& fixture = FixtureFor(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    CompleteCheckResult result = CompleteVariationCheck(fixture.State);
    benchmark::DoNotOptimize(result.Pairs);
  }
  ReportThroughput(state, static_cast<int64_t>(fixture.Bytes.size()),
                   static_cast<int64_t>(fixture.Variations.size()));
}

// Runs search(state) on the fixture of the benchmark's size and counts the
// pairs it finds.
template <typename Search>
void MeasurePairSearch(benchmark::State& state, const Search& search) {
  const Fixture& fixture = FixtureFor(static_cast<int32_t>(state.range(0)));
  size_t pairs = 0;
  for (auto _ : state) {
    const auto result = search(fixture.State);
    pairs = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["pairs"] = static_cast<double>(pairs);
  ReportThroughput(state, static_cast<int64_t>(fixture.Bytes.size()),
                   static_cast<int64_t>(fixture.Variations.size()));
}

// The pairs alone, as the checker takes them before it makes its lines.
void BM_CompleteCheckPairs(benchmark::State& state) {
  MeasurePairSearch(state, [](const DistrictDocument& s) { return CompleteCheckPairs(s); });
}

void BM_FindSimilarPairs(benchmark::State& state) {
  MeasurePairSearch(state, [](const DistrictDocument& s) { return FindSimilarPairs(s); });
}

// The clusters the checker's --similar prints, on the generated files.
void BM_FindSimilarClusters(benchmark::State& state) {
  const Fixture& fixture = FixtureFor(static_cast<int32_t>(state.range(0)));
  size_t members = 0;
  for (auto _ : state) {
    const SimilarClusters clusters = FindSimilarClusters(fixture.State);
    members = clusters.Members.size();
    benchmark::DoNotOptimize(clusters.Members.data());
  }
  state.counters["members"] = static_cast<double>(members);
  ReportThroughput(state, static_cast<int64_t>(fixture.Bytes.size()),
                   static_cast<int64_t>(fixture.Variations.size()));
}

// At their worst for pairs: N districts of "Smith" and N of "Smitha" make
// N * N pairs but one cluster; beside it the check across the same file.
void BM_TwoSpellings(benchmark::State& state, bool clusters) {
  const auto each = static_cast<int32_t>(state.range(0));
  static std::map<int32_t, std::unique_ptr<DistrictDocument>> cache;
  std::unique_ptr<DistrictDocument>& document = cache[each];
  if (!document) {
    document = std::make_unique<DistrictDocument>();
    PrepareForReading(*document);
    SilentFeedback feedback;
    ReadDistrictBytes(*document, GenerateTwoSpellingFile(each), feedback);
  }
  for (auto _ : state) {
    if (clusters) {
      benchmark::DoNotOptimize(FindSimilarClusters(*document).Pairs);
    } else {
      benchmark::DoNotOptimize(CompleteCheckPairs(*document).size());
    }
  }
}

// Giving back the records of a file read: as the list is destroyed (one by
// one), and by Clear (on all cores).
void BM_FreeDistrictRecords(benchmark::State& state, bool byClear) {
  const Fixture& fixture = FixtureFor(static_cast<int32_t>(state.range(0)));
  SilentFeedback feedback;
  for (auto _ : state) {
    state.PauseTiming();
    auto editor = std::make_unique<DistrictDocument>();
    PrepareForReading(*editor);
    benchmark::DoNotOptimize(ReadDistrictBytes(*editor, fixture.Bytes, feedback).CapitalsTotal);
    state.ResumeTiming();
    if (byClear) editor->Districts.Clear();
    editor.reset();
  }
}

// About a real file's size, then ten and a hundred times as many districts.
void FileSizes(benchmark::internal::Benchmark* b) {
  b->ArgName("districts")->Arg(2500)->Arg(25000)->Arg(250000);
  b->Unit(benchmark::kMillisecond)->MinTime(1.0);
}

BENCHMARK(BM_ValidateVariation)->Apply(FileSizes);
BENCHMARK(BM_HasUnusualCapitals)->Apply(FileSizes);
BENCHMARK(BM_ScanDistrictDuplicates)->Apply(FileSizes);
BENCHMARK(BM_ReadDistrictBytes)->Apply(FileSizes);
BENCHMARK_CAPTURE(BM_ParseLines, one_scan, false)->Apply(FileSizes);
BENCHMARK_CAPTURE(BM_ParseLines, plainly, true)->Apply(FileSizes);
BENCHMARK(BM_CompleteVariationCheck)->Apply(FileSizes);
BENCHMARK(BM_CompleteCheckPairs)->Apply(FileSizes);
BENCHMARK(BM_FindSimilarPairs)->Apply(FileSizes);
BENCHMARK(BM_FindSimilarClusters)->Apply(FileSizes);
BENCHMARK_CAPTURE(BM_TwoSpellings, clusters, true)
    ->ArgName("each")
    ->Arg(1000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TwoSpellings, check_across, false)
    ->ArgName("each")
    ->Arg(1000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FreeDistrictRecords, destroyed, false)->Apply(FileSizes);
BENCHMARK_CAPTURE(BM_FreeDistrictRecords, cleared, true)->Apply(FileSizes);

}  // namespace
}  // namespace quorvin

BENCHMARK_MAIN();
