/*
 * Turns a window mode into the on/off state of the command controls, and an editor text into
 * marker-box ticks. ControlStatesFor finds the mode's row in a constant table and resolves its
 * cells against two facts from the caller: whether the file has changed and what the change list
 * holds. MarkerBoxesFor is independent of the modes and looks only at the text. Both return plain
 * values, so applying them to widgets is left to the caller.
 */
#include "ui/main_window/window_modes.h"

#include "core/district_records.h"

namespace quorvin {

namespace {

// One-letter names keep the table's columns aligned; the lower-case o lets the enabled cells stand
// out.
constexpr Enabling o = Enabling::Off;
constexpr Enabling Y = Enabling::On;
constexpr Enabling C = Enabling::IfChanged;
constexpr Enabling L = Enabling::ByChangeList;
constexpr Enabling S = Enabling::OnlyClearSel;

}  // namespace

// Cells are matched to controls by position alone, so the columns must follow the order of
// ModeControl. A new enumerator needs a cell in the same place in each row, or the later controls
// take their neighbour's setting. The table is static, so row pointers from FindModeRow stay
// valid.
const std::array<ModeRow, 9>& ModeTable() {
  // clang-format off
  static const std::array<ModeRow, 9> table = {{
      //                  Add Cncl Del SaveV Ok Open Save Edit Proc Chg Chk Shriek Date lbCom EditSel
      {ModeNoFile,         {o, o,   o,  o,    o, Y,   o,   o,   o,   o,  o,  o,     o,   o,    o}},
      {ModeOneVariation,   {o, Y,   Y,  Y,    o, o,   o,   Y,   o,   o,  o,  Y,     Y,   o,    o}},
      {ModeFileOpen,       {o, o,   o,  o,    o, Y,   C,   o,   o,   o,  Y,  o,     o,   Y,    o}},
      {ModeDistrict,       {Y, o,   o,  o,    o, Y,   C,   Y,   Y,   L,  Y,  o,     o,   Y,    o}},
      {ModeChangesApplied, {Y, o,   Y,  Y,    o, Y,   C,   o,   o,   S,  Y,  o,     o,   Y,    o}},
      {ModeEditSelected,   {o, Y,   o,  o,    Y, o,   o,   Y,   o,   o,  o,  o,     o,   o,    o}},
      {ModeNewInvalid,     {o, Y,   o,  o,    o, o,   o,   Y,   o,   o,  o,  o,     o,   o,    o}},
      {ModeNewValid,       {o, Y,   o,  o,    Y, o,   o,   Y,   o,   o,  o,  o,     o,   o,    o}},
      {ModeManyVariations, {o, o,   Y,  Y,    o, o,   o,   o,   o,   o,  o,  Y,     Y,   Y,    o}},
  }};
  // clang-format on
  return table;
}

// Searches by value because the modes cannot serve as indexes: they start at 1 and skip 7, which
// yields nullptr.
const ModeRow* FindModeRow(int16_t mode) {
  for (const ModeRow& row : ModeTable()) {
    if (row.Mode == mode) return &row;
  }
  return nullptr;
}

std::optional<ControlStates> ControlStatesFor(int16_t mode, bool fileChanged,
                                              ChangeListState changes) {
  const ModeRow* row = FindModeRow(mode);
  if (row == nullptr) return std::nullopt;
  // ByChangeList and OnlyClearSel read as off here; they occur only in the ChangeButtons column,
  // which the switch below resolves. In ModeDistrict with an unchanged file, cbOpen is on and
  // cbSave off.
  auto on = [&](ModeControl control) {
    const Enabling e = row->Controls[static_cast<size_t>(control)];
    return e == Enabling::On || (e == Enabling::IfChanged && fileChanged);
  };
  ControlStates s;
  s.cbAdd = on(ModeControl::cbAdd);
  s.cbCancel = on(ModeControl::cbCancel);
  s.cbDelete = on(ModeControl::cbDelete);
  s.cbSaveVariations = on(ModeControl::cbSaveVariations);
  s.cbOk = on(ModeControl::cbOk);
  s.cbOpen = on(ModeControl::cbOpen);
  s.cbSave = on(ModeControl::cbSave);
  s.tbEdit = on(ModeControl::tbEdit);
  s.btnProcess = on(ModeControl::btnProcess);
  s.cbCompleteCheck = on(ModeControl::cbCompleteCheck);
  s.cbShriek = on(ModeControl::cbShriek);
  s.cbDate = on(ModeControl::cbDate);
  s.lbComments = on(ModeControl::lbComments);
  s.cbEditSel = on(ModeControl::cbEditSel);

  // One cell governs five buttons. Their flags start false, so each case sets only those to
  // enable.
  switch (row->Controls[static_cast<size_t>(ModeControl::ChangeButtons)]) {
    case Enabling::On:
      s.cbApplySelected = s.cbApplyAll = s.cbApplyAllSpell = s.cbApplySelSpell = s.cbClearSel =
          true;
      break;
    case Enabling::OnlyClearSel:
      s.cbClearSel = true;
      break;
    case Enabling::ByChangeList:
      // An empty list leaves all five off, whatever HasSelectedRow says.
      if (!changes.HasRows) break;
      if (changes.HasSelectedRow) {
        s.cbApplySelected = s.cbApplyAll = s.cbApplyAllSpell = s.cbApplySelSpell = s.cbClearSel =
            true;
      } else {
        // Rows but none chosen: only the whole-list buttons make sense.
        s.cbApplyAll = s.cbApplyAllSpell = true;
      }
      break;
    default:
      break;
  }
  s.ClearStatus = mode != ModeNewInvalid;
  s.ClearApplyTo = mode == ModeNoFile;
  return s;
}

MarkerBoxTicks MarkerBoxesFor(std::string_view text) {
  MarkerBoxTicks ticks;
  if (text.empty()) return ticks;  // the three kinds unticked, cbVNF as it is

  const char first = text.front();
  if (first == SpellingMarker) {
    ticks.cbSpelling = true;
    // Ticked only when the date marker directly follows the spelling marker; one further along
    // does not count.
    ticks.cbValidinyears = text.find(DateMarker) == 1;
  } else if (first == DateMarker) {
    ticks.cbValidinyears = true;
  } else {
    ticks.cbVariation = true;
  }

  // The last "%" counted from 1; a "%" past the leading markers introduces
  // a dependency text.
  const size_t last = text.rfind(DateMarker);
  // Zero means no "%" at all, so that and a lone leading "%" (position 1) both fall below 2.
  const size_t position = last == std::string_view::npos ? 0 : last + 1;
  if (position < 2) {
    ticks.cbVNF = false;
  } else {
    // A last "%" in second place after a spelling marker is still a leading marker, so no
    // dependency. In "ab%c" the position is 3, which ticks the box.
    ticks.cbVNF = !(position == 2 && first == SpellingMarker);
  }
  return ticks;
}

}  // namespace quorvin
