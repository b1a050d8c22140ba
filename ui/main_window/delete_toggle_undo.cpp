// Delete, the two marker toggles and Undo, and the keys that press them.

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "core/duplicates.h"
#include "core/variation_rules.h"
#include "platform/text_codec.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/marker_rules.h"
#include "ui/main_window/window_support.h"
#include "ui/main_window/window_text.h"

namespace quorvin {

namespace {

// The selected rows of the list in the order they stand, taken before any of
// them changes: a sorted list moves a row whose text changes.
std::vector<QTreeWidgetItem*> SelectedRowsInOrder(const QTreeWidget& list) {
  std::vector<QTreeWidgetItem*> rows;
  for (int i = 0; i < list.topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = list.topLevelItem(i);
    if (row->isSelected()) rows.push_back(row);
  }
  return rows;
}

// Whether slot j of r holds a variation.
bool IsLiveSlot(const DistrictRecord& r, int32_t j) {
  const VariationEntry* slot = r.Variations.Find(j);
  return slot != nullptr && !slot->IsDeleted();
}

// The first slot of r, from slot 1, whose text is exactly sText; 0 when none.
int32_t FirstSlotWith(const DistrictRecord& r, std::string_view sText) {
  int32_t j = 0;
  for (const VariationEntry& slot : r.Variations) {
    ++j;
    if (slot.Text == sText) return j;
  }
  return 0;
}

}  // namespace

// ---- Delete ----

void Form1::cbDelete_Click() {
  state_.SuppressEvents = true;
  lbWhyError->clear();
  const std::vector<QTreeWidgetItem*> rows = SelectedRowsInOrder(*lvVariations);
  const auto n = static_cast<int>(rows.size());
  const int32_t d = document_.CurrentDistrict;
  if (n > 0 && IsEditableDistrict(d)) {
    const QString question = n == 1 ? QStringLiteral("Are you sure you want to delete variation ") +
                                          TrimSpaces(rows.front()->text(0))
                                    : QStringLiteral("Are you sure you want to delete these ") +
                                          QString::number(n) + QStringLiteral(" variations?");
    if (platform_.Messages.MsgBox(question, MsgQuestion + MsgYesNo) == MsgResultYes) {
      const DistrictRecord& r = document_.District(d);
      BoxMessages messages(platform_.Messages);
      for (QTreeWidgetItem* row : rows) {
        const std::string t(quorvin::TrimSpaces(FromQStringLossy(row->text(0))));
        const int32_t j = RowTag(row);
        SelectUndoSlot(document_.Undo, d);
        // The slot keeps its number, so undo items and list rows stay valid.
        if (IsLiveSlot(r, j)) document_.DeleteVariation(d, j);
        document_.Undo.Current().NewItem(UndoDelete, t, std::string(), d, messages);
        lbUndo->setText(ToQString(document_.Undo.Current().WhatAmI(document_.Districts)));
      }
      document_.FileChanged = true;
      NoteUnsavedChange();
      tbEdit->clear();
      state_.CurrentVariation = 0;
      ScanDistrictDuplicates(document_, d, false);
      FillVariationList(d);
    }
  }
  ClearEditControls();
  state_.EditMode = ModeDistrict;
  RefreshControls();
  lvAlpha->setFocus();
  state_.SuppressEvents = false;
}

// ---- the marker toggles ----

void Form1::cbShriek_Click() { ToggleMarkers(*cbShriek, MarkerToggle::Spelling); }
void Form1::cbDate_Click() { ToggleMarkers(*cbDate, MarkerToggle::Date); }

void Form1::ToggleMarkers(QPushButton& button, MarkerToggle toggle) {
  state_.SuppressEvents = true;
  const bool add = ToggleAdds(FromQStringLossy(button.text()));
  const int32_t d = document_.CurrentDistrict;
  if (IsEditableDistrict(d)) {
    const DistrictRecord& r = document_.District(d);
    BoxMessages messages(platform_.Messages);
    // The rows keep their order and colours while their texts change, until
    // the list is next filled.
    for (QTreeWidgetItem* row : SelectedRowsInOrder(*lvVariations)) {
      const std::string oldText = FromQStringLossy(row->text(0));
      const std::string newText = ApplyMarkerRule(toggle, add, oldText);
      if (newText != oldText) row->setText(0, ToQString(newText));
      const int32_t j = RowTag(row);
      SelectUndoSlot(document_.Undo, d);
      // The item holds the text as stored, surrounding spaces and all: Undo
      // finds the variation by that text.
      document_.Undo.Current().NewItem(UndoChange, newText, oldText, d, messages);
      lbUndo->setText(ToQString(document_.Undo.Current().WhatAmI(document_.Districts)));
      tbEdit->clear();
      if (IsLiveSlot(r, j)) document_.SetVariationText(d, j, newText);
      document_.FileChanged = true;
    }
    NoteUnsavedChange();
  }
  button.setEnabled(false);
  state_.EditMode = ModeDistrict;
  RefreshControls();
  state_.SuppressEvents = false;
}

// ---- Undo ----

void Form1::UndoLastEdit() {
  UndoClass& slot = document_.Undo.Current();
  if (slot.Count() < 1) return;
  lbWhyError->clear();

  const int32_t d = slot.DistrictIndex();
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

  int16_t type = 0;
  std::string newName;
  std::string oldName;
  int32_t district = 0;
  slot.GetItem(type, newName, oldName, district);
  const DistrictRecord& r = document_.District(d);
  switch (type) {
    case UndoAdd:
      if (const int32_t j = FirstSlotWith(r, newName)) document_.DeleteVariation(d, j);
      break;
    case UndoChange: {
      // A change is reversed only when the list shows the new text. A category
      // chosen since the edit empties the list while the district stays
      // current: the list is filled again first, or the item would be used up
      // for nothing.
      if (lvVariations->topLevelItemCount() == 0) FillVariationList(d);
      bool shown = false;
      const QString shownText = ToQString(newName);
      for (int i = 0; i < lvVariations->topLevelItemCount() && !shown; ++i)
        shown = lvVariations->topLevelItem(i)->text(0) == shownText;
      if (shown) {
        if (const int32_t j = FirstSlotWith(r, newName)) document_.SetVariationText(d, j, oldName);
      }
      break;
    }
    case UndoDelete:
      // Only the text comes back, into the first deleted slot or at the end.
      if (const int32_t j = FirstSlotWith(r, DeletedSlotText)) {
        document_.SetVariationText(d, j, newName);
      } else {
        document_.AppendVariation(d, newName);
      }
      break;
    default:
      break;
  }
  document_.FileChanged = true;
  NoteUnsavedChange();

  if (document_.Undo.Current().Count() > 0) {
    lbUndo->setText(ToQString(document_.Undo.Current().WhatAmI(document_.Districts)));
  } else {
    // This district's run is used up: the next Undo continues with the
    // district edited before it.
    int16_t previous = static_cast<int16_t>(document_.Undo.CurrentUndoSlot - 1);
    if (previous < 1) previous = UndoSlotCount;
    document_.Undo.CurrentUndoSlot = previous;
    const UndoClass& before = document_.Undo.Current();
    lbUndo->setText(before.Count() >= 1 ? ToQString(before.WhatAmI(document_.Districts))
                                        : QString());
  }
  ScanDistrictDuplicates(document_, d, false);
  FillVariationList(d);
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
