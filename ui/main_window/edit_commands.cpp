// The edits: Add, the edit box's change behaviour and the add check, Ok,
// Cancel, "Edit" from a change row, the paired marker boxes, Delete, the two
// marker toggles and Undo. Each gathers what the user chose from the panels,
// calls one document operation (core/edit_operations.h) and refreshes.

#include <QApplication>
#include <set>
#include <string>
#include <vector>

#include "core/colours.h"
#include "core/duplicates.h"
#include "core/edit_operations.h"
#include "core/marker_rules.h"
#include "core/variation_rules.h"
#include "platform/text_codec.h"
#include "ui/main_window/change_panel.h"
#include "ui/main_window/district_panel.h"
#include "ui/main_window/editor_column.h"
#include "ui/main_window/key_filter.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/variation_panel.h"
#include "ui/main_window/window_support.h"

namespace quorvin {

// ---- beeps ----

void Form1::Beep() {
  ++beepCount_;
  QApplication::beep();
}

// ---- Add ----

void Form1::cbAdd_Click() {
  const SuppressEventsGuard quiet(state_);
  variations_->ClearReason();
  editor_->ClearText();
  state_.EditMode = ModeNewInvalid;
  RefreshControls();
  editor_->FocusText();
}

void Form1::PasteIntoEditBox(const QString& sPasted) { editor_->Paste(sPasted); }

// ---- the change behaviour ----

void Form1::tbEdit_Change() {
  if (state_.SuppressEvents) return;
  variations_->ClearReason();
  switch (state_.EditMode) {
    case ModeNewInvalid:
    case ModeNewValid:
      CheckTypedVariation();
      break;
    case ModeDistrict:
      // Typing while a district is shown starts an Add.
      state_.EditMode = ModeNewInvalid;
      RefreshControls();
      tbEdit_Change();
      break;
    case ModeOneVariation:
    case ModeEditSelected:
      // Typing while one variation is shown starts editing it.
      state_.EditMode = ModeEditSelected;
      break;
    default:
      // The program changed the box while no single variation is shown
      // (several selected, change rows just applied, no district): that is no
      // edit of slot CurrentVariation, which may then be any slot at all.
      break;
  }
  RefreshControls();
  RefreshMarkerBoxes();
}

void Form1::CheckTypedVariation() {
  const std::string t = editor_->TextBytes();
  if (t.empty()) {
    state_.EditMode = ModeNewInvalid;
    return;
  }
  DistrictDuplicateMatch match;
  const bool mayBeAdded = TypedVariationMayBeAdded(document_, t, match);
  if (match.Found) {
    // A match with the district's own name has no slot to name: the status
    // line names the district, never a variation of some other one.
    const DistrictRecord& r = document_.District(document_.CurrentDistrict);
    const std::string_view other =
        match.DuplicateIndex > 0 ? r.Variations[match.DuplicateIndex].Text.View() : r.Name.View();
    editor_->ShowStatus(QStringLiteral("Duplicates ") + ToQString(other));
  } else {
    editor_->ClearStatus();
  }
  state_.EditMode = mayBeAdded ? ModeNewValid : ModeNewInvalid;
}

// ---- Ok and Cancel ----

bool Form1::IsEditableDistrict(int32_t lDistrict) const {
  return document_.Districts.Contains(lDistrict) && !document_.District(lDistrict).IsRetainedLine;
}

void Form1::cbOk_Click() {
  const int16_t mode = state_.EditMode;
  if (mode != ModeNewValid && mode != ModeEditSelected) return;
  const int32_t d = document_.CurrentDistrict;
  const std::string typed = editor_->TextBytes();
  BoxMessages messages(platform_.Messages);
  const EditOutcome outcome =
      mode == ModeNewValid
          ? AddVariation(document_, d, typed, messages)
          : ChangeVariation(document_, d, state_.CurrentVariation, typed, messages);
  if (outcome.Refused) {
    Beep();
    return;
  }

  state_.EditMode = ModeDistrict;
  editor_->ShowUndoCaption(ToQString(outcome.UndoCaption));
  editor_->ClearText();  // its change behaviour passes through ModeNewInvalid
  if (outcome.Warning) {
    Beep();
    variations_->ShowWarning(ToQString(outcome.WarningText), ColourCyan);
  } else {
    variations_->PaintReason(ColourGrey);
  }
  FillVariationList(d);
  NoteUnsavedChange();
  RefreshControls();
  ClearEditControls();
  districts_->FocusList();
}

void Form1::cbCancel_Click() {
  editor_->ClearText();
  state_.EditMode = ModeDistrict;
  RefreshControls();
  ClearEditControls();
}

// ---- "Edit" from a change row ----

void Form1::cbEditSel_Click() {
  // The first ticked row, from the top.
  const std::set<int>& ticked = changes_->Rows().TickedRows();
  if (!ticked.empty()) StartAddOf(changes_->Rows().Text(*ticked.begin()));
}

void Form1::StartAddOf(const QString& sText) {
  // Always an Add: in any other mode the change behaviour would take the text
  // as an edit of slot CurrentVariation, which need not be a slot of this
  // district, or any slot at all.
  state_.EditMode = ModeNewInvalid;
  {
    const SuppressEventsGuard quiet(state_);
    editor_->SetText(sText);
  }
  tbEdit_Change();
}

// ---- the paired marker boxes ----

void Form1::cbSpelling_Click() { PairedMarkerBoxClick(MarkerBox::Spelling, MarkerBox::Variation); }

void Form1::cbVariation_Click() {
  if (state_.SuppressEvents) return;
  if (state_.EditMode == ModeDistrict) {
    PairedMarkerBoxClick(MarkerBox::Variation, MarkerBox::Spelling);
    return;
  }
  // Outside ModeDistrict "Variation" cannot be changed: the click is put back.
  const SuppressEventsGuard quiet(state_);
  editor_->SetTicked(MarkerBox::Variation, !editor_->Ticked(MarkerBox::Variation));
}

void Form1::PairedMarkerBoxClick(MarkerBox clicked, MarkerBox other) {
  if (state_.SuppressEvents || state_.EditMode != ModeDistrict) return;
  if (!changes_->TickCountShown()) {
    // No change row is ticked: there is nothing for the box to describe.
    Beep();
    const SuppressEventsGuard quiet(state_);
    editor_->SetTicked(clicked, false);
    return;
  }
  if (editor_->Ticked(clicked)) editor_->SetTicked(other, false);
}

// ---- Delete ----

void Form1::cbDelete_Click() {
  // Held to the end: the edit box is emptied and the boxes unticked quietly.
  const SuppressEventsGuard quiet(state_);
  variations_->ClearReason();
  const std::vector<int32_t> chosen = variations_->SelectedSlots();
  const int32_t d = document_.CurrentDistrict;
  if (!chosen.empty() && IsEditableDistrict(d)) {
    const QString question = ToQString(DeleteQuestion(document_, d, chosen));
    if (platform_.Messages.MsgBox(question, MsgQuestion + MsgYesNo) == MsgResultYes) {
      BoxMessages messages(platform_.Messages);
      const EditOutcome outcome = DeleteVariations(document_, d, chosen, messages);
      editor_->ShowUndoCaption(ToQString(outcome.UndoCaption));
      NoteUnsavedChange();
      editor_->ClearText();
      state_.CurrentVariation = 0;
      FillVariationList(d);
    }
  }
  ClearEditControls();
  state_.EditMode = ModeDistrict;
  RefreshControls();
  districts_->FocusList();
}

// ---- the marker toggles ----

void Form1::ToggleMarkers(MarkerToggle toggle) {
  const SuppressEventsGuard quiet(state_);
  const bool add = ToggleAdds(FromQStringLossy(variations_->ToggleCaption(toggle)));
  BoxMessages messages(platform_.Messages);
  const ToggleOutcome outcome = ToggleVariationMarkers(
      document_, document_.CurrentDistrict, variations_->SelectedSlots(), toggle, add, messages);
  if (outcome.Changed) {
    // The rows keep their order and colours while their texts change, until
    // the list is next filled.
    std::vector<int32_t> changed;
    for (const auto& [slot, text] : outcome.NewTexts) changed.push_back(slot);
    variations_->TextsChanged(changed);
    editor_->ShowUndoCaption(ToQString(outcome.UndoCaption));
    editor_->ClearText();
    NoteUnsavedChange();
  }
  variations_->DisableToggle(toggle);
  state_.EditMode = ModeDistrict;
  RefreshControls();
}

// ---- Undo ----

QString Form1::UndoCaption() const { return editor_->UndoCaption(); }

void Form1::UndoLastEdit() {
  const int32_t d = PendingUndoDistrict(document_);
  if (d == 0) return;
  variations_->ClearReason();

  if (d != document_.CurrentDistrict) {
    // Bring the district on screen first, so the user sees what is reversed.
    if (!IsEditableDistrict(d) || !SelectDistrictRow(d)) {
      // The item stays in the history: the district may only be hidden by the
      // category filter, and Undo works again once it is listed.
      BoxMessages messages(platform_.Messages);
      messages.ShowMessage("Undo crash - Failed to find District " + std::to_string(d),
                           MessageIcon::Critical);
      messages.ShowMessage("Please save your work and exit", MessageIcon::Critical);
      return;
    }
    SelectDistrict();
  }

  const UndoOutcome outcome = UndoNewestItem(document_);
  NoteUnsavedChange();
  editor_->ShowUndoCaption(ToQString(outcome.UndoCaption));
  FillVariationList(outcome.District);
}

}  // namespace quorvin
