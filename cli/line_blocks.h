#pragma once
// The checker's text lines for many findings at once: made in blocks on the
// cores and handed to the formatter in order, so the output is what one pass in
// order would print.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/check_report.h"
#include "cli/finding_formatter.h"
#include "core/parallel_work.h"

namespace quorvin {

inline void AppendNumber(std::string& out, int32_t number) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
}

// What a text output prints of some findings, counted: a block of lines.
struct LineBlock {
  std::string Text;
  int32_t DistrictLines = 0;
  int32_t Variations = 0;
  int32_t Errors = 0;
  int32_t Warnings = 0;
};

// Makes the blocks of items [0, count) in rounds, each round's items shared
// among the cores in parts, and hands them to the formatter in order, adding up
// their counts; appendItem(k, block) adds item k's lines to a block. A round
// at a time, so that the blocks stay small.
template <typename AppendItem>
void WriteInBlocks(size_t count, size_t round, size_t minimumPart, FileCheckReport& report,
                   FindingFormatter& formatter, const AppendItem& appendItem) {
  // Kept from round to round, so their memory is taken once.
  std::vector<LineBlock> blocks;
  for (size_t first = 0; first < count; first += round) {
    const size_t n = std::min(round, count - first);
    blocks.resize(PartCount(n, minimumPart));
    for (LineBlock& block : blocks) {
      block.Text.clear();
      block.DistrictLines = block.Variations = block.Errors = block.Warnings = 0;
    }
    ForEachPart(n, minimumPart, [&](size_t part, size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) appendItem(first + i, blocks[part]);
    });
    for (const LineBlock& block : blocks) {
      formatter.ReportText(block.Text);
      report.DistrictLines += block.DistrictLines;
      report.Variations += block.Variations;
      report.Errors += block.Errors;
      report.Warnings += block.Warnings;
    }
  }
}

}  // namespace quorvin
