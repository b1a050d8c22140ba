#pragma once
// The findings of one district file as the checker reports them without the
// check across the whole file: what the reader showed or left on a result
// line, each variation the rules colour, and each district name that occurs
// twice. The checker prints them; the window lists them in its problems
// panel. Texts are code-page bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/complete_check.h"
#include "core/district_document.h"
#include "core/district_file.h"
#include "core/duplicated_names.h"

namespace quorvin {

enum class FindingSeverity : uint8_t { Error, Warning, Duplicate };

struct FileFinding {
  int32_t Line = 0;      // the line of the file; 0 for the whole file
  int32_t District = 0;  // the district record it is about; 0 for none
  int32_t Slot = 0;      // the variation slot; 0 for the line or the name
  FindingSeverity Severity = FindingSeverity::Warning;
  std::string Reason;  // what the checker prints after the finding's place
  // A pair of the check across the whole file: where its second entry stands.
  int32_t OtherDistrict = 0;
  int32_t OtherSlot = 0;
};

// "error", "warning" or "duplicate", as the checker names them.
const char* SeverityName(FindingSeverity severity);

// One of the reader's findings in the order they are reported: a message
// (Message) or a result line, by its index.
struct ReaderItem {
  uint32_t Index = 0;
  bool Message = false;
};

// Both lists are in line order, and a line's messages are shown while it is
// read, before its result text is made.
std::vector<ReaderItem> ReaderFindingOrder(const ReadResults& results,
                                           const std::vector<ReadMessage>& messages);

std::string_view FirstLineOf(std::string_view text);
// A result line may hold several findings separated by CR LF: part(text)
// for each, in order, empty ones left out.
template <typename Part>
void ForEachResultLinePart(std::string_view text, const Part& part) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) part(text.substr(start, end - start));
    start = end + 2;
  }
}
std::vector<std::string_view> ResultLineParts(std::string_view text);

// Calls finding(lineNumber, isError, codePageText) for each finding of item:
// a message's first line, or each part of a result line.
template <typename Finding>
void ForEachReaderFinding(const ReaderItem& item, const ReadResults& results,
                          const std::vector<ReadMessage>& messages, const Finding& finding) {
  if (item.Message) {
    const ReadMessage& message = messages[item.Index];
    finding(message.LineNumber, message.RetainsIncompleteLine, FirstLineOf(message.Text));
    return;
  }
  const ResultLine& result = results.ResultLines[item.Index];
  ForEachResultLinePart(result.Text,
                        [&](std::string_view part) { finding(result.LineNumber, false, part); });
}

// The reader's findings, in the order the checker reports them. A finding
// on a line that is a record of state names that record.
void AppendReaderFindings(const DistrictDocument& state, const ReadResults& results,
                          const std::vector<ReadMessage>& messages, std::vector<FileFinding>& out);
// The findings of district line d's variations, in slot order, as they are
// now (after an edit, the district's findings are these again).
void AppendDistrictFindings(const DistrictDocument& state, int32_t d,
                            std::vector<FileFinding>& out);
// The names that occur twice: warnings on the whole file, naming the first.
void AppendNameFindings(const DistrictDocument& state, std::vector<FileFinding>& out);
// The same for the duplicated names already found (DuplicatedDistrictNames).
void AppendNameFindings(const std::vector<DuplicatedName>& names, std::vector<FileFinding>& out);

// The pairs of the check across the whole file, in its order: each at its
// first entry's line, severity Duplicate, with the check's line as reason.
void AppendPairFindings(const DistrictDocument& state, const std::vector<CompleteCheckPair>& pairs,
                        std::vector<FileFinding>& out);

// All of them, in the checker's order: the reader's, the variations' by
// district, the names'.
std::vector<FileFinding> CollectFileFindings(const DistrictDocument& state,
                                             const ReadResults& results,
                                             const std::vector<ReadMessage>& messages);
// The same with the file's duplicated names already found, as the window
// finds them once for its list and its findings.
std::vector<FileFinding> CollectFileFindings(const DistrictDocument& state,
                                             const ReadResults& results,
                                             const std::vector<ReadMessage>& messages,
                                             const std::vector<DuplicatedName>& names);

}  // namespace quorvin
