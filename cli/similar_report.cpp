#include "cli/similar_report.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <thread>

#include "core/code_page.h"

namespace quorvin {

namespace {

std::string_view StoredTextOf(const DistrictRecord& district, int32_t Slot) {
  return Slot == 0 ? std::string_view(district.Name)
                   : std::string_view(district.Variations[Slot].Text);
}

void Describe(const EditorState& state, const SimilarItem& item, FindingItem& out) {
  const DistrictRecord& district = state.District(item.District);
  out.Line = item.District;
  out.District = CodePageToUtf8(district.Name);
  out.Variation = item.Slot;
  out.Text = CodePageToUtf8(StoredTextOf(district, item.Slot));
}

// The text lines of pairs[from, to), each ended by a line feed.
std::string TextLines(const std::string& sFileLabel, const EditorState& state,
                      const std::vector<SimilarPair>& pairs, size_t from, size_t to) {
  std::string lines;
  std::string firstPart;
  SimilarItem first{-1, -1};
  FindingItem item;
  for (size_t k = from; k < to; ++k) {
    const SimilarPair& pair = pairs[k];
    // Pairs come ordered by their first item: its part of the line is made
    // once for all its pairs.
    if (!(pair.First == first)) {
      first = pair.First;
      Describe(state, first, item);
      firstPart = sFileLabel;
      firstPart += ':';
      firstPart += std::to_string(first.District);
      firstPart += ": note: \"";
      firstPart += *item.Text;
      firstPart += "\" in District ";
      firstPart += *item.District;
      firstPart += " is one edit from \"";
    }
    const DistrictRecord& district = state.District(pair.Second.District);
    lines += firstPart;
    lines += CodePageToUtf8(StoredTextOf(district, pair.Second.Slot));
    lines += "\" in District ";
    lines += CodePageToUtf8(district.Name);
    lines += " (line ";
    lines += std::to_string(pair.Second.District);
    lines += ")\n";
  }
  return lines;
}

}  // namespace

void ReportSimilarPairs(const std::string& sFileLabel, const EditorState& state,
                        const std::vector<SimilarPair>& pairs, FindingSink& sink) {
  if (!sink.WantsFields()) {
    // A file of many pairs prints a million lines: blocks of them are made by
    // a few threads at once and written in order.
    constexpr size_t kBlock = 2048;
    const size_t threads = pairs.size() < 4 * kBlock
                               ? 1
                               : std::min(4U, std::max(1U, std::thread::hardware_concurrency()));
    std::vector<std::string> blocks(threads);
    for (size_t start = 0; start < pairs.size(); start += threads * kBlock) {
      const auto make = [&](size_t t) {
        const size_t from = std::min(pairs.size(), start + t * kBlock);
        blocks[t] =
            TextLines(sFileLabel, state, pairs, from, std::min(pairs.size(), from + kBlock));
      };
      std::vector<std::thread> helpers;
      size_t started = 1;
      // Without a thread this one makes that block too.
      try {
        for (; started < threads; ++started) helpers.emplace_back(make, started);
      } catch (const std::system_error&) {
      }
      make(0);
      for (size_t t = started; t < threads; ++t) make(t);
      for (std::thread& helper : helpers) helper.join();
      for (const std::string& block : blocks) sink.ReportText(block);
    }
    return;
  }

  Finding finding;
  finding.File = sFileLabel;
  finding.Severity = "note";
  finding.Reason = "one edit apart";
  FindingItem other;
  for (const SimilarPair& pair : pairs) {
    Describe(state, pair.First, finding.Item);
    Describe(state, pair.Second, other);
    finding.TextLine =
        TextLines(sFileLabel, state, pairs, static_cast<size_t>(&pair - pairs.data()),
                  static_cast<size_t>(&pair - pairs.data()) + 1);
    finding.TextLine.pop_back();
    finding.Other = other;
    sink.Report(finding);
  }
}

}  // namespace quorvin
