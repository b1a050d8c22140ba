#pragma once
// The edits of a district's variations as operations on the document: Ok on a
// new or an edited text, Delete, the two marker toggles and Undo. Each takes
// what the user chose (the district, the slot numbers, the typed text),
// changes the records, records the undo items, rescans the district where the
// edit calls for it and returns what the window must show. The window only
// gathers the choice, calls one operation and refreshes its lists.
//
// Applying the rows of a change list is the same kind of operation and lives
// with the change list's rules (core/change_apply.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/district_document.h"
#include "core/marker_rules.h"
#include "core/user_messages.h"

namespace quorvin {

// What an edit leaves for the window.
struct EditOutcome {
  // The records changed and FileChanged is set: the variation list is filled
  // again (the toggles excepted) and the unsaved work noted.
  bool Changed = false;
  // Nothing was done because the choice names no district line or no
  // variation of it: the window beeps.
  bool Refused = false;
  // The caption of the undo line after the edit.
  std::string UndoCaption;
  // A warning found on committing a text: the window beeps and shows it.
  bool Warning = false;
  std::string WarningText;
  // What the edit did to the district's slots; the document keeps it as its
  // LastEdit too.
  SlotChanges Slots;
};

// Ok on a new text: appends the text, trimmed, as a new slot at the end of
// district lDistrict (even when the district has deleted slots) with an Add
// item, and rescans the district. The warning comes from checking the text as
// typed.
EditOutcome AddVariation(DistrictDocument& document, int32_t lDistrict, std::string_view sTyped,
                         UserMessages& messages);

// Ok on an edited text: slot j of lDistrict takes the text, trimmed, with a
// Change item from its old text, and the district is rescanned. The text is
// stored without the checks of an Add. Refused when slot j is no variation of
// the district (a deleted slot or no slot at all).
EditOutcome ChangeVariation(DistrictDocument& document, int32_t lDistrict, int32_t j,
                            std::string_view sTyped, UserMessages& messages);

// The question Delete asks first: the one variation's text, trimmed, with no
// question mark, or the count of them.
std::string DeleteQuestion(const DistrictDocument& document, int32_t lDistrict,
                           const std::vector<int32_t>& slots);

// Delete of the given slots, in the order given (the order the rows stand in
// the list): each variation's slot becomes a deleted slot and keeps its
// number, so undo items and list rows stay valid, and leaves one Delete item
// holding its text trimmed. The district is rescanned once afterwards. Slots
// that hold no variation are passed over.
EditOutcome DeleteVariations(DistrictDocument& document, int32_t lDistrict,
                             const std::vector<int32_t>& slots, UserMessages& messages);

// A marker toggle on the given slots, in the order given. Each variation gets
// the marker rule and one Change item, also when the rule leaves its text as
// it was. The district is not rescanned: the rows keep their order and
// colours until the list is next filled.
struct ToggleOutcome : EditOutcome {
  // The text of each slot after the toggle, in the order of the slots given;
  // the window writes these into the rows in place.
  std::vector<std::pair<int32_t, std::string>> NewTexts;
};
ToggleOutcome ToggleVariationMarkers(DistrictDocument& document, int32_t lDistrict,
                                     const std::vector<int32_t>& slots, MarkerToggle toggle,
                                     bool add, UserMessages& messages);

// The district the newest undo item belongs to; 0 when there is nothing to
// undo. The window brings that district on screen before UndoNewestItem.
int32_t PendingUndoDistrict(const DistrictDocument& document);

// Reverses the newest undo item on its district, comparing texts exactly:
// an Add deletes the first slot holding the text, a Change gives the first
// slot holding the new text its old text back, a Delete puts the text into
// the first deleted slot or at the end. An item whose text no longer occurs
// is used up without a change. When the current undo slot is emptied the
// history steps back to the slot before it. The district is rescanned.
struct UndoOutcome : EditOutcome {
  int32_t District = 0;  // the district reversed on, to be shown again
};
UndoOutcome UndoNewestItem(DistrictDocument& document);

}  // namespace quorvin
