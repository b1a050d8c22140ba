#pragma once
// The duplicates of one district: a candidate against the current district,
// and the per-district scan. The rule itself is in duplicate_rule.h.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/district_document.h"
#include "core/district_records.h"
#include "core/duplicate_rule.h"

namespace quorvin {

struct DistrictDuplicateMatch {
  bool Found = false;
  // Slot of the first matching variation; 0 when the match is the district's
  // own name (callers that kept an earlier index keep it then).
  int32_t DuplicateIndex = 0;
};
// Does Candidate duplicate a variation of state.CurrentDistrict or its name?
DistrictDuplicateMatch IsDuplicateInDistrict(const DistrictDocument& state,
                                             std::string_view Candidate);

// Marks the duplicate pairs of one district (IsDuplicate, DuplicateOf,
// DuplicateCount) and appends them to state.DuplicatePairs, which is emptied
// first unless AppendPairs. True when the district has a pair; false too for
// a retained line or no such district.
bool ScanDistrictDuplicates(DistrictDocument& state, int32_t District, bool AppendPairs);
// The same scan on record d, appending the pairs to pairsFound when it is
// given. It touches no other record, not even through a list, so the reader
// scans each district as soon as its line is read, many at once.
bool ScanRecordDuplicates(DistrictRecord& d, std::vector<DuplicatePair>* pairsFound);
// The same with the sort key of each slot k of d (SortKeyOf its text, deleted
// slots included) found beforehand, at keys[k]; keys[0] is not read.
bool ScanRecordDuplicates(DistrictRecord& d, std::vector<DuplicatePair>* pairsFound,
                          const std::vector<std::string_view>& keys);

// The hashes of the trimmed sort keys of a district's live slots
// (TrimmedKeyHash), gathered while the keys are found: where they all
// differ no two trimmed keys are equal ignoring case, so the district holds
// no pair and its scan need not sort it.
class LiveKeyHashes {
 public:
  // The most live slots whose hashes are kept; a district with more is
  // sorted.
  static constexpr int32_t Room = 32;

  [[gnu::always_inline]] void Add(std::string_view key) {
    if (live_ < Room) {
      const uint64_t hash = TrimmedKeyHash(key);
      hashes_[live_] = hash;
      // A bit for each hash by its highest nine bits: where no two share
      // one, no two hashes are equal.
      const auto bit = static_cast<uint32_t>(hash >> 55);
      const uint64_t mask = uint64_t{1} << (bit & 63);
      shared_ |= (seen_[bit >> 6] & mask) != 0;
      seen_[bit >> 6] |= mask;
    }
    ++live_;
  }
  int32_t Live() const { return live_; }
  // The hash of the i-th live slot's key added, i < min(Live(), Room).
  uint64_t Hash(int32_t i) const { return hashes_[i]; }
  // Fewer than two live slots, or room for every hash and no two equal.
  bool RuleOutPairs() const;

 private:
  uint64_t hashes_[Room];
  uint64_t seen_[8] = {};
  int32_t live_ = 0;
  bool shared_ = false;
};
// The same scan with the keys found beforehand (as above) and the hashes of
// the live slots' keys, each live slot's once, in the order of the slots; marksClear
// tells that no slot of d is marked and its DuplicateCount is 0.
bool ScanRecordDuplicates(DistrictRecord& d, std::vector<DuplicatePair>* pairsFound,
                          const std::vector<std::string_view>& keys, const LiveKeyHashes& hashes,
                          bool marksClear);

}  // namespace quorvin
