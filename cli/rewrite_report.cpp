/*
 * Sets the bytes kept from reading a district file against its records, to tell what writing it
 * back would change. RewriteChanges cuts the bytes into lines, pairs line d with district d, and
 * tells the spaces trimmed around a line before the slots dropped within it. Without kept bytes,
 * or when the two counts differ, it can tell the dropped slots alone.
 */
#include "cli/rewrite_report.h"

#include <string_view>

#include "core/code_page.h"
#include "core/variation_rules.h"

namespace quorvin {

namespace {

// The lines of the file as read, ended by CR LF, LF or CR.
std::vector<std::string_view> LinesOf(std::string_view bytes) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = start;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    lines.push_back(bytes.substr(start, end - start));
    // CR LF is one ending, while a lone CR ends a line by itself: "a\r\rb" gives "a", "" and "b".
    if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

// Piece j of a district line (1: the first variation), as the reader split it.
std::string_view PieceOf(std::string_view line, int32_t j) {
  size_t bar = line.find('|');
  // For j = 2 in "A|x|y" this steps once, from the bar before x to the bar before y.
  for (int32_t k = 1; k < j && bar != std::string_view::npos; ++k) bar = line.find('|', bar + 1);
  if (bar == std::string_view::npos) return {};
  const size_t end = line.find('|', bar + 1);
  return line.substr(bar + 1, end == std::string_view::npos ? end : end - bar - 1);
}

}  // namespace

std::vector<RewriteChange> RewriteChanges(const DistrictDocument& state) {
  std::vector<RewriteChange> changes;
  const std::vector<std::string_view> lines =
      state.FileBytes ? LinesOf(std::string_view(state.FileBytes->data(), state.FileBytes->size()))
                      : std::vector<std::string_view>();
  // Each record is one line of the file, in order.
  const bool linesKnown = lines.size() == static_cast<size_t>(state.DistrictCount());
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
    const DistrictRecord& record = state.District(d);
    const std::string_view raw =
        linesKnown ? lines[static_cast<size_t>(d - 1)] : std::string_view();
    const std::string_view trimmed = TrimSpaces(raw);
    if (linesKnown && trimmed.size() != raw.size()) {
      // A line that trims to nothing has no start left, so it is told once, as trimmed at the end.
      const bool atStart = !trimmed.empty() && raw.front() == ' ';
      const bool atEnd = !raw.empty() && raw.back() == ' ';
      changes.push_back({d, atStart && atEnd ? "spaces trimmed at the line's start and end"
                            : atStart        ? "spaces trimmed at the line's start"
                                             : "spaces trimmed at the line's end"});
    }
    if (record.IsRetainedLine) continue;
    int32_t slot = 0;
    for (const VariationEntry& entry : record.Variations) {
      // Counted before the deleted test, so that slot stays the position in the line that PieceOf
      // looks up.
      ++slot;
      if (!entry.IsDeleted()) continue;
      const bool loneTab = linesKnown && PieceOf(trimmed, slot) == DeletedSlotText;
      changes.push_back(
          {d, "District " + CodePageToUtf8(record.Name) + ", variation " + std::to_string(slot) +
                  (loneTab ? ": a lone-tab variation removed" : ": a blank variation removed")});
    }
  }
  return changes;
}

}  // namespace quorvin
