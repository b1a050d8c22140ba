// The variation editor: Add, the key filter of the edit box, its change
// behaviour and the add check, Ok, Cancel, "Edit" from a change row, and the
// paired marker boxes.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeView>
#include <set>
#include <string>

#include "core/colours.h"
#include "core/duplicates.h"
#include "core/edit_operations.h"
#include "core/variation_rules.h"
#include "platform/text_codec.h"
#include "ui/main_window/change_list_model.h"
#include "ui/main_window/key_filter.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/window_support.h"

namespace quorvin {

namespace {

// The edit box holds only characters of the code page: every typed or pasted
// one passed the filter, and the program puts in record texts.
std::string BoxBytes(const QLineEdit& box) { return FromQStringLossy(box.text()); }

// Characters before the insertion point: a selection is replaced from its start.
int32_t InsertionPoint(const QLineEdit& box) {
  return box.hasSelectedText() ? static_cast<int32_t>(box.selectionStart())
                               : static_cast<int32_t>(box.cursorPosition());
}

}  // namespace

// ---- beeps ----

void Form1::Beep() {
  ++beepCount_;
  QApplication::beep();
}

// ---- Add ----

void Form1::cbAdd_Click() {
  const SuppressEventsGuard quiet(state_);
  lbWhyError->clear();
  tbEdit->clear();
  state_.EditMode = ModeNewInvalid;
  RefreshControls();
  tbEdit->setFocus();
}

// ---- the key filter ----

bool Form1::FilterEditBoxEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->matches(QKeySequence::Undo)) {
        // While a text is typed, Ctrl+Z takes back the typing; otherwise it is Undo.
        const int16_t mode = state_.EditMode;
        if (mode == ModeNewInvalid || mode == ModeNewValid || mode == ModeEditSelected)
          return false;
        if (cbUndo->isEnabled()) cbUndo->click();
        return true;
      }
      if (key->matches(QKeySequence::Paste)) {
        PasteIntoEditBox(QApplication::clipboard()->text(QClipboard::Clipboard));
        return true;
      }
      const QString text = key->text();
      if (text.isEmpty()) return false;
      const std::u32string typed = text.toStdU32String();
      if (typed.size() == 1) {
        const KeyVerdict verdict =
            FilterEditKey(BoxBytes(*tbEdit), InsertionPoint(*tbEdit), typed[0]);
        for (int k = 0; k < verdict.Beeps; ++k) Beep();
        return !verdict.Accepted;
      }
      // A key that types several characters at once is taken as pasted text.
      PasteIntoEditBox(text);
      return true;
    }
    case QEvent::ContextMenu: {
      ShowEditBoxMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      QClipboard* clipboard = QApplication::clipboard();
      if (mouse->button() != Qt::MiddleButton || !clipboard->supportsSelection()) return false;
      tbEdit->setCursorPosition(tbEdit->cursorPositionAt(mouse->position().toPoint()));
      PasteIntoEditBox(clipboard->text(QClipboard::Selection));
      return true;
    }
    case QEvent::InputMethod: {
      auto* input = static_cast<QInputMethodEvent*>(event);
      if (input->commitString().isEmpty()) return false;
      PasteIntoEditBox(input->commitString());
      return true;
    }
    default:
      return false;
  }
}

void Form1::ShowEditBoxMenu(const QPoint& globalPos) {
  // The box's usual commands, made here so that Paste goes through the filter.
  auto* menu = new QMenu(tbEdit);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const bool selected = tbEdit->hasSelectedText();
  const bool pastable = !QApplication::clipboard()->text(QClipboard::Clipboard).isEmpty();
  auto add = [menu](const QString& caption, QKeySequence::StandardKey key, bool enabled,
                    auto slot) {
    QAction* action = menu->addAction(caption, slot);
    action->setShortcut(QKeySequence(key));
    action->setEnabled(enabled);
    return action;
  };
  add(QStringLiteral("&Undo"), QKeySequence::Undo, tbEdit->isUndoAvailable(),
      [this] { tbEdit->undo(); });
  add(QStringLiteral("&Redo"), QKeySequence::Redo, tbEdit->isRedoAvailable(),
      [this] { tbEdit->redo(); });
  menu->addSeparator();
  add(QStringLiteral("Cu&t"), QKeySequence::Cut, selected, [this] { tbEdit->cut(); });
  add(QStringLiteral("&Copy"), QKeySequence::Copy, selected, [this] { tbEdit->copy(); });
  add(QStringLiteral("&Paste"), QKeySequence::Paste, pastable,
      [this] { PasteIntoEditBox(QApplication::clipboard()->text(QClipboard::Clipboard)); });
  add(QStringLiteral("Delete"), QKeySequence::Delete, selected, [this] { tbEdit->del(); });
  menu->addSeparator();
  add(QStringLiteral("Select All"), QKeySequence::SelectAll, !tbEdit->text().isEmpty(),
      [this] { tbEdit->selectAll(); });
  menu->popup(globalPos);
}

void Form1::PasteIntoEditBox(const QString& sPasted) {
  if (!tbEdit->isEnabled() || tbEdit->isReadOnly()) return;
  // The box holds no more than its maximum length: what lies beyond it is
  // neither checked nor inserted.
  std::u32string pasted = sPasted.toStdU32String();
  if (pasted.size() > static_cast<size_t>(tbEdit->maxLength()))
    pasted.resize(static_cast<size_t>(tbEdit->maxLength()));
  const PasteResult result =
      FilterPastedText(BoxBytes(*tbEdit), InsertionPoint(*tbEdit),
                       static_cast<int32_t>(tbEdit->selectedText().size()), pasted);
  for (int k = 0; k < result.Beeps; ++k) Beep();
  // One insertion, so the box's own undo takes the paste back as a whole.
  if (result.Changed) tbEdit->insert(ToQString(result.Inserted));
}

// ---- the change behaviour ----

void Form1::tbEdit_Change() {
  if (state_.SuppressEvents) return;
  lbWhyError->clear();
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
  const std::string t = BoxBytes(*tbEdit);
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
    lbStatus->setText(QStringLiteral("Duplicates ") + ToQString(other));
  } else {
    lbStatus->clear();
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
  const std::string typed = BoxBytes(*tbEdit);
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
  lbUndo->setText(ToQString(outcome.UndoCaption));
  tbEdit->clear();  // its change behaviour passes through ModeNewInvalid
  if (outcome.Warning) {
    Beep();
    PaintLabel(*lbWhyError, ColourCyan);
    lbWhyError->setText(ToQString(outcome.WarningText));
  } else {
    PaintLabel(*lbWhyError, ColourGrey);
  }
  FillVariationList(d);
  NoteUnsavedChange();
  RefreshControls();
  ClearEditControls();
  lvAlpha->setFocus();
}

void Form1::cbCancel_Click() {
  tbEdit->clear();
  state_.EditMode = ModeDistrict;
  RefreshControls();
  ClearEditControls();
}

// ---- "Edit" from a change row ----

void Form1::cbEditSel_Click() {
  // The first ticked row, from the top.
  const std::set<int>& ticked = changeRows_->TickedRows();
  if (!ticked.empty()) StartAddOf(changeRows_->Text(*ticked.begin()));
}

void Form1::StartAddOf(const QString& sText) {
  // Always an Add: in any other mode the change behaviour would take the text
  // as an edit of slot CurrentVariation, which need not be a slot of this
  // district, or any slot at all.
  state_.EditMode = ModeNewInvalid;
  {
    const SuppressEventsGuard quiet(state_);
    tbEdit->setText(sText);
  }
  tbEdit_Change();
}

// ---- the paired marker boxes ----

void Form1::cbSpelling_Click() { PairedMarkerBoxClick(*cbSpelling, *cbVariation); }

void Form1::cbVariation_Click() {
  if (state_.SuppressEvents) return;
  if (state_.EditMode == ModeDistrict) {
    PairedMarkerBoxClick(*cbVariation, *cbSpelling);
    return;
  }
  // Outside ModeDistrict "Variation" cannot be changed: the click is put back.
  const SuppressEventsGuard quiet(state_);
  cbVariation->setChecked(!cbVariation->isChecked());
}

void Form1::PairedMarkerBoxClick(QCheckBox& clicked, QCheckBox& other) {
  if (state_.SuppressEvents || state_.EditMode != ModeDistrict) return;
  if (lbSelectCount->text().isEmpty()) {
    // No change row is ticked: there is nothing for the box to describe.
    Beep();
    const SuppressEventsGuard quiet(state_);
    clicked.setChecked(false);
    return;
  }
  if (clicked.isChecked()) other.setChecked(false);
}

}  // namespace quorvin
