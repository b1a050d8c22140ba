#include "cli/check_report.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "cli/line_blocks.h"
#include "cli/similar_report.h"
#include "core/code_page.h"
#include "core/complete_check.h"
#include "core/duplicate_rule.h"
#include "core/parallel_parts.h"
#include "core/similar_pairs.h"
#include "core/fast/touched_allocator.h"
#include "core/variation_display.h"
#include "core/variation_rules.h"
#include "core/fast/packed_key.h"

namespace quorvin {

namespace {

std::string_view FirstLine(std::string_view text) {
  return text.substr(0, std::min(text.find('\r'), text.find('\n')));
}

// A result line may hold several findings separated by CR LF.
std::vector<std::string_view> Parts(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return parts;
}

// An entry of the file as a finding names it: its line, its district, its
// slot (0 for the name) and its text as stored.
FindingItem PlaceOf(const EditorState& state, int32_t district, int32_t slot) {
  const DistrictRecord& record = state.District(district);
  FindingItem place;
  place.Line = district;
  place.District = CodePageToUtf8(record.Name);
  place.Variation = slot;
  place.Text = CodePageToUtf8(slot == 0 ? std::string_view(record.Name)
                                        : std::string_view(record.Variations[slot].Text));
  return place;
}

class ReportWriter {
 public:
  ReportWriter(const std::string& sFileLabel, FileCheckReport& report, FindingSink& sink)
      : label_(sFileLabel), report_(report), sink_(sink) {}

  // A finding of the reader or of the rules; place.Line 0 for the whole file.
  void Finding(const FindingItem& place, bool isError, const std::string& utf8Reason,
               const std::string& utf8Message) {
    finding_.File = label_;
    finding_.Item = place;
    finding_.Severity = isError ? "error" : "warning";
    finding_.Reason = utf8Reason;
    finding_.TextLine = label_;
    if (place.Line > 0) finding_.TextLine += ":" + std::to_string(place.Line);
    finding_.TextLine += isError ? ": error: " : ": warning: ";
    finding_.TextLine += utf8Message;
    finding_.Other.reset();
    sink_.Report(finding_);
    ++(isError ? report_.Errors : report_.Warnings);
  }
  void Finding(int32_t lineNumber, bool isError, const std::string& utf8Text) {
    FindingItem place;
    place.Line = lineNumber;
    Finding(place, isError, utf8Text, utf8Text);
  }

  // A pair of the check across the whole file.
  void Duplicate(const std::string& utf8Text, const FindingItem& first, const FindingItem& second) {
    finding_.File = label_;
    finding_.Item = first;
    finding_.Severity = "duplicate";
    finding_.Reason = utf8Text;
    finding_.TextLine = label_ + ": duplicate: " + utf8Text;
    finding_.Other = second;
    sink_.Report(finding_);
  }

 private:
  const std::string& label_;
  FileCheckReport& report_;
  FindingSink& sink_;
  quorvin::Finding finding_;
};

// One of the reader's findings in the order they are reported: a message
// (Message) or a result line, by its index.
struct ReaderItem {
  uint32_t Index = 0;
  bool Message = false;
};

// Both lists are in line order, and a line's messages are shown while it is
// read, before its result text is made.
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

// Calls finding(lineNumber, isError, codePageText) for each finding of item:
// a message's first line, or each part of a result line.
template <typename Finding>
void ForEachReaderFinding(const ReaderItem& item, const ReadResults& results,
                          const std::vector<ReadMessage>& messages, const Finding& finding) {
  if (item.Message) {
    const ReadMessage& message = messages[item.Index];
    finding(message.LineNumber, message.RetainsIncompleteLine, FirstLine(message.Text));
    return;
  }
  const ResultLine& result = results.ResultLines[item.Index];
  for (std::string_view part : Parts(result.Text)) finding(result.LineNumber, false, part);
}

void AddReaderFindings(ReportWriter& out, const ReadResults& results,
                       const std::vector<ReadMessage>& messages) {
  for (const ReaderItem& item : ReaderFindingOrder(results, messages)) {
    ForEachReaderFinding(item, results, messages,
                         [&out](int32_t lineNumber, bool isError, std::string_view text) {
                           out.Finding(lineNumber, isError, CodePageToUtf8(text));
                         });
  }
}

// The reader's findings for a sink that reads only the text lines: the
// lines Finding makes, in the same order, made in blocks on the cores.
void AddReaderLines(const std::string& sFileLabel, const ReadResults& results,
                    const std::vector<ReadMessage>& messages, FileCheckReport& report,
                    FindingSink& sink) {
  const std::vector<ReaderItem> items = ReaderFindingOrder(results, messages);
  const auto appendLine = [&sFileLabel](LineBlock& block, int32_t lineNumber, bool isError,
                                        std::string_view text) {
    std::string& out = block.Text;
    out += sFileLabel;
    if (lineNumber > 0) {
      out += ':';
      AppendNumber(out, lineNumber);
    }
    out += isError ? ": error: " : ": warning: ";
    AppendCodePageAsUtf8(out, text);
    out += '\n';
    ++(isError ? block.Errors : block.Warnings);
  };
  WriteInBlocks(items.size(), 8192, 4096, report, sink, [&](size_t k, LineBlock& block) {
    ForEachReaderFinding(items[k], results, messages,
                         [&](int32_t lineNumber, bool isError, std::string_view text) {
                           appendLine(block, lineNumber, isError, text);
                         });
  });
}

void AddVariationFindings(ReportWriter& out, const EditorState& state, FileCheckReport& report) {
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
    const DistrictRecord& district = state.District(d);
    if (district.IsRetainedLine) continue;
    ++report.DistrictLines;
    for (int32_t slot = 1; slot <= district.VariationCount(); ++slot) {
      if (district.Variations[slot].IsDeleted()) continue;
      ++report.Variations;
      const VariationFinding finding = DescribeVariation(state, d, slot);
      if (finding.Shade == VariationShade::Default) continue;
      const FindingItem place = PlaceOf(state, d, slot);
      const std::string reason = CodePageToUtf8(finding.Reason);
      out.Finding(place, finding.Rejected, reason,
                  "District " + *place.District + ", variation " + std::to_string(slot) + " \"" +
                      *place.Text + "\": " + reason);
    }
  }
}

// The lines Finding makes for the variations of district line d, in slot order,
// counted into block.
void AppendVariationLines(const std::string& sFileLabel, const EditorState& state, int32_t d,
                          LineBlock& block) {
  const DistrictRecord& district = state.District(d);
  ++block.DistrictLines;
  int32_t slot = 0;
  for (const VariationEntry& entry : district.Variations) {
    ++slot;
    if (entry.IsDeleted()) continue;
    ++block.Variations;
    // A slot without a fact to show has nothing to describe.
    if (!entry.IsInvalid && !entry.HasWarning && !entry.IsDuplicate && !entry.UnusualCapitals) {
      continue;
    }
    const VariationFinding finding = DescribeVariation(state, d, slot);
    if (finding.Shade == VariationShade::Default) continue;
    ++(finding.Rejected ? block.Errors : block.Warnings);
    std::string& out = block.Text;
    out += sFileLabel;
    out += ':';
    AppendNumber(out, d);
    out += finding.Rejected ? ": error: District " : ": warning: District ";
    AppendCodePageAsUtf8(out, district.Name);
    out += ", variation ";
    AppendNumber(out, slot);
    out += " \"";
    AppendCodePageAsUtf8(out, entry.Text);
    out += "\": ";
    AppendCodePageAsUtf8(out, finding.Reason);
    out += '\n';
  }
}

// The variations' findings for a sink that reads only the text lines, in
// district order.
void AddVariationLines(const std::string& sFileLabel, const EditorState& state,
                       FileCheckReport& report, FindingSink& sink) {
  // Only district lines have variations: a file of blank lines shares out
  // nothing.
  std::vector<int32_t> districts;
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
    if (!state.District(d).IsRetainedLine) districts.push_back(d);
  }
  WriteInBlocks(districts.size(), 32768, 2048, report, sink, [&](size_t k, LineBlock& block) {
    AppendVariationLines(sFileLabel, state, districts[k], block);
  });
}

// A name's first 23 bytes in capitals and its length: most district names
// are shorter, and longer ones rarely share so many first bytes, so the
// names are seldom looked at.
using NameKey = PackedKeyOf<6>;

// For a sink that reads only the text lines: the lines Duplicate makes, in
// blocks of pairs shared among the cores and written in order, a round at a
// time so that the blocks stay small.
void AddPairLines(const std::string& sFileLabel, const EditorState& state,
                  const std::vector<CompleteCheckPair>& pairs, FileCheckReport& report,
                  FindingSink& sink) {
  const std::string lead = sFileLabel + ": duplicate: ";
  WriteInBlocks(pairs.size(), 16384, 1024, report, sink, [&](size_t k, LineBlock& block) {
    // A pair's line is made in code-page text, then written as UTF-8.
    thread_local std::string line;
    line.clear();
    AppendCompleteCheckLine(line, state, pairs[k]);
    block.Text += lead;
    AppendCodePageAsUtf8(block.Text, line);
    block.Text += '\n';
  });
}

// The district list shows one row per district line, sorted by name; names
// that meet there once their markers are stripped are reported.
void AddDuplicatedNames(ReportWriter& out, const EditorState& state) {
  // Sorted by the name in capitals, names of equal keys in file order. A
  // row holds the keys of the name and of its core, so that the sort and
  // the comparison of neighbours go back to the names only when the keys
  // cannot tell.
  struct Row {
    NameKey Key;
    int32_t District = 0;
    NameKey CoreKey;
  };
  const auto nameOf = [&state](const Row& row) { return state.District(row.District).Name.View(); };
  const auto coreOf = [&nameOf](const Row& row) { return ComparedCoreOf(nameOf(row)); };
  // Names of equal keys in file order: the order of a stable sort.
  const auto less = [&nameOf](const Row& a, const Row& b) {
    const int order = NameKey::Compare(a.Key, b.Key);
    if (order != 0) return order < 0;
    if (a.Key.Long()) {
      const std::string_view nameA = nameOf(a);
      const std::string_view nameB = nameOf(b);
      if (LongKeyLess(nameA, nameB)) return true;
      if (LongKeyLess(nameB, nameA)) return false;
    }
    return a.District < b.District;
  };
  const auto lines = static_cast<size_t>(std::max(0, state.DistrictCount()));
  std::vector<std::vector<Row>> parts(PartCount(lines, 16384));
  ForEachPart(lines, 16384, [&](size_t part, size_t begin, size_t end) {
    std::vector<Row>& rows = parts[part];
    rows.reserve(end - begin);
    for (size_t k = begin; k < end; ++k) {
      const auto d = static_cast<int32_t>(k + 1);
      const DistrictRecord& district = state.District(d);
      if (district.IsRetainedLine) continue;
      Row row;
      row.District = d;
      row.Key = NameKey::Of(district.Name);
      row.CoreKey = NameKey::Of(ComparedCoreOf(district.Name));
      rows.push_back(row);
    }
  });
  // With file order breaking ties the order is strict, so any sort gives
  // the same rows. Each part's rows go to buckets of key ranges set by a
  // sample of all rows; the buckets, one after the other, are sorted at once.
  std::vector<Row> sample;
  for (const std::vector<Row>& part : parts) {
    for (size_t k = 0; k < part.size(); k += 64) sample.push_back(part[k]);
  }
  // A file with few district lines (or none) sorts them in one bucket.
  const size_t buckets = sample.size() >= 4 * parts.size() ? parts.size() : 1;
  std::sort(sample.begin(), sample.end(), less);
  std::vector<Row> splitters;
  for (size_t b = 1; b < buckets; ++b) splitters.push_back(sample[sample.size() * b / buckets]);
  std::vector<Row>().swap(sample);
  const auto bucketOf = [&](const Row& row) {
    return static_cast<size_t>(std::upper_bound(splitters.begin(), splitters.end(), row, less) -
                               splitters.begin());
  };
  // counts[part][bucket], then where each part's rows of a bucket go.
  std::vector<std::vector<size_t>> at(parts.size(), std::vector<size_t>(buckets, 0));
  ForEachPart(parts.size(), 1, [&](size_t, size_t begin, size_t end) {
    for (size_t p = begin; p < end; ++p) {
      for (const Row& row : parts[p]) ++at[p][bucketOf(row)];
    }
  });
  std::vector<size_t> bucketStart(buckets + 1, 0);
  size_t next = 0;
  for (size_t b = 0; b < buckets; ++b) {
    bucketStart[b] = next;
    for (size_t p = 0; p < parts.size(); ++p) {
      const size_t count = at[p][b];
      at[p][b] = next;
      next += count;
    }
  }
  bucketStart[buckets] = next;
  std::vector<Row, TouchedAllocator<Row>> rows(next);
  ForEachPart(parts.size(), 1, [&](size_t, size_t begin, size_t end) {
    for (size_t p = begin; p < end; ++p) {
      for (const Row& row : parts[p]) rows[at[p][bucketOf(row)]++] = row;
      std::vector<Row>().swap(parts[p]);
    }
  });
  ForEachPart(buckets, 1, [&](size_t, size_t begin, size_t end) {
    for (size_t b = begin; b < end; ++b) {
      std::sort(rows.begin() + static_cast<std::ptrdiff_t>(bucketStart[b]),
                rows.begin() + static_cast<std::ptrdiff_t>(bucketStart[b + 1]), less);
    }
  });
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    // Equal cores have equal keys; neighbours almost always differ there.
    if (NameKey::Compare(rows[i].CoreKey, rows[i + 1].CoreKey) != 0) continue;
    const std::string_view core = coreOf(rows[i]);
    if (EqualIgnoringCase(core, coreOf(rows[i + 1]))) {
      FindingItem place;
      place.District = CodePageToUtf8(core);
      const std::string message = "District " + *place.District + " is duplicated in that file";
      out.Finding(place, false, message, message);
    }
  }
}

}  // namespace

FileCheckReport BuildCheckReport(const std::string& sFileLabel, const EditorState& state,
                                 const ReadResults& results,
                                 const std::vector<ReadMessage>& messages,
                                 const CheckOptions& options, FindingSink& sink) {
  FileCheckReport report;
  ReportWriter out(sFileLabel, report, sink);
  if (sink.WantsFields()) {
    AddReaderFindings(out, results, messages);
    AddVariationFindings(out, state, report);
  } else {
    AddReaderLines(sFileLabel, results, messages, report, sink);
    AddVariationLines(sFileLabel, state, report, sink);
  }
  AddDuplicatedNames(out, state);

  if (options.CrossCheck) {
    // Without a pair the summary says so.
    const std::vector<CompleteCheckPair> pairs = CompleteCheckPairs(state);
    report.Pairs = static_cast<int32_t>(pairs.size());
    if (sink.WantsFields()) {
      std::string line;
      for (const CompleteCheckPair& where : pairs) {
        line.clear();
        AppendCompleteCheckLine(line, state, where);
        out.Duplicate(CodePageToUtf8(line), PlaceOf(state, where.FirstDistrict, where.FirstSlot),
                      PlaceOf(state, where.SecondDistrict, where.SecondSlot));
      }
    } else {
      AddPairLines(sFileLabel, state, pairs, report, sink);
    }
  }
  if (options.Similar) {
    const std::vector<SimilarPair> pairs = FindSimilarPairs(state);
    report.SimilarPairs = static_cast<int32_t>(pairs.size());
    ReportSimilarPairs(sFileLabel, state, pairs, sink);
  }

  Summary summary;
  summary.TextLine = sFileLabel + ": " + std::to_string(report.DistrictLines) + " districts, " +
                     std::to_string(report.Variations) + " variations, " +
                     std::to_string(report.Errors) + " errors, " + std::to_string(report.Warnings) +
                     " warnings, " + std::to_string(report.Pairs) +
                     " duplicate pairs across the file";
  summary.Files = {{"file", sFileLabel}};
  summary.Counts = {{"districts", report.DistrictLines},
                    {"variations", report.Variations},
                    {"errors", report.Errors},
                    {"warnings", report.Warnings},
                    {"duplicate_pairs", report.Pairs}};
  if (options.Similar) {
    summary.TextLine += ", " + std::to_string(report.SimilarPairs) + " similar pairs";
    summary.Counts.emplace_back("similar_pairs", report.SimilarPairs);
  }
  sink.Report(summary);
  return report;
}

}  // namespace quorvin
