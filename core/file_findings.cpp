/*
 * Turns what reading a file and checking its districts found into one flat list of FileFinding
 * records, each with a line, a severity and a reason. The Append functions only add to the end of
 * the caller's list, so the order of calls is the order of the findings. CollectFileFindings puts
 * the reader's findings first, then those of the district lines, then the duplicated names; the
 * list as a whole is therefore not sorted by line. Findings for pairs are not part of it and come
 * from AppendPairFindings alone.
 */
#include "core/file_findings.h"

#include <algorithm>
#include <iterator>

#include "core/parallel_work.h"
#include "core/variation_display.h"

namespace quorvin {

const char* SeverityName(FindingSeverity severity) {
  switch (severity) {
    case FindingSeverity::Error:
      return "error";
    case FindingSeverity::Warning:
      return "warning";
    case FindingSeverity::Duplicate:
      return "duplicate";
  }
  // Reached only by a value outside the cases above, which is then named as a warning.
  return "warning";
}

std::string_view FirstLineOf(std::string_view text) {
  // The nearer of the two line ends wins: "ab\r\ncd" has them at 2 and 3 and gives "ab". Where one
  // is missing, find gives npos, the largest value, so the other is taken; with neither, the whole
  // text comes back.
  return text.substr(0, std::min(text.find('\r'), text.find('\n')));
}

std::vector<std::string_view> ResultLineParts(std::string_view text) {
  std::vector<std::string_view> parts;
  ForEachResultLinePart(text, [&parts](std::string_view part) { parts.push_back(part); });
  return parts;
}

std::vector<ReaderItem> ReaderFindingOrder(const ReadResults& results,
                                           const std::vector<ReadMessage>& messages) {
  std::vector<ReaderItem> items;
  items.reserve(results.ResultLines.size() + messages.size());
  size_t m = 0;
  for (size_t r = 0; r < results.ResultLines.size(); ++r) {
    for (; m < messages.size() && messages[m].LineNumber <= results.ResultLines[r].LineNumber;
         ++m) {
      items.push_back(ReaderItem{static_cast<uint32_t>(m), true});
    }
    items.push_back(ReaderItem{static_cast<uint32_t>(r), false});
  }
  for (; m < messages.size(); ++m) items.push_back(ReaderItem{static_cast<uint32_t>(m), true});
  return items;
}

namespace {

// The findings of one of the reader's items.
void AppendItemFindings(const DistrictDocument& state, const ReaderItem& item,
                        const ReadResults& results, const std::vector<ReadMessage>& messages,
                        std::vector<FileFinding>& out) {
  ForEachReaderFinding(
      item, results, messages, [&](int32_t lineNumber, bool isError, std::string_view text) {
        FileFinding finding;
        finding.Line = lineNumber;
        // A line number outside the districts is kept in Line, while District becomes 0.
        finding.District = lineNumber >= 1 && lineNumber <= state.DistrictCount() ? lineNumber : 0;
        finding.Severity = isError ? FindingSeverity::Error : FindingSeverity::Warning;
        finding.Reason.assign(text);
        out.push_back(std::move(finding));
      });
}

}  // namespace

void AppendReaderFindings(const DistrictDocument& state, const ReadResults& results,
                          const std::vector<ReadMessage>& messages, std::vector<FileFinding>& out) {
  for (const ReaderItem& item : ReaderFindingOrder(results, messages)) {
    AppendItemFindings(state, item, results, messages, out);
  }
}

void AppendDistrictFindings(const DistrictDocument& state, int32_t d,
                            std::vector<FileFinding>& out) {
  if (d < 1 || d > state.DistrictCount()) return;
  const DistrictRecord& district = state.District(d);
  if (district.IsRetainedLine) return;
  int32_t slot = 0;
  for (const VariationEntry& entry : district.Variations) {
    // Counted before any entry is skipped, so that a slot number stays the entry's place in the
    // list, from 1, deleted entries included.
    ++slot;
    if (entry.IsDeleted()) continue;
    // A slot without a fact to show has nothing to describe.
    if (!entry.IsInvalid && !entry.HasWarning && !entry.IsDuplicate && !entry.UnusualCapitals) {
      continue;
    }
    VariationFinding description = DescribeVariation(state, d, slot);
    if (description.Shade == VariationShade::Default) continue;
    FileFinding finding;
    finding.Line = d;
    finding.District = d;
    finding.Slot = slot;
    finding.Severity = description.Rejected ? FindingSeverity::Error : FindingSeverity::Warning;
    finding.Reason = std::move(description.Reason);
    out.push_back(std::move(finding));
  }
}

void AppendNameFindings(const DistrictDocument& state, std::vector<FileFinding>& out) {
  AppendNameFindings(DuplicatedDistrictNames(state), out);
}

void AppendNameFindings(const std::vector<DuplicatedName>& names, std::vector<FileFinding>& out) {
  for (const DuplicatedName& name : names) {
    // A name that occurs twice is a warning at the later of its two lines,
    // as the checker reports it.
    FileFinding finding;
    // Names found at districts 12 and 7 are reported at 12, whichever of them comes first in the
    // pair.
    finding.Line = std::max(name.FirstDistrict, name.SecondDistrict);
    finding.District = finding.Line;
    finding.Severity = FindingSeverity::Warning;
    finding.Reason = "District " + name.Core + " is duplicated in that file";
    out.push_back(std::move(finding));
  }
}

// Gives one finding for each pair, placed at its first entry; the second is kept in OtherDistrict
// and OtherSlot.
void AppendPairFindings(const DistrictDocument& state, const std::vector<CompleteCheckPair>& pairs,
                        std::vector<FileFinding>& out) {
  out.reserve(out.size() + pairs.size());
  for (const CompleteCheckPair& pair : pairs) {
    FileFinding finding;
    finding.Line = pair.FirstDistrict;
    finding.District = pair.FirstDistrict;
    finding.Slot = pair.FirstSlot;
    finding.Severity = FindingSeverity::Duplicate;
    AppendCompleteCheckLine(finding.Reason, state, pair);
    finding.OtherDistrict = pair.SecondDistrict;
    finding.OtherSlot = pair.SecondSlot;
    out.push_back(std::move(finding));
  }
}

std::vector<FileFinding> CollectFileFindings(const DistrictDocument& state,
                                             const ReadResults& results,
                                             const std::vector<ReadMessage>& messages) {
  return CollectFileFindings(state, results, messages, DuplicatedDistrictNames(state));
}

std::vector<FileFinding> CollectFileFindings(const DistrictDocument& state,
                                             const ReadResults& results,
                                             const std::vector<ReadMessage>& messages,
                                             const std::vector<DuplicatedName>& names) {
  // The reader's findings, then the district lines', are made in parts on
  // the cores, each part's in order, and joined in the order of the parts.
  const std::vector<ReaderItem> items = ReaderFindingOrder(results, messages);
  // Sized before the work starts, so that each piece fills a list of its own without a lock. The
  // piece size here must match the one given to ForEachPieceTaken, or part could run past the end.
  std::vector<std::vector<FileFinding>> parts(TakenPieceCount(items.size(), 1024));
  ForEachPieceTaken(items.size(), 1024, [&](size_t part, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      AppendItemFindings(state, items[i], results, messages, parts[part]);
    }
  });
  // A negative count would turn into a huge size_t, hence the floor of 0.
  const auto lines = static_cast<size_t>(std::max(0, state.DistrictCount()));
  const size_t readerParts = parts.size();
  // Grown only between the two loops, since resizing may move the lists that the pieces write to.
  // The district pieces start at readerParts, behind the reader's.
  parts.resize(readerParts + TakenPieceCount(lines, 2048));
  ForEachPieceTaken(lines, 2048, [&](size_t part, size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) {
      AppendDistrictFindings(state, static_cast<int32_t>(k + 1), parts[readerParts + part]);
    }
  });
  std::vector<FileFinding> findings;
  size_t total = names.size();
  for (const std::vector<FileFinding>& part : parts) total += part.size();
  findings.reserve(total);
  for (std::vector<FileFinding>& part : parts) {
    std::move(part.begin(), part.end(), std::back_inserter(findings));
    // The swap gives up the part's storage at once, where clear would keep its capacity until the
    // end.
    std::vector<FileFinding>().swap(part);
  }
  AppendNameFindings(names, findings);
  return findings;
}

}  // namespace quorvin
