// The window modes applied to the controls, and the editor's marker boxes.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeView>

#include "platform/text_codec.h"
#include "ui/main_window/change_list_model.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/window_modes.h"

namespace quorvin {

void Form1::RefreshControls() {
  ChangeListState changes;
  changes.HasRows = changeRows_->Count() > 0;
  changes.HasSelectedRow = changes.HasRows && LvChanges->selectionModel()->hasSelection();
  const std::optional<ControlStates> states =
      ControlStatesFor(state_.EditMode, document_.FileChanged, changes);
  if (!states) return;  // a value the table does not know changes nothing
  // However this refresh ends, a window around this one may show more.
  struct ShownAtEnd {
    Form1& window;
    ~ShownAtEnd() { emit window.DocumentShown(); }
  } shownAtEnd{*this};

  cbAdd->setEnabled(states->cbAdd);
  cbCancel->setEnabled(states->cbCancel);
  cbDelete->setEnabled(states->cbDelete);
  cbSaveVariations->setEnabled(states->cbSaveVariations);
  cbOk->setEnabled(states->cbOk);
  cbOpen->setEnabled(states->cbOpen);
  cbSave->setEnabled(states->cbSave);
  tbEdit->setEnabled(states->tbEdit);
  btnProcess->setEnabled(states->btnProcess);
  cbApplySelected->setEnabled(states->cbApplySelected);
  cbApplyAll->setEnabled(states->cbApplyAll);
  cbApplyAllSpell->setEnabled(states->cbApplyAllSpell);
  cbApplySelSpell->setEnabled(states->cbApplySelSpell);
  cbClearSel->setEnabled(states->cbClearSel);
  cbCompleteCheck->setEnabled(states->cbCompleteCheck);
  cbShriek->setEnabled(states->cbShriek);
  cbDate->setEnabled(states->cbDate);
  lbComments->setEnabled(states->lbComments);
  cbEditSel->setEnabled(states->cbEditSel);
  if (states->ClearStatus) lbStatus->clear();
  if (states->ClearApplyTo) lbApplyTo->clear();
}

void Form1::ClearEditControls() {
  const SuppressEventsGuard quiet(state_);
  cbVariation->setChecked(false);
  cbSpelling->setChecked(false);
  cbValidinyears->setChecked(false);
  tbEdit->clear();
  cbVNF->setChecked(false);
}

void Form1::RefreshMarkerBoxes() {
  const MarkerBoxTicks ticks = MarkerBoxesFor(FromQStringLossy(tbEdit->text()));
  const SuppressEventsGuard quiet(state_);
  cbSpelling->setChecked(ticks.cbSpelling);
  cbVariation->setChecked(ticks.cbVariation);
  cbValidinyears->setChecked(ticks.cbValidinyears);
  if (ticks.cbVNF) cbVNF->setChecked(*ticks.cbVNF);
}

void Form1::ClearChangeTicks() {
  // Unticking here is not the user ticking a row: no tick handler runs.
  changeRows_->UntickAll();
  cbClearSel->setEnabled(false);
  cbApplySelected->setEnabled(false);
  cbApplySelSpell->setEnabled(false);
  cbApplyAll->setEnabled(true);
  cbApplyAllSpell->setEnabled(true);
  lbSelectCount->clear();
}

}  // namespace quorvin
