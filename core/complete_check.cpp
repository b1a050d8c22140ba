#include "core/complete_check.h"

#include <array>
#include <cstdio>

#include "core/code_page.h"
#include "core/duplicates.h"
#include "core/parallel_parts.h"
#include "core/variation_rules.h"
#include "core/variation_sort.h"

namespace quorvin {

namespace {

// The text an entry is compared and reported by: a variation's text, or a
// name entry's name in capitals (made in upper).
std::string_view EntryText(const EditorState& state, int32_t d, int32_t slot, std::string& upper) {
  const DistrictRecord& district = state.District(d);
  if (slot != 0) return district.Variations[slot].Text;
  upper.assign(district.Name.View());
  for (char& c : upper) c = UpperCaseFast(c);
  return upper;
}

}  // namespace

CompleteCheckResult CompleteVariationCheck(const EditorState& state) {
  // Entry 0 holds nothing, as the sort works on entries 1..n. Slot 0 stands
  // for the district's name, which takes part as one of its own district's
  // variations, so a variation equal to any district's name is reported too.
  std::vector<int32_t> districts;  // the district lines, in file order
  std::vector<size_t> firstEntry;  // where each one's entries begin
  size_t count = 0;
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
    const DistrictRecord& district = state.District(d);
    if (district.IsRetainedLine) continue;
    districts.push_back(d);
    firstEntry.push_back(count + 1);
    count += 1 + static_cast<size_t>(district.VariationCount());
  }
  const auto keyOf = [&state](int32_t d, int32_t slot) -> std::string_view {
    const DistrictRecord& district = state.District(d);
    return slot == 0 ? district.Name.View() : CoreFormOf(district.Variations[slot].Text).Core;
  };
  std::vector<SlotSortEntry> items(count + 1);
  ForEachPart(districts.size(), 5000, [&](size_t, size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) {
      const int32_t d = districts[k];
      size_t at = firstEntry[k];
      items[at++] = SlotSortEntry{PackedKey::Of(state.District(d).Name), d, 0};
      // Deleted slots go in as well; the duplicate rule never matches them.
      for (int32_t v = 1; v <= state.District(d).VariationCount(); ++v) {
        items[at++] = SlotSortEntry{PackedKey::Of(keyOf(d, v)), d, v};
      }
    }
  });
  std::vector<int32_t>().swap(districts);
  std::vector<size_t>().swap(firstEntry);

  const auto n = static_cast<int32_t>(count);
  const auto keyText = [&keyOf](const SlotSortEntry& entry) {
    return keyOf(entry.District, entry.Slot);
  };
  ParallelQuickSortItems(items.data(), 1, n, SlotEntryLess<decltype(keyText)>{keyText}, 3);

  // Neighbours compared in parts at once, the pairs put together in order.
  const size_t neighbours = n > 1 ? static_cast<size_t>(n) - 1 : 0;
  std::vector<std::vector<CompleteCheckPair>> parts(PartCount(neighbours, 20000));
  ForEachPart(neighbours, 20000, [&](size_t part, size_t begin, size_t end) {
    std::string upperA;
    std::string upperB;
    for (size_t i = begin + 1; i <= end; ++i) {
      const SlotSortEntry& a = items[i];
      const SlotSortEntry& b = items[i + 1];
      // A variation's key is its core form, which the rule compares trimmed:
      // most neighbours differ within the packed bytes, with no need to look.
      // A name's key is the whole name, markers included, so names are looked at.
      if (a.Slot != 0 && b.Slot != 0 && !PackedKey::MayMatchTrimmed(a.Key, b.Key)) continue;
      if (IsDuplicateVariation(EntryText(state, a.District, a.Slot, upperA),
                               EntryText(state, b.District, b.Slot, upperB), a.District, b.District,
                               state.Districts)) {
        parts[part].push_back(CompleteCheckPair{a.District, a.Slot, b.District, b.Slot});
      }
    }
  });
  // The lines are made once the entries are gone: the sort is what needs
  // the memory.
  std::vector<SlotSortEntry>().swap(items);

  CompleteCheckResult result;
  for (const std::vector<CompleteCheckPair>& found : parts) {
    result.Places.insert(result.Places.end(), found.begin(), found.end());
  }
  result.Pairs = static_cast<int32_t>(result.Places.size());
  result.Lines.reserve(result.Places.size());
  std::string upper;
  for (const CompleteCheckPair& pair : result.Places) {
    const StoredText& nameA = state.District(pair.FirstDistrict).Name;
    const StoredText& nameB = state.District(pair.SecondDistrict).Name;
    // Two districts of the same name count as one here.
    std::string line(nameA.View());
    if (nameA == nameB) {
      line += " contains a duplicate variation - ";
    } else {
      line += " and ";
      line += nameB;
      line += " both use the variation ";
    }
    line += EntryText(state, pair.FirstDistrict, pair.FirstSlot, upper);
    result.Lines.push_back(std::move(line));
  }
  if (result.Pairs == 0) {
    result.Lines.emplace_back("No duplicates found");
  }
  return result;
}

std::string FormatReportDate(int year, int month, int day) {
  static constexpr std::array<const char*, 12> monthNames = {
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char* monthName = (month >= 1 && month <= 12) ? monthNames[month - 1] : "";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d %s %04d", day, monthName, year);
  return buffer;
}

std::vector<std::string> DuplicateReportLines(const std::string& sFileName,
                                              const std::string& sDateText,
                                              const std::string& sShortTimeText,
                                              const std::vector<std::string>& items) {
  std::vector<std::string> lines;
  lines.reserve(items.size() + 3);
  lines.push_back("Duplicate Check on File " + sFileName);
  lines.push_back("Check performed on " + sDateText + " at " + sShortTimeText);
  lines.emplace_back();
  lines.insert(lines.end(), items.begin(), items.end());
  return lines;
}

}  // namespace quorvin
