#include "core/duplicates.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/code_page.h"
#include "core/variation_rules.h"

namespace quorvin {

namespace {

// The parts of one variation that the duplicate rule looks at.
struct ComparedForm {
  std::string Core;
  std::string Suffix;
  bool Dated = false;
  bool Dependent = false;
};

ComparedForm CompareFormOf(std::string_view text) {
  const CoreFormResult form = CoreForm(TrimSpaces(text));
  ComparedForm result;
  result.Core = std::string(TrimSpaces(form.Core));
  const std::string_view prefix = TrimSpaces(form.CorePrefix);
  result.Suffix = std::string(TrimSpaces(form.CoreSuffix));
  result.Dated = prefix.find(DateMarker) != std::string_view::npos;
  result.Dependent = result.Suffix.find(DateMarker) != std::string::npos;
  return result;
}

// Two dated variations only duplicate each other when their districts existed
// at the same time.
bool YearsOverlap(const DistrictRecord& a, const DistrictRecord& b) {
  if (b.Founded > a.Abolished || a.Founded > b.Abolished) return false;
  if (a.Founded == b.Abolished) return !(a.QtrF > b.QtrA);
  if (b.Founded == a.Abolished) return !(b.QtrF > a.QtrA);
  return true;
}

// What the rule asks once the cores are equal: suffixes, dates and dependencies.
bool MarkersMatch(const ComparedForm& a, const ComparedForm& b, int32_t DistrictA,
                  int32_t DistrictB, const DistrictList& Districts) {
  // One suffix missing still matches; two different ones do not.
  if (a.Suffix != b.Suffix && !a.Suffix.empty() && !b.Suffix.empty()) return false;

  if (a.Dated != b.Dated) return false;
  if (a.Dated && b.Dated && !YearsOverlap(Districts[DistrictA], Districts[DistrictB])) {
    return false;
  }

  // A dependency text ties a variation to its district.
  if ((a.Dependent || b.Dependent) && DistrictA != DistrictB && a.Suffix != b.Suffix) {
    return false;
  }
  return true;
}

}  // namespace

bool IsDuplicateVariation(std::string_view A, std::string_view B, int32_t DistrictA,
                          int32_t DistrictB, const DistrictList& Districts) {
  const ComparedForm a = CompareFormOf(A);
  const ComparedForm b = CompareFormOf(B);

  if (a.Core == DeletedSlotText || b.Core == DeletedSlotText) return false;
  if (UpperCase(a.Core) != UpperCase(b.Core)) return false;
  return MarkersMatch(a, b, DistrictA, DistrictB, Districts);
}

bool MarkersAllowDuplicate(std::string_view A, std::string_view B, int32_t DistrictA,
                           int32_t DistrictB, const DistrictList& Districts) {
  return MarkersMatch(CompareFormOf(A), CompareFormOf(B), DistrictA, DistrictB, Districts);
}

DistrictDuplicateMatch IsDuplicateInDistrict(const EditorState& state, std::string_view Candidate) {
  DistrictDuplicateMatch match;
  const int32_t current = state.CurrentDistrict;
  if (!state.Districts.Contains(current)) return match;
  const DistrictRecord& d = state.District(current);

  for (int32_t k = 1; k <= d.VariationCount(); ++k) {
    if (IsDuplicateVariation(d.Variations[k].Text, Candidate, current, current, state.Districts)) {
      match.Found = true;
      match.DuplicateIndex = k;
      return match;
    }
  }
  if (IsDuplicateVariation(Candidate, d.Name, current, current, state.Districts)) {
    match.Found = true;
  }
  return match;
}

void SortVariationItems(std::vector<VariationSortItem>& Items, int32_t Low, int32_t High) {
  // The larger part is sorted by the loop and only the smaller one by
  // recursion, so a long run of equal or ordered keys cannot exhaust the
  // stack. The two parts are disjoint, so the result is the same in any order.
  while (High > Low) {
    int32_t i = Low;
    int32_t j = High;
    const std::string pivotKey =
        Items[static_cast<size_t>((static_cast<int64_t>(Low) + High) / 2)].Key;
    while (i <= j) {
      while (Items[static_cast<size_t>(i)].Key < pivotKey) {
        ++i;
        if (i >= High) break;
      }
      while (pivotKey < Items[static_cast<size_t>(j)].Key) {
        --j;
        if (j <= Low) break;
      }
      if (i > j) break;
      std::swap(Items[static_cast<size_t>(i)], Items[static_cast<size_t>(j)]);
      ++i;
      --j;
    }
    // Left part Low..j when Low < j, right part i..High when i < High.
    const int64_t leftSize = Low < j ? static_cast<int64_t>(j) - Low : 0;
    const int64_t rightSize = i < High ? static_cast<int64_t>(High) - i : 0;
    if (leftSize < rightSize) {
      if (Low < j) SortVariationItems(Items, Low, j);
      Low = i;
    } else {
      if (i < High) SortVariationItems(Items, i, High);
      High = j;
    }
  }
}

bool ScanDistrictDuplicates(EditorState& state, int32_t District, bool AppendPairs) {
  if (!AppendPairs) state.DuplicatePairs.clear();

  DistrictRecord* record = state.EditDistrict(District);
  if (record == nullptr) return false;
  DistrictRecord& d = *record;
  const int32_t n = d.VariationCount();
  // Fewer than two live variations make no pair: a line of millions of blank
  // pieces is not sorted.
  int32_t live = 0;
  for (VariationEntry& slot : d.Variations) {
    slot.IsDuplicate = false;
    if (!slot.IsDeleted()) ++live;
  }
  if (live < 2) {
    d.DuplicateCount = 0;
    return false;
  }
  std::vector<VariationSortItem> items(static_cast<size_t>(n) + 1);
  for (int32_t k = 1; k <= n; ++k) {
    VariationEntry& slot = *d.Variations.Find(k);
    slot.IsDuplicate = false;
    VariationSortItem& item = items[static_cast<size_t>(k)];
    item.SlotIndex = k;
    item.Text = slot.Text.ToString();
    // Not trimmed again: a space left before a suffix stays in the key.
    item.Key = UpperCase(CoreForm(slot.Text).Core);
    item.DistrictIndex = District;
  }
  d.DuplicateCount = 0;
  if (n < 2) return false;

  SortVariationItems(items, 1, n);

  // Counted in full here; the record's 16-bit count stops at its largest value.
  int32_t pairs = 0;
  for (int32_t k = 1; k <= n - 1; ++k) {
    const VariationSortItem& first = items[static_cast<size_t>(k)];
    const VariationSortItem& second = items[static_cast<size_t>(k) + 1];
    if (!IsDuplicateVariation(first.Text, second.Text, first.DistrictIndex, second.DistrictIndex,
                              state.Districts)) {
      continue;
    }
    ++pairs;
    if (d.DuplicateCount < std::numeric_limits<int16_t>::max()) ++d.DuplicateCount;
    VariationEntry& a = *d.Variations.Find(first.SlotIndex);
    VariationEntry& b = *d.Variations.Find(second.SlotIndex);
    a.IsDuplicate = true;
    a.DuplicateOf = second.SlotIndex;
    b.DuplicateOf = first.SlotIndex;
    b.IsDuplicate = true;
    state.DuplicatePairs.push_back(DuplicatePair{first.Text, second.Text});
  }
  return pairs >= 1;
}

}  // namespace quorvin
