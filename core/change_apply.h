#pragma once
// Adding the proposals of the change list to the current district: which rows
// are added, which are skipped as duplicates, and what the user is told.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/district_document.h"
#include "core/user_messages.h"

namespace quorvin {

// One row of the change list as the apply commands see it.
struct ChangeListRow {
  std::string Text;  // as shown, spaces included
  int16_t Tag = 0;   // ChangeRowTags: only valid proposals (0) are ever added
  bool Ticked = false;
};

// A row takes part when it is a valid proposal and, for the "Selected"
// commands, ticked.
bool ChangeRowCounts(const ChangeListRow& row, bool SelectedOnly);
int32_t CountPlannedChanges(const std::vector<ChangeListRow>& rows, bool SelectedOnly);

// Above this many rows the user is asked first.
inline constexpr int32_t ApplyWithoutAskingRows = 20;
std::string LargeApplyQuestion(int32_t planned);

inline constexpr std::string_view DuplicateDetailsCaption = "Details of Duplicates";
inline constexpr std::string_view ExistingDuplicatesHeading =
    "The following duplicates already existed in this district";

struct ApplyChangesResult {
  int32_t Added = 0;
  int32_t Ignored = 0;  // rows that are not valid proposals, ticked or not
  int32_t LinesSkippedAsDuplicates = 0;
  std::string Message;  // for the information box, lines joined by CR LF
  // The lines of the details window; empty when there are no pairs to show.
  std::vector<std::string> DuplicateDetails;
  // The caption of the undo line afterwards.
  std::string UndoCaption;
  // The slots added, all new; the document keeps it as its LastEdit too.
  SlotChanges Slots;
};

// Adds the counting rows to state.CurrentDistrict, in list order, each as a
// new slot at the end and an Add item in the district's undo slot (one slot
// for the whole run). A proposal that duplicates a variation the district
// holds at that moment (so also one added earlier in this run) or the
// district's own name is skipped. Afterwards the district is rescanned; its
// pairs follow the skipped lines in state.DuplicatePairs. Sets FileChanged
// even when nothing was added. Without a current district (or with one that
// is not a district line) nothing changes and the result is empty.
ApplyChangesResult ApplyChangesToDistrict(DistrictDocument& state,
                                          const std::vector<ChangeListRow>& rows, bool SelectedOnly,
                                          bool AsSpelling, UserMessages& messages);

}  // namespace quorvin
