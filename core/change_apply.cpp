/*
 * Adds the proposals of a change list to the current district, passing over those it already has.
 * ApplyChangesToDistrict selects the undo slot and empties the pair list, asks
 * DistrictDuplicateFinder about each row, appends and records what is new, then scans the district
 * for duplicates and words the result. CountPlannedChanges chooses rows by the same
 * ChangeRowCounts, so a question asked beforehand fits what is then applied.
 */
#include "core/change_apply.h"

#include <algorithm>
#include <unordered_map>

#include "core/code_page.h"
#include "core/duplicates.h"
#include "core/undo_history.h"
#include "core/variation_rules.h"

namespace quorvin {

namespace {

// Two variations can only be duplicates when their trimmed core forms agree
// apart from case, so the district's slots are grouped by that form and a
// proposal is compared only with its own group. The rule itself stays
// IsDuplicateVariation; a group is searched in slot order, so the slot found
// is the first one IsDuplicateInDistrict would find.
std::string CompareKey(std::string_view text) {
  return UpperCase(TrimSpaces(CoreForm(TrimSpaces(text)).Core));
}

// Keeps slot numbers, not texts, and looks the record up at each call, so the state must outlive
// the finder and its current district must stay the same while the finder is in use.
class DistrictDuplicateFinder {
 public:
  explicit DistrictDuplicateFinder(const DistrictDocument& state) : state_(state) {
    const DistrictRecord& d = state.District(state.CurrentDistrict);
    for (int32_t k = 1; k <= d.VariationCount(); ++k) Add(k);
  }

  void Add(int32_t slot) {
    const VariationEntry& entry = Record().Variations[slot];
    // A deleted slot joins no group, so a proposal is never turned down because of it.
    if (entry.IsDeleted()) return;
    groups_[CompareKey(entry.Text)].push_back(slot);
  }

  DistrictDuplicateMatch Find(std::string_view Candidate) const {
    DistrictDuplicateMatch match;
    const DistrictRecord& d = Record();
    const int32_t district = state_.CurrentDistrict;
    const auto group = groups_.find(CompareKey(Candidate));
    if (group != groups_.end()) {
      for (const int32_t k : group->second) {
        if (IsDuplicateVariation(d.Variations[k].Text, Candidate, district, district,
                                 state_.Districts)) {
          match.Found = true;
          match.DuplicateIndex = k;
          return match;
        }
      }
    }
    // With no slot matching, the district's own name is tried. DuplicateIndex is not set here, and
    // the caller takes an index above 0 as a slot and anything else as the name.
    match.Found = IsDuplicateVariation(Candidate, d.Name, district, district, state_.Districts);
    return match;
  }

 private:
  const DistrictRecord& Record() const { return state_.District(state_.CurrentDistrict); }

  const DistrictDocument& state_;
  std::unordered_map<std::string, std::vector<int32_t>> groups_;
};

}  // namespace

bool ChangeRowCounts(const ChangeListRow& row, bool SelectedOnly) {
  return row.Tag == 0 && (!SelectedOnly || row.Ticked);
}

// Blank rows and duplicates are counted too, as they are found only while applying. The number is
// therefore an upper bound, which is why the question says "approximately".
int32_t CountPlannedChanges(const std::vector<ChangeListRow>& rows, bool SelectedOnly) {
  int32_t planned = 0;
  for (const ChangeListRow& row : rows) {
    if (ChangeRowCounts(row, SelectedOnly)) ++planned;
  }
  return planned;
}

std::string LargeApplyQuestion(int32_t planned) {
  return "Warning - That will add approximately " + std::to_string(planned) + " Variations\r\n" +
         "Is that what you want to do?";
}

ApplyChangesResult ApplyChangesToDistrict(DistrictDocument& state,
                                          const std::vector<ChangeListRow>& rows, bool SelectedOnly,
                                          bool AsSpelling, UserMessages& messages) {
  ApplyChangesResult result;
  const int32_t district = state.CurrentDistrict;
  // Without a district on show there is nothing to add to.
  if (state.EditDistrict(district) == nullptr) return result;
  const std::string prefix = AsSpelling ? std::string(1, SpellingMarker) : std::string();

  // Chosen before the loop, since NewItem and WhatAmI below work on the current undo slot.
  SelectUndoSlot(state.Undo, district);
  // Emptied so that the pairs counted after the loop are just the proposals skipped in this run.
  state.DuplicatePairs.clear();

  const DistrictRecord& d = state.District(district);
  DistrictDuplicateFinder finder(state);
  for (const ChangeListRow& row : rows) {
    // Tested ahead of ChangeRowCounts, so a tagged row counts as ignored even when only ticked
    // rows are applied and it is not ticked.
    if (row.Tag != 0) {
      ++result.Ignored;
      continue;
    }
    if (!ChangeRowCounts(row, SelectedOnly)) continue;
    const std::string t(TrimSpaces(row.Text));
    if (t.empty()) continue;

    const DistrictDuplicateMatch match = finder.Find(t);
    if (match.Found) {
      // A proposal that repeats the district's own name has no slot to name.
      const std::string_view existing =
          match.DuplicateIndex > 0 ? d.Variations[match.DuplicateIndex].Text.View() : d.Name.View();
      state.DuplicatePairs.push_back(DuplicatePair{t, std::string(existing)});
      continue;
    }
    ++result.Added;
    // A text that already starts with the marker does not get a second one.
    const std::string text = t.front() == SpellingMarker ? t : prefix + t;
    const int32_t slot = state.AppendVariation(district, text);
    if (slot == 0) break;  // no district line to add to
    ++result.Slots.Added;
    // Makes the new slot known to the finder. Of two equal rows the first is added and the second
    // then becomes a duplicate pair; without this both would be added.
    finder.Add(slot);
    state.Undo.Current().NewItem(UndoAdd, std::string(TrimSpaces(text)), "", district, messages);
  }

  // Must be read before the scan, which can add pairs of its own: up to here the list holds one
  // pair per skipped proposal. The number also marks where the skipped ones end in the details
  // below.
  result.LinesSkippedAsDuplicates = state.DuplicatePairCount();
  ScanDistrictDuplicates(state, district, true);

  result.Message = std::to_string(result.Added) + " New variations added.";
  if (result.LinesSkippedAsDuplicates > 0) {
    result.Message += "\r\n" + std::to_string(result.LinesSkippedAsDuplicates) +
                      " lines ignored which duplicate existing variations.";
  }
  if (result.Ignored > 0) {
    result.Message += "\r\n" + std::to_string(result.Ignored) + " invalid variations were ignored";
  }

  const int32_t pairs = state.DuplicatePairCount();
  for (int32_t i = 1; i <= pairs; ++i) {
    // With 2 proposals skipped and 5 pairs in all, the heading comes before pair 3. When the scan
    // adds none, i never gets that far and there is no heading.
    if (i == result.LinesSkippedAsDuplicates + 1) {
      result.DuplicateDetails.emplace_back(ExistingDuplicatesHeading);
    }
    const DuplicatePair& pair = state.DuplicatePairs[static_cast<size_t>(i) - 1];
    result.DuplicateDetails.push_back("Variation " + pair.FirstText + " duplicates " +
                                      pair.SecondText);
  }

  state.FileChanged = true;
  result.UndoCaption = state.Undo.Current().WhatAmI(state.Districts);
  result.Slots.District = district;
  state.LastEdit = result.Slots;
  return result;
}

}  // namespace quorvin
