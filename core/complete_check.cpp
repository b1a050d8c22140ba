#include "core/complete_check.h"

#include <array>
#include <cstdio>

#include "core/code_page.h"
#include "core/duplicates.h"
#include "core/variation_rules.h"

namespace quorvin {

CompleteCheckResult CompleteVariationCheck(const EditorState& state) {
  // Entry 0 holds nothing, as the sort works on entries 1..n.
  std::vector<VariationSortItem> items(1);
  items.reserve(501);
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
    const DistrictRecord& district = state.District(d);
    if (district.IsRetainedLine) {
      continue;
    }
    // The name takes part as one of its own district's variations, so a
    // variation equal to any district's name is reported too.
    VariationSortItem nameItem;
    nameItem.Text = UpperCase(district.Name);
    nameItem.Key = nameItem.Text;
    nameItem.DistrictName = district.Name.ToString();
    nameItem.DistrictIndex = d;
    nameItem.SlotIndex = 0;
    items.push_back(std::move(nameItem));
    int32_t slotNumber = 0;
    for (const VariationEntry& slot : district.Variations) {
      // Deleted slots go in as well; the duplicate rule never matches them.
      const std::string_view text = slot.Text;
      VariationSortItem item;
      item.Text = std::string(text);
      item.Key = UpperCase(CoreForm(text).Core);
      item.DistrictName = district.Name.ToString();
      item.DistrictIndex = d;
      item.SlotIndex = ++slotNumber;
      items.push_back(std::move(item));
    }
  }
  const auto n = static_cast<int32_t>(items.size()) - 1;
  SortVariationItems(items, 1, n);

  CompleteCheckResult result;
  for (int32_t i = 1; i < n; ++i) {
    const VariationSortItem& a = items[static_cast<size_t>(i)];
    const VariationSortItem& b = items[static_cast<size_t>(i) + 1];
    if (!IsDuplicateVariation(a.Text, b.Text, a.DistrictIndex, b.DistrictIndex, state.Districts)) {
      continue;
    }
    ++result.Pairs;
    result.Places.push_back(
        CompleteCheckPair{a.DistrictIndex, a.SlotIndex, b.DistrictIndex, b.SlotIndex});
    // Two districts of the same name count as one here.
    if (a.DistrictName == b.DistrictName) {
      result.Lines.push_back(a.DistrictName + " contains a duplicate variation - " + a.Text);
    } else {
      result.Lines.push_back(a.DistrictName + " and " + b.DistrictName +
                             " both use the variation " + a.Text);
    }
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
