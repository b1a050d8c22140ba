#include "core/duplicates.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/duplicate_rule.h"
#include "core/variation_sort.h"

namespace quorvin {

DistrictDuplicateMatch IsDuplicateInDistrict(const DistrictDocument& state,
                                             std::string_view Candidate) {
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

bool ScanDistrictDuplicates(DistrictDocument& state, int32_t District, bool AppendPairs) {
  if (!AppendPairs) state.DuplicatePairs.clear();

  DistrictRecord* record = state.EditDistrict(District);
  if (record == nullptr) return false;
  return ScanRecordDuplicates(*record, &state.DuplicatePairs);
}

namespace {

// Whether d has fewer than two live variations, which make no pair; each
// slot's duplicate mark and the record's count are cleared.
bool ClearForScan(DistrictRecord& d) {
  int32_t live = 0;
  d.Variations.ForEachEntry([&live](int32_t, VariationEntry& slot) {
    slot.IsDuplicate = false;
    if (!slot.IsDeleted()) ++live;
  });
  d.DuplicateCount = 0;
  return live < 2;
}

// The scan of d on the sort keys of its slots, keys[1..n].
bool ScanOnKeys(DistrictRecord& d, std::vector<DuplicatePair>* pairsFound,
                const std::vector<std::string_view>& keys);

}  // namespace

bool ScanRecordDuplicates(DistrictRecord& d, std::vector<DuplicatePair>* pairsFound) {
  // A line of millions of blank pieces is not sorted.
  if (ClearForScan(d)) return false;
  const int32_t n = d.VariationCount();
  // The keys are found once, and the room for them is kept from district to
  // district on each thread.
  thread_local std::vector<std::string_view> keys;
  keys.resize(static_cast<size_t>(n) + 1);
  int32_t k = 0;
  for (const VariationEntry& slot : d.Variations)
    keys[static_cast<size_t>(++k)] = SortKeyOf(slot.Text);
  const bool found = ScanOnKeys(d, pairsFound, keys);
  // A very long line's room is given back.
  if (keys.capacity() > 65536) std::vector<std::string_view>().swap(keys);
  return found;
}

bool ScanRecordDuplicates(DistrictRecord& d, std::vector<DuplicatePair>* pairsFound,
                          const std::vector<std::string_view>& keys) {
  if (ClearForScan(d)) return false;
  return ScanOnKeys(d, pairsFound, keys);
}

namespace {

bool ScanOnKeys(DistrictRecord& d, std::vector<DuplicatePair>* pairsFound,
                const std::vector<std::string_view>& keys) {
  const int32_t n = d.VariationCount();
  // Not trimmed again: a space left before a suffix stays in the key. The
  // room for the entries is kept from district to district on each thread.
  thread_local std::vector<SlotSortEntry> items;
  items.resize(static_cast<size_t>(n) + 1);
  for (int32_t k = 1; k <= n; ++k) {
    items[static_cast<size_t>(k)] =
        SlotSortEntry{PackedKey::Of(keys[static_cast<size_t>(k)]), 0, k};
  }

  const auto keyText = [&keys](const SlotSortEntry& entry) {
    return keys[static_cast<size_t>(entry.Slot)];
  };
  QuickSortItems(items.data(), 1, n, SlotEntryLess<decltype(keyText)>{keyText});

  // Counted in full here; the record's 16-bit count stops at its largest value.
  int32_t pairs = 0;
  for (int32_t k = 1; k <= n - 1; ++k) {
    // Most neighbours differ within the packed bytes, with no need to look.
    if (!SortKeysMayMatch(items[static_cast<size_t>(k)].Key,
                          items[static_cast<size_t>(k) + 1].Key)) {
      continue;
    }
    const int32_t first = items[static_cast<size_t>(k)].Slot;
    const int32_t second = items[static_cast<size_t>(k) + 1].Slot;
    // Read first: a deleted slot is never one of a pair, and a slot of a
    // run of deleted slots is not given an entry for nothing.
    const VariationSlots& slots = d.Variations;
    if (!IsDuplicateInRecords(slots[first].Text, slots[second].Text, d, d, true)) continue;
    VariationEntry& a = *d.Variations.Find(first);
    VariationEntry& b = *d.Variations.Find(second);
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
  // A very long line's room is given back.
  if (items.capacity() > 65536) std::vector<SlotSortEntry>().swap(items);
  return pairs >= 1;
}

}  // namespace

}  // namespace quorvin
