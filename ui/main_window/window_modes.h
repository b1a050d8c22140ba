#pragma once
// The window modes as data: which commands each mode enables, and the ticks
// of the editor's marker boxes for a text. Plain functions, no widgets.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/variation_rules.h"

namespace quorvin {

// The window modes: what the user is doing, which decides the commands
// offered. No mode has the value 7.
enum EditModes : int16_t {
  ModeNoFile = 1,  // also while a file is being read
  ModeOneVariation = 2,
  ModeFileOpen = 3,
  ModeDistrict = 4,
  ModeChangesApplied = 5,
  ModeEditSelected = 6,
  ModeNewInvalid = 8,
  ModeNewValid = 9,
  ModeManyVariations = 10,
};

// How the validator words a null variation in a mode: flagged for the repair
// dialogue while a file is read, "Null District" in every other mode.
inline NullWording NullWordingFor(int16_t EditMode) {
  return EditMode == ModeNoFile ? NullWording::FlagForRepair : NullWording::NullDistrict;
}

// The controls a mode enables or disables, in the order of the mode table.
enum class ModeControl : int {
  cbAdd,
  cbCancel,
  cbDelete,
  cbSaveVariations,
  cbOk,
  cbOpen,
  cbSave,
  tbEdit,
  btnProcess,
  ChangeButtons,
  cbCompleteCheck,
  cbShriek,
  cbDate,
  lbComments,
  cbEditSel,
};
inline constexpr int ModeControlCount = 15;

// How a mode sets one control.
enum class Enabling : uint8_t {
  Off,
  On,
  IfChanged,     // "Save": on exactly when there are unsaved changes
  ByChangeList,  // the change buttons in ModeDistrict: from the change list
  OnlyClearSel,  // the change buttons in ModeChangesApplied: "Clear" alone
};

struct ModeRow {
  int16_t Mode;
  std::array<Enabling, ModeControlCount> Controls;
};

// The mode table, one row per mode that RefreshControls knows.
const std::array<ModeRow, 9>& ModeTable();
// The row of a mode; nothing for a value the table does not hold.
const ModeRow* FindModeRow(int16_t mode);

// What RefreshControls finds in the change list.
struct ChangeListState {
  bool HasRows = false;
  bool HasSelectedRow = false;
};

// The enabled state of every command control for one refresh.
struct ControlStates {
  bool cbAdd = false, cbCancel = false, cbDelete = false, cbSaveVariations = false, cbOk = false,
       cbOpen = false, cbSave = false, tbEdit = false, btnProcess = false, cbCompleteCheck = false,
       cbShriek = false, cbDate = false, lbComments = false, cbEditSel = false;
  // The change buttons of Frame6.
  bool cbApplySelected = false, cbApplyAll = false, cbApplyAllSpell = false,
       cbApplySelSpell = false, cbClearSel = false;
  bool ClearStatus = true;    // lbStatus emptied (all modes but ModeNewInvalid)
  bool ClearApplyTo = false;  // lbApplyTo emptied (ModeNoFile only)
  friend bool operator==(const ControlStates&, const ControlStates&) = default;
};

// Nothing for a mode outside the table: the refresh then changes nothing.
std::optional<ControlStates> ControlStatesFor(int16_t mode, bool fileChanged,
                                              ChangeListState changes);

// The ticks of the editor's four marker boxes for the text in the editor;
// cbVNF is nothing when it stays as it is (the empty text).
struct MarkerBoxTicks {
  bool cbVariation = false;
  bool cbSpelling = false;
  bool cbValidinyears = false;
  std::optional<bool> cbVNF;
  friend bool operator==(const MarkerBoxTicks&, const MarkerBoxTicks&) = default;
};
// The text is code-page bytes (the markers are ASCII).
MarkerBoxTicks MarkerBoxesFor(std::string_view text);

}  // namespace quorvin
