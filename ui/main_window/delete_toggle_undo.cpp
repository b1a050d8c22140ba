// Delete, the two marker toggles and Undo, and the keys that press them.

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeView>
#include <algorithm>
#include <string>
#include <vector>

#include "core/edit_operations.h"
#include "core/marker_rules.h"
#include "platform/text_codec.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/variation_list_model.h"
#include "ui/main_window/window_support.h"

namespace quorvin {

// ---- Delete ----

void Form1::cbDelete_Click() {
  // Held to the end: the edit box is emptied and the boxes unticked quietly.
  const SuppressEventsGuard quiet(state_);
  lbWhyError->clear();
  const std::vector<int32_t> chosen = SelectedVariationSlots();
  const int32_t d = document_.CurrentDistrict;
  if (!chosen.empty() && IsEditableDistrict(d)) {
    const QString question = ToQString(DeleteQuestion(document_, d, chosen));
    if (platform_.Messages.MsgBox(question, MsgQuestion + MsgYesNo) == MsgResultYes) {
      BoxMessages messages(platform_.Messages);
      const EditOutcome outcome = DeleteVariations(document_, d, chosen, messages);
      lbUndo->setText(ToQString(outcome.UndoCaption));
      NoteUnsavedChange();
      tbEdit->clear();
      state_.CurrentVariation = 0;
      FillVariationList(d);
    }
  }
  ClearEditControls();
  state_.EditMode = ModeDistrict;
  RefreshControls();
  lvAlpha->setFocus();
}

// ---- the marker toggles ----

void Form1::cbShriek_Click() { ToggleMarkers(*cbShriek, MarkerToggle::Spelling); }
void Form1::cbDate_Click() { ToggleMarkers(*cbDate, MarkerToggle::Date); }

void Form1::ToggleMarkers(QPushButton& button, MarkerToggle toggle) {
  const SuppressEventsGuard quiet(state_);
  const bool add = ToggleAdds(FromQStringLossy(button.text()));
  BoxMessages messages(platform_.Messages);
  const ToggleOutcome outcome = ToggleVariationMarkers(
      document_, document_.CurrentDistrict, SelectedVariationSlots(), toggle, add, messages);
  if (outcome.Changed) {
    // The rows keep their order and colours while their texts change, until
    // the list is next filled.
    std::vector<int32_t> changed;
    for (const auto& [slot, text] : outcome.NewTexts) changed.push_back(slot);
    variationRows_->TextsChanged(changed);
    lbUndo->setText(ToQString(outcome.UndoCaption));
    tbEdit->clear();
    NoteUnsavedChange();
  }
  button.setEnabled(false);
  state_.EditMode = ModeDistrict;
  RefreshControls();
}

// ---- Undo ----

void Form1::UndoLastEdit() {
  const int32_t d = PendingUndoDistrict(document_);
  if (d == 0) return;
  lbWhyError->clear();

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
  lbUndo->setText(ToQString(outcome.UndoCaption));
  FillVariationList(outcome.District);
}

// ---- keys and connections ----

bool Form1::FilterVariationListEvent(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Delete || key->modifiers() != Qt::NoModifier) return false;
  if (cbDelete->isEnabled()) cbDelete->click();
  return true;
}

void Form1::ConnectEditingControls() {
  connect(cbAdd, &QPushButton::clicked, this, [this] { cbAdd_Click(); });
  // Also when the program sets the text: the nested passes rely on it, and
  // SuppressEvents keeps it quiet where it must be.
  connect(tbEdit, &QLineEdit::textChanged, this, [this] { tbEdit_Change(); });
  connect(cbOk, &QPushButton::clicked, this, [this] { cbOk_Click(); });
  connect(cbCancel, &QPushButton::clicked, this, [this] { cbCancel_Click(); });
  connect(cbEditSel, &QPushButton::clicked, this, [this] { cbEditSel_Click(); });
  // toggled, not clicked: a box the program ticks runs its behaviour as well.
  connect(cbSpelling, &QCheckBox::toggled, this, [this] { cbSpelling_Click(); });
  connect(cbVariation, &QCheckBox::toggled, this, [this] { cbVariation_Click(); });
  connect(cbDelete, &QPushButton::clicked, this, [this] { cbDelete_Click(); });
  connect(cbShriek, &QPushButton::clicked, this, [this] { cbShriek_Click(); });
  connect(cbDate, &QPushButton::clicked, this, [this] { cbDate_Click(); });
  connect(cbUndo, &QPushButton::clicked, this, [this] { UndoLastEdit(); });

  new EventHook(*tbEdit, [this](QEvent* event) { return FilterEditBoxEvent(event); });
  // Text dropped on the box would bypass the key filter; the box takes none.
  tbEdit->setAcceptDrops(false);
  new EventHook(*lvVariations, [this](QEvent* event) { return FilterVariationListEvent(event); });
  // Ctrl+Z presses Undo; in the edit box the box decides (FilterEditBoxEvent).
  auto* undoKey = new QShortcut(QKeySequence::Undo, this);
  connect(undoKey, &QShortcut::activated, this, [this] {
    if (cbUndo->isEnabled()) cbUndo->click();
  });
  cbUndo->setToolTip(QStringLiteral("Ctrl+Z"));
  cbDelete->setToolTip(QStringLiteral("Del"));
}

}  // namespace quorvin
