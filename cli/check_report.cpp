#include "cli/check_report.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "cli/line_blocks.h"
#include "cli/similar_report.h"
#include "core/code_page.h"
#include "core/complete_check.h"
#include "core/duplicated_names.h"
#include "core/file_findings.h"
#include "core/parallel_work.h"
#include "core/similar_clusters.h"
#include "core/variation_display.h"
#include "core/variation_rules.h"

namespace quorvin {

namespace {

// An entry of the file as a finding names it: its line, its district, its
// slot (0 for the name) and its text as stored.
FindingItem PlaceOf(const DistrictDocument& state, int32_t district, int32_t slot) {
  const DistrictRecord& record = state.District(district);
  FindingItem place;
  place.Line = district;
  place.District = CodePageToUtf8(record.Name);
  place.Variation = slot;
  place.Text = CodePageToUtf8(slot == 0 ? std::string_view(record.Name)
                                        : std::string_view(record.Variations[slot].Text));
  return place;
}

// The start of a finding's text line: "FILE:LINE: error: ", or without
// ":LINE" for the whole file.
template <typename Sink>
void PutLead(Sink& out, std::string_view fileLabel, int32_t lineNumber, bool isError) {
  out.Put(fileLabel);
  if (lineNumber > 0) {
    out.Put(':');
    out.PutNumber(lineNumber);
  }
  out.Put(isError ? ": error: " : ": warning: ");
}

void AppendLead(std::string& out, const std::string& sFileLabel, int32_t lineNumber, bool isError) {
  StringSink sink(out);
  PutLead(sink, sFileLabel, lineNumber, isError);
}

// The text line of a finding of the reader: what it showed or left on a
// result line, in code-page text.
template <typename Sink>
void PutReaderLine(Sink& out, std::string_view fileLabel, int32_t lineNumber, bool isError,
                   std::string_view text) {
  PutLead(out, fileLabel, lineNumber, isError);
  out.PutCodePage(text);
}

// The text line of a variation the rules colour, its reason in code-page
// text as reasonLead then reasonRest.
// Its start, the same for every slot of the district at one severity, up
// to the slot's number: "FILE:D: warning: District NAME, variation ".
template <typename Sink>
void PutVariationLineStart(Sink& out, std::string_view fileLabel, const DistrictRecord& district,
                           int32_t d, bool rejected) {
  PutLead(out, fileLabel, d, rejected);
  out.Put("District ");
  out.PutCodePage(district.Name);
  out.Put(", variation ");
}
// The rest, from the slot's number on.
template <typename Sink>
void PutVariationLineEnd(Sink& out, std::string_view slotText, int32_t slot,
                         std::string_view reasonLead, std::string_view reasonRest) {
  out.PutNumber(slot);
  out.Put(" \"");
  out.PutCodePage(slotText);
  out.Put("\": ");
  out.PutCodePage(reasonLead);
  out.PutCodePage(reasonRest);
}
template <typename Sink>
void PutVariationLine(Sink& out, std::string_view fileLabel, const DistrictRecord& district,
                      int32_t d, int32_t slot, bool rejected, std::string_view reasonLead,
                      std::string_view reasonRest) {
  PutVariationLineStart(out, fileLabel, district, d, rejected);
  PutVariationLineEnd(out, district.Variations[slot].Text, slot, reasonLead, reasonRest);
}

// The text line of a pair of the check across the whole file, at the line of
// the district it names first, from the pair's line in code-page text: the
// partner's line after it when it is another.
template <typename Sink>
void PutPairLine(Sink& out, std::string_view fileLabel, const CompleteCheckPair& pair,
                 std::string_view pairLine) {
  PutLead(out, fileLabel, pair.FirstDistrict, false);
  out.PutCodePage(pairLine);
  if (pair.SecondDistrict != pair.FirstDistrict) {
    out.Put(" (line ");
    out.PutNumber(pair.SecondDistrict);
    out.Put(')');
  }
}

// The findings with their fields, for a formatter that reads them; each
// finding's text line comes from the same Append...Line as the blocks'.
class ReportWriter {
 public:
  ReportWriter(const std::string& sFileLabel, FileCheckReport& report, FindingFormatter& formatter)
      : label_(sFileLabel), report_(report), formatter_(formatter) {}

  void ReaderFinding(int32_t lineNumber, bool isError, std::string_view text) {
    Start(isError ? "error" : "warning", FindingKinds::Reader);
    finding_.Item.Line = lineNumber;
    finding_.Reason = CodePageToUtf8(text);
    StringSink line(finding_.TextLine);
    PutReaderLine(line, label_, lineNumber, isError, text);
    Send(isError);
  }

  void VariationFinding(const DistrictDocument& state, int32_t d, int32_t slot,
                        const quorvin::VariationFinding& finding) {
    Start(finding.Rejected ? "error" : "warning", FindingKinds::Variation);
    finding_.Item = PlaceOf(state, d, slot);
    finding_.Reason = CodePageToUtf8(finding.Reason);
    StringSink line(finding_.TextLine);
    PutVariationLine(line, label_, state.District(d), d, slot, finding.Rejected, {},
                     finding.Reason);
    Send(finding.Rejected);
  }

  // A name that occurs twice is a warning at the later of its two lines.
  void NameFinding(const DuplicatedName& name) {
    Start("warning", FindingKinds::DuplicatedName);
    const int32_t later = std::max(name.FirstDistrict, name.SecondDistrict);
    finding_.Item.Line = later;
    finding_.Item.District = CodePageToUtf8(name.Core);
    finding_.Reason = "District " + *finding_.Item.District + " is duplicated in that file";
    finding_.Other = FindingItem{};
    finding_.Other->Line = std::min(name.FirstDistrict, name.SecondDistrict);
    AppendLead(finding_.TextLine, label_, later, false);
    finding_.TextLine += finding_.Reason;
    Send(false);
  }

  // A pair of the check across the whole file; it adds to no count.
  void Duplicate(const DistrictDocument& state, const CompleteCheckPair& pair) {
    Start("warning", FindingKinds::DuplicatePair);
    finding_.Item = PlaceOf(state, pair.FirstDistrict, pair.FirstSlot);
    finding_.Other = PlaceOf(state, pair.SecondDistrict, pair.SecondSlot);
    // The reason is the pair's line as the system words it.
    std::string pairLine;
    AppendCompleteCheckLine(pairLine, state, pair);
    StringSink line(finding_.TextLine);
    PutPairLine(line, label_, pair, pairLine);
    finding_.Reason = CodePageToUtf8(pairLine);
    formatter_.Report(finding_);
  }

 private:
  void Start(const char* severity, const char* kind) {
    finding_.File = label_;
    finding_.Item = FindingItem{};
    finding_.Severity = severity;
    finding_.Kind = kind;
    finding_.TextLine.clear();
    finding_.Other.reset();
  }
  void Send(bool isError) {
    formatter_.Report(finding_);
    ++(isError ? report_.Errors : report_.Warnings);
  }

  const std::string& label_;
  FileCheckReport& report_;
  FindingFormatter& formatter_;
  quorvin::Finding finding_;
};

void AddReaderFindings(ReportWriter& out, const ReadResults& results,
                       const std::vector<ReadMessage>& messages) {
  for (const ReaderItem& item : ReaderFindingOrder(results, messages)) {
    ForEachReaderFinding(item, results, messages,
                         [&out](int32_t lineNumber, bool isError, std::string_view text) {
                           out.ReaderFinding(lineNumber, isError, text);
                         });
  }
}

// The reader's findings for a formatter that reads only the text lines, in
// the same order, made in blocks on the cores.
void AddReaderLines(const std::string& sFileLabel, const ReadResults& results,
                    const std::vector<ReadMessage>& messages, FileCheckReport& report,
                    FindingFormatter& formatter) {
  const std::vector<ReaderItem> items = ReaderFindingOrder(results, messages);
  WriteInBlocks(items.size(), 8192, 4096, report, formatter, [&](size_t k, LineBlock& block) {
    ForEachReaderFinding(items[k], results, messages,
                         [&](int32_t lineNumber, bool isError, std::string_view text) {
                           AppendLine(block.Text, [&](auto& line) {
                             PutReaderLine(line, sFileLabel, lineNumber, isError, text);
                             line.Put('\n');
                           });
                           ++(isError ? block.Errors : block.Warnings);
                         });
  });
}

// Counts the live slots of district line d into block and calls
// slotToShow(slot, entry) for each slot with a fact to show, in slot order.
template <typename SlotToShow>
void ForEachSlotToShow(const DistrictRecord& district, LineBlock& block,
                       const SlotToShow& slotToShow) {
  ++block.DistrictLines;
  int32_t slot = 0;
  for (const VariationEntry& entry : district.Variations) {
    ++slot;
    if (entry.IsDeleted()) continue;
    ++block.Variations;
    // A slot without a fact to show has nothing to describe: most slots,
    // told by one test of the four facts together.
    if (!(entry.IsInvalid | entry.HasWarning | entry.IsDuplicate | entry.UnusualCapitals)) continue;
    slotToShow(slot, entry);
  }
}

void AddVariationFindings(ReportWriter& out, const DistrictDocument& state,
                          FileCheckReport& report) {
  LineBlock counts;
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
    if (state.District(d).IsRetainedLine) continue;
    ForEachSlotToShow(state.District(d), counts, [&](int32_t slot, const VariationEntry&) {
      const VariationFinding description = DescribeVariation(state, d, slot);
      if (description.Shade != VariationShade::Default)
        out.VariationFinding(state, d, slot, description);
    });
  }
  report.DistrictLines += counts.DistrictLines;
  report.Variations += counts.Variations;
}

// The variations' findings for a formatter that reads only the text lines,
// in district order; and the duplicated names, from the rows of the names
// made on the way, while each district's record is at hand.
std::vector<DuplicatedName> AddVariationLines(const std::string& sFileLabel,
                                              const DistrictDocument& state,
                                              FileCheckReport& report,
                                              FindingFormatter& formatter) {
  // Only district lines have variations: a file of blank lines shares out
  // nothing.
  std::vector<int32_t> districts;
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
    if (!state.District(d).IsRetainedLine) districts.push_back(d);
  }
  constexpr size_t Round = 32768;
  constexpr size_t MinimumPart = 2048;
  // A round's parts are fewer only in a last, shorter round.
  const size_t parts = PartCount(std::min(districts.size(), Round), MinimumPart);
  NameRowParts names(state, parts, (districts.size() + Round) / parts);
  WriteInBlocks(districts.size(), Round, MinimumPart, report, formatter, [&](size_t k,
                                                                          LineBlock& block) {
    const int32_t d = districts[k];
    const DistrictRecord& district = state.District(d);
    names.Add(block.Part, d);
    // The reasons are taken in parts, straight into the lines. Kept by each
    // thread from district to district, as are the lines' starts: each made
    // once for a district, at the first of its lines of that severity, as
    // most districts with a line have several.
    thread_local VariationReason reason;
    thread_local std::string starts[2];  // a warning's and an error's
    bool made[2] = {false, false};
    ForEachSlotToShow(district, block, [&](int32_t slot, const VariationEntry& entry) {
      DescribeVariationInParts(district, entry, reason);
      if (reason.Shade == VariationShade::Default) return;
      const bool rejected = reason.Rejected;
      std::string& start = starts[rejected ? 1 : 0];
      if (!made[rejected ? 1 : 0]) {
        made[rejected ? 1 : 0] = true;
        AssignLine(start, [&](auto& line) {
          PutVariationLineStart(line, sFileLabel, district, d, rejected);
        });
      }
      AppendLine(block.Text, [&](auto& line) {
        line.Put(start);
        PutVariationLineEnd(line, entry.Text, slot, reason.Lead, reason.Rest);
        line.Put('\n');
      });
      ++(rejected ? block.Errors : block.Warnings);
    });
  });
  return names.Names();
}

// The pairs of the check across the whole file for a formatter that reads
// only the text lines: in blocks of pairs shared among the cores and written
// in order, a round at a time so that the blocks stay small.
void AddPairLines(const std::string& sFileLabel, const DistrictDocument& state,
                  const std::vector<CompleteCheckPair>& pairs, FileCheckReport& report,
                  FindingFormatter& formatter) {
  WriteInBlocks(pairs.size(), 16384, 1024, report, formatter, [&](size_t k, LineBlock& block) {
    thread_local std::string pairLine;
    pairLine.clear();
    AppendCompleteCheckLine(pairLine, state, pairs[k]);
    AppendLine(block.Text, [&](auto& line) {
      PutPairLine(line, sFileLabel, pairs[k], pairLine);
      line.Put('\n');
    });
  });
}

}  // namespace

FileCheckReport BuildCheckReport(const std::string& sFileLabel, const DistrictDocument& state,
                                 const ReadResults& results,
                                 const std::vector<ReadMessage>& messages,
                                 const CheckOptions& options, FindingFormatter& formatter,
                                 ReadCoreForms cores) {
  FileCheckReport report;
  ReportWriter out(sFileLabel, report, formatter);
  const bool fields = formatter.WantsFields();
  // The pairs across the file are found first, so that the core forms the
  // read kept are given back before the other findings take room; they are
  // written in their turn.
  std::vector<CompleteCheckPair> pairs;
  if (options.CrossCheck) pairs = CompleteCheckPairs(state, CheckList::Chosen, std::move(cores));
  cores = ReadCoreForms{};
  // The names that meet in the district list once their markers are
  // stripped: few, so written one at a time.
  std::vector<DuplicatedName> names;
  if (fields) {
    AddReaderFindings(out, results, messages);
    AddVariationFindings(out, state, report);
    names = DuplicatedDistrictNames(state);
  } else {
    AddReaderLines(sFileLabel, results, messages, report, formatter);
    names = AddVariationLines(sFileLabel, state, report, formatter);
  }
  for (const DuplicatedName& name : names) out.NameFinding(name);

  if (options.CrossCheck) {
    // Without a pair the summary says so.
    report.Pairs = static_cast<int32_t>(pairs.size());
    if (fields) {
      for (const CompleteCheckPair& pair : pairs) out.Duplicate(state, pair);
    } else {
      AddPairLines(sFileLabel, state, pairs, report, formatter);
    }
  }
  if (options.Similar) {
    const SimilarClusters clusters = FindSimilarClusters(state);
    report.SimilarPairs = clusters.Pairs;
    report.SimilarClusters = static_cast<int64_t>(clusters.Count());
    ReportSimilarClusters(sFileLabel, state, clusters, formatter);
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
    summary.TextLine += ", " + std::to_string(report.SimilarPairs) + " similar pairs in " +
                        std::to_string(report.SimilarClusters) + " clusters";
    summary.Counts.emplace_back("similar_pairs", report.SimilarPairs);
    summary.Counts.emplace_back("similar_clusters", report.SimilarClusters);
  }
  formatter.Report(summary);
  return report;
}

}  // namespace quorvin
