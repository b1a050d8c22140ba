#include "core/duplicates.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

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

namespace {

// Marks shared[a] for each of the count hashes (at most RankSortLimit) that
// another of them equals; true when any does. Only the hashes that share a
// bit, by their highest nine bits, with another are compared with each
// other: the equal ones and a few more.
bool MarkSharedHashes(const uint64_t* hashes, int32_t count, bool* shared) {
  uint64_t seen[8] = {};
  uint64_t twice[8] = {};
  for (int32_t a = 0; a < count; ++a) {
    const auto bit = static_cast<uint32_t>(hashes[a] >> 55);
    const uint64_t mask = uint64_t{1} << (bit & 63);
    twice[bit >> 6] |= seen[bit >> 6] & mask;
    seen[bit >> 6] |= mask;
  }
  int32_t maybe[RankSortLimit];
  int32_t maybeCount = 0;
  for (int32_t a = 0; a < count; ++a) {
    const auto bit = static_cast<uint32_t>(hashes[a] >> 55);
    if ((twice[bit >> 6] >> (bit & 63) & 1) != 0) maybe[maybeCount++] = a;
  }
  bool any = false;
  for (int32_t x = 1; x < maybeCount; ++x) {
    for (int32_t y = 0; y < x; ++y) {
      if (hashes[maybe[x]] != hashes[maybe[y]]) continue;
      shared[maybe[x]] = shared[maybe[y]] = true;
      any = true;
    }
  }
  return any;
}

// Clears the marks of every slot of d and counts the live ones.
int32_t ClearMarks(DistrictRecord& d) {
  int32_t live = 0;
  d.Variations.ForEachEntry([&live](int32_t, VariationEntry& slot) {
    slot.IsDuplicate = false;
    if (!slot.IsDeleted()) ++live;
  });
  d.DuplicateCount = 0;
  return live;
}

// Clears the marks of every slot of d, as ClearMarks does, and gathers the
// hashes of the live slots' keys, keys[j].
LiveKeyHashes ClearMarksHashingKeys(DistrictRecord& d, const std::vector<std::string_view>& keys) {
  LiveKeyHashes hashes;
  d.Variations.ForEachEntry([&](int32_t j, VariationEntry& slot) {
    slot.IsDuplicate = false;
    if (!slot.IsDeleted()) hashes.Add(keys[static_cast<size_t>(j)]);
  });
  d.DuplicateCount = 0;
  return hashes;
}

// The same for keys found once the marks are cleared; the entries' slots
// are read, not written.
LiveKeyHashes HashLiveKeys(const DistrictRecord& d, const std::vector<std::string_view>& keys) {
  LiveKeyHashes hashes;
  int32_t j = 0;
  for (const VariationEntry& slot : d.Variations) {
    ++j;
    if (!slot.IsDeleted()) hashes.Add(keys[static_cast<size_t>(j)]);
  }
  return hashes;
}

// Whether the neighbours items[k] and items[k + 1], sorted by key, are a pair.
bool NeighboursArePair(const DistrictRecord& d, const DistrictSortEntry* items, int32_t k) {
  // Most neighbours differ within the packed bytes, with no need to look.
  if (!SortKeysMayMatch(items[k].Key(), items[k + 1].Key())) return false;
  // A deleted slot is never one of a pair.
  const VariationSlots& slots = d.Variations;
  return IsDuplicateInRecords(slots[items[k].Slot].Text, slots[items[k + 1].Slot].Text, d, d, true);
}

// Whether the packed keys of a and b differ in a byte that both keys hold:
// duplicates' keys differ at most in trailing spaces, so such neighbours are
// never a pair. Most neighbours are told apart here.
inline bool PackedKeysDiffer(const DistrictSortEntry& a, const DistrictSortEntry& b) {
  const size_t shorter = std::min(a.Length(), b.Length());
  const uint64_t highDiffer = a.High ^ b.High;
  if (highDiffer != 0) return static_cast<size_t>(std::countl_zero(highDiffer) / 8) < shorter;
  const uint32_t lowDiffer = a.Low ^ b.Low;
  if (lowDiffer == 0) return false;
  const size_t first = 8 + static_cast<size_t>(std::countl_zero(lowDiffer) / 8);
  return first < PackedKey::Bytes && first < shorter;
}

// Whether the neighbours items[k] and items[k + 1], sorted by their keys,
// keys[Slot], and whose packed keys do not differ, are a pair. The rule's
// compared cores are the keys trimmed: neighbours whose trimmed keys differ
// ignoring case are not asked.
bool NeighboursOfKeysArePair(const DistrictRecord& d, const DistrictSortEntry* items, int32_t k,
                             const std::vector<std::string_view>& keys) {
  const DistrictSortEntry& a = items[k];
  const DistrictSortEntry& b = items[k + 1];
  if (!EqualIgnoringCase(TrimSpaces(keys[static_cast<size_t>(a.Slot)]),
                         TrimSpaces(keys[static_cast<size_t>(b.Slot)])))
    return false;
  const VariationSlots& slots = d.Variations;
  return IsDuplicateInRecords(slots[a.Slot].Text, slots[b.Slot].Text, d, d, true);
}

// Marks the pair of neighbours k and k + 1 and appends it to pairsFound when
// given; a later pair overwrites the DuplicateOf of a slot in two.
void MarkPair(DistrictRecord& d, const DistrictSortEntry* items, int32_t k,
              std::vector<DuplicatePair>* pairsFound) {
  const int32_t first = items[k].Slot;
  const int32_t second = items[k + 1].Slot;
  VariationEntry& a = *d.Variations.Find(first);
  VariationEntry& b = *d.Variations.Find(second);
  // Counted in full by the caller; the record's 16-bit count stops at its
  // largest value.
  if (d.DuplicateCount < std::numeric_limits<int16_t>::max()) ++d.DuplicateCount;
  a.IsDuplicate = true;
  a.DuplicateOf = second;
  b.DuplicateOf = first;
  b.IsDuplicate = true;
  if (pairsFound != nullptr) {
    pairsFound->push_back(DuplicatePair{a.Text.ToString(), b.Text.ToString()});
  }
}

// The neighbour pass over items[1..n], sorted by their keys, keys[Slot].
// True when there is a pair.
bool MarkSortedPairs(DistrictRecord& d, const DistrictSortEntry* items, int32_t n,
                     const std::vector<std::string_view>& keys,
                     std::vector<DuplicatePair>* pairsFound) {
  int32_t pairs = 0;
  for (int32_t k = 1; k <= n - 1; ++k) {
    if (PackedKeysDiffer(items[k], items[k + 1]) || !NeighboursOfKeysArePair(d, items, k, keys))
      continue;
    ++pairs;
    MarkPair(d, items, k, pairsFound);
  }
  return pairs >= 1;
}

// Sorts the n slots into items[1..n] by their sort keys, keys[1..n].
void SortOnKeys(int32_t n, const std::vector<std::string_view>& keys,
                std::vector<DistrictSortEntry>& items) {
  // Not trimmed again: a space left before a suffix stays in the key.
  items.resize(static_cast<size_t>(n) + 1);
  for (int32_t k = 1; k <= n; ++k) {
    items[static_cast<size_t>(k)] =
        DistrictSortEntry::Of(keys[static_cast<size_t>(k)], k);
  }
  const auto keyText = [&keys](const DistrictSortEntry& entry) {
    return keys[static_cast<size_t>(entry.Slot)];
  };
  SortDistrictEntries(items.data(), n, keyText);
}

// The room for the sort keys of a district's slots, kept from district to
// district on each thread.
std::vector<std::string_view>& ThreadSlotKeys() {
  thread_local std::vector<std::string_view> keys;
  return keys;
}

// The sort keys of the n slots of d at [1..n], found once.
const std::vector<std::string_view>& SlotKeysOf(const DistrictRecord& d, int32_t n) {
  std::vector<std::string_view>& keys = ThreadSlotKeys();
  keys.resize(static_cast<size_t>(n) + 1);
  int32_t k = 0;
  for (const VariationEntry& slot : d.Variations)
    keys[static_cast<size_t>(++k)] = SortKeyOf(slot.Text);
  return keys;
}

// A very long line's room for keys is given back.
void GiveBackLongKeys() {
  std::vector<std::string_view>& keys = ThreadSlotKeys();
  if (keys.capacity() > 65536) std::vector<std::string_view>().swap(keys);
}

// The slots whose text differs from the memo's, when the memo's order holds
// for d as it is now: as many slots, and each changed slot's key as the
// memo's text gives it. Nothing when it does not hold.
std::optional<std::vector<int32_t>> ChangedSlotsOfSameKeys(const DuplicateScanMemo& memo,
                                                           const DistrictRecord& d, int32_t n) {
  if (memo.Texts.size() != static_cast<size_t>(n) + 1 ||
      memo.PairAt.size() != static_cast<size_t>(n) + 1 || memo.Founded != d.Founded ||
      memo.QtrF != d.QtrF || memo.Abolished != d.Abolished || memo.QtrA != d.QtrA) {
    return std::nullopt;
  }
  std::vector<int32_t> changed;
  for (int32_t k = 1; k <= n; ++k) {
    const std::string_view text = d.Variations[k].Text;
    const std::string& seen = memo.Texts[static_cast<size_t>(k)];
    if (text == seen) continue;
    if (SortKeyOf(text) != SortKeyOf(seen)) return std::nullopt;
    changed.push_back(k);
  }
  return changed;
}

// The pair of neighbours k and k + 1, as the pair list holds it.
DuplicatePair PairOf(const DistrictRecord& d, const DistrictSortEntry* items, int32_t k) {
  return DuplicatePair{d.Variations[items[k].Slot].Text.ToString(),
                       d.Variations[items[k + 1].Slot].Text.ToString()};
}

// Sorts the n slots of d into the memo and asks the rule of every pair of
// neighbours.
void SortAnew(const DistrictRecord& d, int32_t n, DuplicateScanMemo& memo) {
  const std::vector<std::string_view>& keys = SlotKeysOf(d, n);
  SortOnKeys(n, keys, memo.Sorted);
  const DistrictSortEntry* items = memo.Sorted.data();
  memo.PositionOf.assign(static_cast<size_t>(n) + 1, 0);
  memo.PairAt.assign(static_cast<size_t>(n) + 1, 0);
  memo.PairPlaces.clear();
  for (int32_t k = 1; k <= n; ++k) {
    memo.PositionOf[static_cast<size_t>(items[k].Slot)] = k;
    if (k < n && !PackedKeysDiffer(items[k], items[k + 1]) &&
        NeighboursOfKeysArePair(d, items, k, keys)) {
      memo.PairAt[static_cast<size_t>(k)] = 1;
      memo.PairPlaces.push_back(k);
    }
  }
  GiveBackLongKeys();
  memo.Texts.resize(static_cast<size_t>(n) + 1);
  for (int32_t k = 1; k <= n; ++k)
    memo.Texts[static_cast<size_t>(k)].assign(d.Variations[k].Text.View());
  memo.Founded = d.Founded;
  memo.QtrF = d.QtrF;
  memo.Abolished = d.Abolished;
  memo.QtrA = d.QtrA;
}

// The places k whose neighbours k and k + 1 are asked the rule again after
// the texts of the changed slots changed, ascending; the memo takes the
// changed texts.
std::vector<int32_t> PlacesAskedAgain(const DistrictRecord& d, DuplicateScanMemo& memo,
                                      const std::vector<int32_t>& changed, int32_t n) {
  std::vector<int32_t> places;
  for (const int32_t slot : changed) {
    const int32_t at = memo.PositionOf[static_cast<size_t>(slot)];
    if (at > 1) places.push_back(at - 1);
    if (at < n) places.push_back(at);
    memo.Texts[static_cast<size_t>(slot)].assign(d.Variations[slot].Text.View());
  }
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  return places;
}

// Asks the rule again of the neighbours at place k; the memo's places of
// pairs, and the pair list when it is given, follow the answer. The list
// holds the pairs in the order of their places.
void UpdatePairAt(const DistrictRecord& d, DuplicateScanMemo& memo, int32_t k,
                  DuplicatePairList* pairs) {
  const DistrictSortEntry* items = memo.Sorted.data();
  const bool pair = NeighboursArePair(d, items, k);
  memo.PairAt[static_cast<size_t>(k)] = pair ? 1 : 0;
  const auto at = std::lower_bound(memo.PairPlaces.begin(), memo.PairPlaces.end(), k);
  const auto index = static_cast<size_t>(at - memo.PairPlaces.begin());
  const bool listed = at != memo.PairPlaces.end() && *at == k;
  if (pair && !listed) {
    memo.PairPlaces.insert(at, k);
    if (pairs != nullptr) pairs->Insert(index, PairOf(d, items, k));
  } else if (!pair && listed) {
    memo.PairPlaces.erase(at);
    if (pairs != nullptr) pairs->Erase(index);
  } else if (pair && pairs != nullptr) {
    // One of its texts changed.
    pairs->At(index) = PairOf(d, items, k);
  }
}

// Every pair of the memo, in the order of their places, at the end of the list.
void AppendAllPairs(const DistrictRecord& d, const DuplicateScanMemo& memo,
                    DuplicatePairList& pairs) {
  for (const int32_t k : memo.PairPlaces) pairs.push_back(PairOf(d, memo.Sorted.data(), k));
}

// Marks the slot at place at (slot j) from the pairs beside it: a slot of a
// pair is marked and linked to the other one (a slot in two pairs to the
// later one's), any other slot is unmarked and keeps its link. A slot whose
// mark changes is added to altered when it is given.
void MarkAt(DistrictRecord& d, const DuplicateScanMemo& memo, int32_t n, int32_t at,
            std::vector<int32_t>* altered) {
  const DistrictSortEntry* items = memo.Sorted.data();
  const int32_t j = items[at].Slot;
  // A deleted slot is never one of a pair, and one in a run has no entry to
  // mark.
  if (std::as_const(d.Variations)[j].IsDeleted()) return;
  VariationEntry& slot = *d.Variations.Find(j);
  const bool before = at > 1 && memo.PairAt[static_cast<size_t>(at) - 1] != 0;
  const bool after = at < n && memo.PairAt[static_cast<size_t>(at)] != 0;
  const bool marked = before || after;
  if (altered != nullptr && slot.IsDuplicate != marked) altered->push_back(j);
  slot.IsDuplicate = marked;
  if (after) {
    slot.DuplicateOf = items[at + 1].Slot;
  } else if (before) {
    slot.DuplicateOf = items[at - 1].Slot;
  }
}

// Marks the slots at the places given and the places after them.
void MarkAround(DistrictRecord& d, const DuplicateScanMemo& memo, int32_t n,
                const std::vector<int32_t>& places, std::vector<int32_t>* altered) {
  for (const int32_t k : places) {
    MarkAt(d, memo, n, k, altered);
    if (k < n) MarkAt(d, memo, n, k + 1, altered);
  }
  // The record's 16-bit count stops at its largest value.
  d.DuplicateCount = static_cast<int16_t>(std::min<size_t>(
      memo.PairPlaces.size(), static_cast<size_t>(std::numeric_limits<int16_t>::max())));
}

}  // namespace

bool ScanDistrictDuplicates(DistrictDocument& state, int32_t District, bool AppendPairs) {
  DuplicateScanMemo& memo = state.LastScan;
  ++memo.Scans;
  const bool sameDistrict = memo.District == District;
  // Named again below once the memo holds what this scan leaves.
  memo.District = 0;
  memo.AlteredKnown = false;
  memo.Altered.clear();

  DistrictRecord* record = state.EditDistrict(District);
  const int32_t n = record != nullptr ? record->VariationCount() : 0;
  // The same keys sort the same way: a marker toggled or taken back leaves
  // every key as it was. The district is then not sorted again, only the
  // neighbours of a changed text are asked the rule again, and the pair list
  // changes only there.
  const auto changed = record != nullptr ? ChangedSlotsOfSameKeys(memo, *record, n) : std::nullopt;
  if (!changed) {
    if (!AppendPairs) state.DuplicatePairs.clear();
    memo.PairsVersion = 0;
    if (record == nullptr || ClearMarks(*record) < 2) return false;
    SortAnew(*record, n, memo);
    AppendAllPairs(*record, memo, state.DuplicatePairs);
    MarkAround(*record, memo, n, memo.PairPlaces, nullptr);
  } else {
    DistrictRecord& d = *record;
    const bool inPlace = !AppendPairs && memo.PairsVersion != 0 &&
                         state.DuplicatePairs.Version() == memo.PairsVersion;
    const std::vector<int32_t> places = PlacesAskedAgain(d, memo, *changed, n);
    for (const int32_t k : places)
      UpdatePairAt(d, memo, k, inPlace ? &state.DuplicatePairs : nullptr);
    if (!inPlace) {
      if (!AppendPairs) state.DuplicatePairs.clear();
      AppendAllPairs(d, memo, state.DuplicatePairs);
    }
    if (sameDistrict) {
      // The marks are those the last scan of the district left: only those
      // beside a changed text can change.
      memo.Altered = *changed;
      memo.AlteredKnown = true;
      MarkAround(d, memo, n, places, &memo.Altered);
    } else {
      // The order is another district's of the same texts: every mark is set.
      ClearMarks(d);
      MarkAround(d, memo, n, memo.PairPlaces, nullptr);
    }
  }
  memo.District = District;
  memo.SlotEditsSeen = state.SlotEdits;
  if (!AppendPairs) memo.PairsVersion = state.DuplicatePairs.Version();
  std::sort(memo.Altered.begin(), memo.Altered.end());
  memo.Altered.erase(std::unique(memo.Altered.begin(), memo.Altered.end()), memo.Altered.end());
  return !memo.PairPlaces.empty();
}

namespace {

bool SortAndMarkAll(DistrictRecord& d, int32_t n, const std::vector<std::string_view>& keys,
                    std::vector<DuplicatePair>* pairsFound);

// The most slots of a district whose pairs are found among the slots that
// share a hash alone.
inline constexpr int32_t SharedSortLimit = RankSortLimit;
static_assert(LiveKeyHashes::Room <= SharedSortLimit);

// What MarkPairsOfSharedKeys found.
enum class SharedScan : uint8_t { NoPair, Pairs, SortAll };

// Marks the pairs of neighbours of d, the marks clear, as the sort of every
// slot does, sorting only the live slots whose trimmed key's hash another
// live slot's shares: no other slot is in a pair, as duplicates' trimmed keys
// are equal ignoring case, and equal keys hash equal.
//
// Where two of those keys are unequal, every slot's order puts them as
// theirs does. Two of them that are neighbours among themselves are
// neighbours in the order of every slot unless a slot in no pair sorts
// between them (a key with a byte below the space after the shorter one's
// end does, between two keys that differ in trailing spaces): such a pair is
// not asked, as the sort of every slot does not ask it.
//
// Equal keys come in the order of the quicksort over every slot, which only
// that sort tells. Two equal keys alone are neighbours whichever comes
// first, and the rule within one district, the marks and the links of a pair
// are the same either way; so a pair of equal keys is decided here when no
// pair list is kept (it lists the texts in their order), no third key equals
// them, no slot in no pair does either (a deleted slot's key, not hashed),
// and neither is asked the rule with a neighbour of another key (which of
// the two is that neighbour depends on their order). SortAll, with d
// untouched, where any of that fails.
// The hashes of the live slots' keys are known, in the order of the slots,
// when known is given.
SharedScan MarkPairsOfSharedKeys(DistrictRecord& d, int32_t n,
                                 const std::vector<std::string_view>& keys,
                                 std::vector<DuplicatePair>* pairsFound,
                                 const LiveKeyHashes* known) {
  uint64_t hashes[SharedSortLimit + 1] = {};
  int32_t live[SharedSortLimit + 1];
  int32_t liveCount = 0;
  int32_t j = 0;
  for (const VariationEntry& slot : std::as_const(d.Variations)) {
    ++j;
    if (!slot.IsDeleted()) live[liveCount++] = j;
  }
  if (known != nullptr && known->Live() == liveCount && liveCount <= LiveKeyHashes::Room) {
    for (int32_t a = 0; a < liveCount; ++a) hashes[a] = known->Hash(a);
  } else {
    for (int32_t a = 0; a < liveCount; ++a)
      hashes[a] = TrimmedKeyHash(keys[static_cast<size_t>(live[a])]);
  }
  bool shared[SharedSortLimit + 1] = {};
  MarkSharedHashes(hashes, liveCount, shared);
  DistrictSortEntry items[SharedSortLimit + 2];
  bool inItems[SharedSortLimit + 1] = {};
  int32_t m = 0;
  for (int32_t a = 0; a < liveCount; ++a) {
    if (!shared[a]) continue;
    const int32_t slot = live[a];
    items[++m] = DistrictSortEntry::Of(keys[static_cast<size_t>(slot)], slot);
    inItems[slot] = true;
  }
  if (m < 2) return SharedScan::NoPair;
  const auto keyText = [&keys](const DistrictSortEntry& entry) {
    return keys[static_cast<size_t>(entry.Slot)];
  };
  const DistrictEntryLess<decltype(keyText)> less{keyText};
  InsertionSortEntries(items, m, less);
  // equal[k]: items[k] and items[k + 1] have equal keys.
  bool equal[SharedSortLimit + 2] = {};
  for (int32_t k = 1; k < m; ++k) {
    equal[k] = !less(items[k], items[k + 1]);
    if (equal[k] && (pairsFound != nullptr || equal[k - 1])) return SharedScan::SortAll;
  }
  // The places k whose neighbours k and k + 1 are asked the rule.
  int32_t asked[SharedSortLimit];
  int32_t askedCount = 0;
  // The slots not sorted, gathered once a pair is asked.
  int32_t others[SharedSortLimit];
  int32_t otherCount = -1;
  for (int32_t k = 1; k < m; ++k) {
    const DistrictSortEntry& a = items[k];
    const DistrictSortEntry& b = items[k + 1];
    if (!equal[k] &&
        (PackedKeysDiffer(a, b) ||
         !EqualIgnoringCase(TrimSpaces(keys[static_cast<size_t>(a.Slot)]),
                            TrimSpaces(keys[static_cast<size_t>(b.Slot)]))))
      continue;
    if (!equal[k] && (equal[k - 1] || equal[k + 1])) return SharedScan::SortAll;
    if (otherCount < 0) {
      otherCount = 0;
      for (int32_t slot = 1; slot <= n; ++slot) {
        if (!inItems[slot]) others[otherCount++] = slot;
      }
    }
    // A slot in no pair between the two, or equal to one of them. Where a's
    // key begins b's, ignoring case (as it does unless one of them begins
    // with spaces), it begins every key between them or equal to them too:
    // a key that a's does not begin is neither.
    const std::string_view keyA = keys[static_cast<size_t>(a.Slot)];
    const std::string_view keyB = keys[static_cast<size_t>(b.Slot)];
    const bool startsB =
        !keyA.empty() && (equal[k] || (keyA.size() <= keyB.size() &&
                                       EqualIgnoringCase(keyB.substr(0, keyA.size()), keyA)));
    bool neighbours = true;
    for (int32_t c = 0; c < otherCount && neighbours; ++c) {
      const int32_t other = others[c];
      const std::string_view keyC = keys[static_cast<size_t>(other)];
      if (startsB) {
        if (keyC.size() < keyA.size()) continue;
        size_t same = 0;
        while (same < keyA.size() && UpperCaseFast(keyC[same]) == UpperCaseFast(keyA[same])) ++same;
        if (same < keyA.size()) continue;
      }
      const DistrictSortEntry packed = DistrictSortEntry::Of(keyC, other);
      if (less(packed, a)) continue;
      if (!less(a, packed)) return SharedScan::SortAll;
      if (less(b, packed)) continue;
      if (!less(packed, b)) return SharedScan::SortAll;
      neighbours = false;
    }
    if (neighbours) asked[askedCount++] = k;
  }
  int32_t pairs = 0;
  const VariationSlots& slots = d.Variations;
  for (int32_t i = 0; i < askedCount; ++i) {
    const int32_t k = asked[i];
    if (!IsDuplicateInRecords(slots[items[k].Slot].Text, slots[items[k + 1].Slot].Text, d, d,
                              true))
      continue;
    ++pairs;
    MarkPair(d, items, k, pairsFound);
  }
  return pairs >= 1 ? SharedScan::Pairs : SharedScan::NoPair;
}

// Sorts the n slots of d by their sort keys, keys[1..n], and marks the pairs
// of neighbours; the marks are clear.
bool SortAndMarkPairs(DistrictRecord& d, int32_t n, const std::vector<std::string_view>& keys,
                      std::vector<DuplicatePair>* pairsFound,
                      const LiveKeyHashes* known = nullptr) {
  if (n <= SharedSortLimit) {
    const SharedScan scan = MarkPairsOfSharedKeys(d, n, keys, pairsFound, known);
    if (scan != SharedScan::SortAll) return scan == SharedScan::Pairs;
  }
  return SortAndMarkAll(d, n, keys, pairsFound);
}

// The plain scan: sorts the n slots of d by their sort keys, keys[1..n],
// and marks the pairs of neighbours; the marks are clear.
bool SortAndMarkAll(DistrictRecord& d, int32_t n, const std::vector<std::string_view>& keys,
                    std::vector<DuplicatePair>* pairsFound) {
  thread_local std::vector<DistrictSortEntry> items;
  SortOnKeys(n, keys, items);
  const bool found = MarkSortedPairs(d, items.data(), n, keys, pairsFound);
  // A very long line's room is given back.
  if (items.capacity() > 65536) std::vector<DistrictSortEntry>().swap(items);
  return found;
}

}  // namespace

// A pair is two neighbours in the order of the keys whose trimmed keys are
// equal ignoring case, so a district whose live slots' trimmed keys all
// differ has none, and is not sorted. Where two may be equal it is sorted:
// which neighbours pair, and which DuplicateOf a slot in two pairs keeps,
// follow the order of every key.

bool LiveKeyHashes::RuleOutPairs() const {
  if (live_ > Room) return false;
  // Only where two hashes share a bit (one district in twenty, of eight
  // slots) are they compared.
  if (!shared_) return true;
  bool shared[Room] = {};
  return !MarkSharedHashes(hashes_, live_, shared);
}

bool ScanRecordDuplicates(DistrictRecord& d, std::vector<DuplicatePair>* pairsFound) {
  const int32_t n = d.VariationCount();
  // Fewer than two live variations make no pair: a line of millions of blank
  // pieces is not sorted, and given no keys.
  if (ClearMarks(d) < 2) return false;
  const std::vector<std::string_view>& keys = SlotKeysOf(d, n);
  const bool found =
      !HashLiveKeys(d, keys).RuleOutPairs() && SortAndMarkPairs(d, n, keys, pairsFound);
  GiveBackLongKeys();
  return found;
}

bool ScanRecordDuplicates(DistrictRecord& d, std::vector<DuplicatePair>* pairsFound,
                          const std::vector<std::string_view>& keys) {
  if (ClearMarksHashingKeys(d, keys).RuleOutPairs()) return false;
  return SortAndMarkPairs(d, d.VariationCount(), keys, pairsFound);
}

bool ScanRecordDuplicates(DistrictRecord& d, std::vector<DuplicatePair>* pairsFound,
                          const std::vector<std::string_view>& keys, const LiveKeyHashes& hashes,
                          bool marksClear) {
  if (!marksClear) ClearMarks(d);
  if (hashes.RuleOutPairs()) return false;
  return SortAndMarkPairs(d, d.VariationCount(), keys, pairsFound, &hashes);
}

}  // namespace quorvin
