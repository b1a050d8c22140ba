#include "core/district_analysis.h"

#include <string>
#include <string_view>

#include "core/duplicates.h"
#include "core/read_cores.h"

namespace quorvin {

void CountPieceFacts(DistrictRecord& record, const SlotFacts& facts) {
  if (facts.FailsQuestionMark) ++record.QuestionMarkCount;
  if (facts.IsInvalid) ++record.InvalidCount;
}

namespace {

// The result text of a district line once scanned.
DistrictFindings FindingsOfLine(const DistrictRecord& record, int32_t blankCount, int32_t capitals,
                                bool hasPairs) {
  DistrictFindings findings;
  findings.Capitals = capitals;
  findings.Warnings = record.WarningCount;
  findings.HasPairs = hasPairs;
  if (blankCount == 0 && !hasPairs) return findings;
  // Written into room taken once.
  static constexpr std::string_view blankBefore = "There were ";
  static constexpr std::string_view blankMiddle = " blank variations in District ";
  static constexpr std::string_view blankAfter = ".  They have been removed.\r\n";
  static constexpr std::string_view pairsBefore = "District ";
  static constexpr std::string_view pairsAfter = " has duplicate variations.";
  const std::string count = blankCount > 0 ? std::to_string(blankCount) : std::string();
  const std::string_view name = record.Name.View();
  std::string& text = findings.Text;
  text.reserve((blankCount > 0 ? blankBefore.size() + count.size() + blankMiddle.size() +
                                     name.size() + blankAfter.size()
                               : 0) +
               (hasPairs ? pairsBefore.size() + name.size() + pairsAfter.size() : 0));
  if (blankCount > 0) {
    text.append(blankBefore).append(count).append(blankMiddle).append(name).append(blankAfter);
  }
  if (hasPairs) text.append(pairsBefore).append(name).append(pairsAfter);
  return findings;
}

}  // namespace

DistrictFindings AnalyseDistrict(DistrictRecord& record, int32_t blankCount,
                                 const std::vector<std::string>& LowercaseWords, bool stopAtNull,
                                 uint32_t* corePlaces) {
  int32_t capitals = 0;
  bool needsRepair = false;
  // The scan's keys come with the facts, from the one core form of each
  // text; a slot of a run of deleted slots keeps the deleted slot's key. A
  // line with fewer than two slots of its own has no pair, and a line of
  // millions of blank pieces is given no keys.
  // The hashes of the live slots' keys tell most districts without a pair
  // from the rest, and a read's slots are seldom marked: the scan then
  // takes no pass of its own.
  thread_local std::vector<std::string_view> keys;
  const bool keyed = record.Variations.EntryCount() >= 2;
  if (keyed) keys.assign(static_cast<size_t>(record.VariationCount()) + 1, SortKeyOfDeleted);
  LiveKeyHashes hashes;
  bool marked = record.DuplicateCount != 0;
  // Inlined in the walk over the slots: a call for each slot costs more
  // than much of what is done there.
  const auto analyse = [&](int32_t j, VariationEntry& slot) __attribute__((always_inline)) {
    marked |= slot.IsDuplicate;
    if (needsRepair || slot.IsDeleted()) return;
    const SlotFacts facts = AnalyseSlot(slot.Text, LowercaseWords);
    if (facts.IsNull && stopAtNull) {
      needsRepair = true;
      return;
    }
    slot.SetFacts(facts);
    if (keyed) {
      keys[static_cast<size_t>(j)] = facts.SortKey;
      hashes.Add(facts.SortKey);
    }
    if (corePlaces != nullptr) {
      corePlaces[j] = ReadCoreForms::PlaceOf(slot.Text.View(), facts.SortKey);
    }
    CountPieceFacts(record, facts);
    if (facts.HasWarning) ++record.WarningCount;
    if (facts.UnusualCapitals) ++capitals;
  };
  record.Variations.ForEachEntry(analyse);
  if (needsRepair) {
    DistrictFindings findings;
    findings.NeedsRepair = true;
    return findings;
  }
  const bool hasPairs = keyed ? ScanRecordDuplicates(record, nullptr, keys, hashes, !marked)
                              : ScanRecordDuplicates(record, nullptr);
  // A very long line's room is given back.
  if (keys.capacity() > 65536) std::vector<std::string_view>().swap(keys);
  return FindingsOfLine(record, blankCount, capitals, hasPairs);
}

DistrictFindings ScanDistrictLine(DistrictRecord& record, int32_t blankCount, int32_t capitals) {
  return FindingsOfLine(record, blankCount, capitals, ScanRecordDuplicates(record, nullptr));
}

}  // namespace quorvin
