#include "core/complete_check.h"

#include <array>
#include <cstdio>

#include "core/code_page.h"
#include "core/duplicates.h"
#include "core/variation_rules.h"
#include "core/variation_sort.h"

namespace quorvin {

CompleteCheckResult CompleteVariationCheck(const EditorState& state) {
  // Entry 0 holds nothing, as the sort works on entries 1..n. Slot 0 stands
  // for the district's name, which takes part as one of its own district's
  // variations, so a variation equal to any district's name is reported too.
  size_t count = 0;
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
    const DistrictRecord& district = state.District(d);
    if (!district.IsRetainedLine) count += 1 + static_cast<size_t>(district.VariationCount());
  }
  std::vector<SlotSortEntry> items;
  items.reserve(count + 1);
  items.emplace_back();
  const auto keyOf = [&state](int32_t d, int32_t slot) -> std::string_view {
    const DistrictRecord& district = state.District(d);
    return slot == 0 ? district.Name.View() : CoreFormOf(district.Variations[slot].Text).Core;
  };
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
    const DistrictRecord& district = state.District(d);
    if (district.IsRetainedLine) continue;
    items.push_back(SlotSortEntry{PackedKey::Of(district.Name), d, 0});
    // Deleted slots go in as well; the duplicate rule never matches them.
    for (int32_t v = 1; v <= district.VariationCount(); ++v) {
      items.push_back(SlotSortEntry{PackedKey::Of(keyOf(d, v)), d, v});
    }
  }
  const auto n = static_cast<int32_t>(items.size()) - 1;
  const auto keyText = [&keyOf](const SlotSortEntry& entry) {
    return keyOf(entry.District, entry.Slot);
  };
  QuickSortItems(items.data(), 1, n, SlotEntryLess<decltype(keyText)>{keyText});

  // The text an entry is compared and reported by: a name entry's is the
  // name in capitals.
  std::string upperA;
  std::string upperB;
  const auto textOf = [&state](const SlotSortEntry& entry, std::string& upper) -> std::string_view {
    const DistrictRecord& district = state.District(entry.District);
    if (entry.Slot != 0) return district.Variations[entry.Slot].Text;
    upper.assign(district.Name.View());
    for (char& c : upper) c = UpperCaseFast(c);
    return upper;
  };

  CompleteCheckResult result;
  for (int32_t i = 1; i < n; ++i) {
    const SlotSortEntry& a = items[static_cast<size_t>(i)];
    const SlotSortEntry& b = items[static_cast<size_t>(i) + 1];
    const std::string_view textA = textOf(a, upperA);
    const std::string_view textB = textOf(b, upperB);
    if (!IsDuplicateVariation(textA, textB, a.District, b.District, state.Districts)) continue;
    ++result.Pairs;
    result.Places.push_back(CompleteCheckPair{a.District, a.Slot, b.District, b.Slot});
    const StoredText& nameA = state.District(a.District).Name;
    const StoredText& nameB = state.District(b.District).Name;
    // Two districts of the same name count as one here.
    std::string line(nameA.View());
    if (nameA == nameB) {
      line += " contains a duplicate variation - ";
    } else {
      line += " and ";
      line += nameB;
      line += " both use the variation ";
    }
    line += textA;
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
