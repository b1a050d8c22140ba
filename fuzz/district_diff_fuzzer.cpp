// The diff of two versions of a district file: a file against itself differs
// in nothing, and with one variation added to one district line the diff
// names that line and that variation, and nothing else.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/district_diff.h"
#include "core/district_file.h"
#include "core/file_io.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_feedback.h"
#include "tests/core_support/silent_feedback.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvin;
  if (size < 2) return 0;
  // The first byte picks the line to change; the rest is the file.
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  DistrictDocument oldFile;
  SilentFeedback none;
  // Line by line: the same records as the shared read, without its threads.
  ReadDistrictBytes(oldFile, bytes, none, ReadPass::LineByLine);
  // A copy holds its own texts where the read's point into the file's bytes,
  // so the diff must compare the texts themselves, and costs less than a
  // second read.
  const DistrictDocument same = oldFile;

  const DistrictDiff itself = DiffDistrictFiles(oldFile, same);
  if (!itself.Entries.empty() || itself.Differ()) {
    PrintBytes("file", bytes);
    PropertyFailed("a file differs from itself");
  }

  // One variation more, put first on a district line that has variations:
  // right after the line's text before its variations.
  std::vector<std::string> lines = SplitLines(bytes);
  std::vector<std::pair<size_t, size_t>> candidates;  // line, where its variations start
  for (size_t k = 0; k < lines.size(); ++k) {
    const auto n = static_cast<int32_t>(k + 1);
    if (n > oldFile.DistrictCount() || oldFile.District(n).IsRetainedLine) continue;
    const std::string fields = oldFile.District(n).LineText.ToString();
    const size_t at = lines[k].find(fields);
    if (at == std::string::npos || at + fields.size() >= lines[k].size() ||
        lines[k][at + fields.size()] != '|') {
      continue;
    }
    candidates.emplace_back(k, at + fields.size() + 1);
  }
  if (candidates.empty()) return 0;
  const auto [k, start] = candidates[data[0] % candidates.size()];
  const std::string added = "Qzxwv";
  lines[k].insert(start, added + "|");
  DistrictDocument newFile;
  ReadDistrictBytes(newFile, JoinLinesCrLf(lines), none, ReadPass::LineByLine);
  // The reader keeps only so many variations on a line; a full one is left out.
  if (newFile.DistrictCount() != oldFile.DistrictCount() ||
      newFile.District(static_cast<int32_t>(k + 1)).IsRetainedLine) {
    return 0;
  }

  const DistrictDiff diff = DiffDistrictFiles(oldFile, newFile);
  const bool named = diff.Entries.size() == 1 && diff.Added == 1 && diff.Removed == 0 &&
                     diff.DistrictsAdded == 0 && diff.DistrictsRemoved == 0 &&
                     diff.Entries[0].Change == DiffChange::AddedVariation &&
                     diff.Entries[0].LineNumber == static_cast<int32_t>(k + 1) &&
                     diff.Entries[0].Text == added;
  if (!named) {
    PrintBytes("file", bytes);
    std::fprintf(stderr, "  line %zu changed, %zu entries\n", k + 1, diff.Entries.size());
    for (const DiffEntry& entry : diff.Entries) {
      std::fprintf(stderr, "  %s line %d\n", DiffChangeName(entry.Change), entry.LineNumber);
      PrintBytes("text", entry.Text);
    }
    PropertyFailed("a one-variation change is not named as such");
  }
  return 0;
}
