#include "core/duplicates.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/code_page.h"
#include "core/variation_rules.h"
#include "core/variation_sort.h"

namespace quorvin {

namespace {

// The parts of one variation that the duplicate rule looks at, as parts of
// its text.
struct ComparedForm {
  std::string_view Core;
  std::string_view Suffix;
  bool Dated = false;
  bool Dependent = false;
};

ComparedForm CompareFormOf(std::string_view text) {
  const CoreFormView form = CoreFormOf(TrimSpaces(text));
  ComparedForm result;
  result.Core = TrimSpaces(form.Core);
  result.Suffix = TrimSpaces(form.CoreSuffix);
  result.Dated = TrimSpaces(form.CorePrefix).find(DateMarker) != std::string_view::npos;
  result.Dependent = result.Suffix.find(DateMarker) != std::string_view::npos;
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
  if (!EqualIgnoringCase(a.Core, b.Core)) return false;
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
  if (High <= Low) return;
  QuickSortItems(
      Items.data(), Low, High,
      [](const VariationSortItem& a, const VariationSortItem& b) { return a.Key < b.Key; });
}

bool ScanDistrictDuplicates(EditorState& state, int32_t District, bool AppendPairs) {
  if (!AppendPairs) state.DuplicatePairs.clear();

  DistrictRecord* record = state.EditDistrict(District);
  if (record == nullptr) return false;
  return ScanRecordDuplicates(*record, District, state.Districts, &state.DuplicatePairs);
}

bool ScanRecordDuplicates(DistrictRecord& d, int32_t District, const DistrictList& Districts,
                          std::vector<DuplicatePair>* pairsFound) {
  const int32_t n = d.VariationCount();
  // Fewer than two live variations make no pair: a line of millions of blank
  // pieces is not sorted.
  int32_t live = 0;
  for (VariationEntry& slot : d.Variations) {
    slot.IsDuplicate = false;
    if (!slot.IsDeleted()) ++live;
  }
  d.DuplicateCount = 0;
  if (live < 2) return false;
  // Not trimmed again: a space left before a suffix stays in the key.
  const auto keyOf = [&d](int32_t slot) { return CoreFormOf(d.Variations[slot].Text).Core; };
  std::vector<SlotSortEntry> items(static_cast<size_t>(n) + 1);
  for (int32_t k = 1; k <= n; ++k) {
    items[static_cast<size_t>(k)] = SlotSortEntry{PackedKey::Of(keyOf(k)), District, k};
  }

  const auto keyText = [&keyOf](const SlotSortEntry& entry) { return keyOf(entry.Slot); };
  QuickSortItems(items.data(), 1, n, SlotEntryLess<decltype(keyText)>{keyText});

  // Counted in full here; the record's 16-bit count stops at its largest value.
  int32_t pairs = 0;
  for (int32_t k = 1; k <= n - 1; ++k) {
    const int32_t first = items[static_cast<size_t>(k)].Slot;
    const int32_t second = items[static_cast<size_t>(k) + 1].Slot;
    VariationEntry& a = *d.Variations.Find(first);
    VariationEntry& b = *d.Variations.Find(second);
    if (!IsDuplicateVariation(a.Text, b.Text, District, District, Districts)) continue;
    ++pairs;
    if (d.DuplicateCount < std::numeric_limits<int16_t>::max()) ++d.DuplicateCount;
    a.IsDuplicate = true;
    a.DuplicateOf = second;
    b.DuplicateOf = first;
    b.IsDuplicate = true;
    if (pairsFound != nullptr) {
      pairsFound->push_back(DuplicatePair{a.Text.ToString(), b.Text.ToString()});
    }
  }
  return pairs >= 1;
}

}  // namespace quorvin
