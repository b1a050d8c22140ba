/*
 * Wraps the edit box, the marker boxes, Ok, Cancel and Undo, and passes what happens to them on as
 * signals, leaving the edits themselves to whoever listens. Keys, pastes, middle clicks and
 * input-method text are caught by an event hook before the edit box sees them and go through
 * FilterEditKey or FilterPastedText. Text and ticks set by the program emit the same signals as
 * the user's, so listeners must be told to keep quiet where that matters. The shared WindowState
 * is only read here, to decide what Ctrl+Z means.
 */
#include "ui/main_window/editor_column.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>

#include "platform/text_codec.h"
#include "ui/main_window/key_filter.h"
#include "ui/main_window/window_state.h"
#include "ui/main_window/window_support.h"

namespace quorvin {

namespace {

// Characters before the insertion point: a selection is replaced from its start.
int32_t InsertionPoint(const QLineEdit& box) {
  // The cursor may stand at either end of a selection. With "cd" selected from left to right in
  // "abcdef" the cursor is at 4, but new text goes in at 2.
  return box.hasSelectedText() ? static_cast<int32_t>(box.selectionStart())
                               : static_cast<int32_t>(box.cursorPosition());
}

}  // namespace

EditorColumn::EditorColumn(QWidget& form, const WindowState& state)
    : QObject(&form),
      state_(state),
      Frame1(TakeControl<QFrame>(form, "Frame1")),
      cbVariation(TakeControl<QCheckBox>(form, "cbVariation")),
      cbSpelling(TakeControl<QCheckBox>(form, "cbSpelling")),
      cbValidinyears(TakeControl<QCheckBox>(form, "cbValidinyears")),
      cbVNF(TakeControl<QCheckBox>(form, "cbVNF")),
      tbEdit(TakeControl<QLineEdit>(form, "tbEdit")),
      cbOk(TakeControl<QPushButton>(form, "cbOk")),
      cbCancel(TakeControl<QPushButton>(form, "cbCancel")),
      lbStatus(TakeControl<QLabel>(form, "lbStatus")),
      Frame3(TakeControl<QFrame>(form, "Frame3")),
      lbUndo(TakeControl<QLabel>(form, "lbUndo")),
      cbUndo(TakeControl<QPushButton>(form, "cbUndo")) {
  cbOk.setDefault(true);
  cbOk.setToolTip(QStringLiteral("Enter"));
  cbCancel.setToolTip(QStringLiteral("Esc"));
  cbUndo.setToolTip(QStringLiteral("Ctrl+Z"));

  // Also when the program sets the text: the nested passes rely on it, and
  // SuppressEvents keeps it quiet where it must be.
  connect(&tbEdit, &QLineEdit::textChanged, this, [this] { emit TextChanged(); });
  connect(&cbOk, &QPushButton::clicked, this, [this] { emit OkClicked(); });
  connect(&cbCancel, &QPushButton::clicked, this, [this] { emit CancelClicked(); });
  // toggled, not clicked: a box the program ticks runs its behaviour as well.
  connect(&cbSpelling, &QCheckBox::toggled, this, [this] { emit BoxToggled(MarkerBox::Spelling); });
  connect(&cbVariation, &QCheckBox::toggled, this,
          [this] { emit BoxToggled(MarkerBox::Variation); });
  connect(&cbUndo, &QPushButton::clicked, this, [this] { emit UndoClicked(); });

  // The hook belongs to tbEdit and goes with it, so the pointer is not kept.
  new EventHook(tbEdit, [this](QEvent* event) { return FilterEditBoxEvent(event); });
  // Text dropped on the box would bypass the key filter; the box takes none.
  tbEdit.setAcceptDrops(false);
  // Ctrl+Z presses Undo; in the edit box the box decides (FilterEditBoxEvent).
  auto* undoKey = new QShortcut(QKeySequence::Undo, &form);
  connect(undoKey, &QShortcut::activated, this, [this] { PressUndo(); });
}

void EditorColumn::ApplyStates(const ControlStates& states) {
  cbCancel.setEnabled(states.cbCancel);
  cbOk.setEnabled(states.cbOk);
  tbEdit.setEnabled(states.tbEdit);
  // The status text survives a change of state unless the new states ask for it to be cleared.
  if (states.ClearStatus) lbStatus.clear();
}

// ---- the edit box ----

QString EditorColumn::Text() const { return tbEdit.text(); }

std::string EditorColumn::TextBytes() const { return FromQStringLossy(tbEdit.text()); }

// Emits TextChanged before returning if the text differs from what the box holds; setting the same
// text, or clearing an empty box, emits nothing.
void EditorColumn::SetText(const QString& sText) { tbEdit.setText(sText); }

void EditorColumn::ClearText() { tbEdit.clear(); }

void EditorColumn::FocusText() { tbEdit.setFocus(); }

// Returns true when the event has been dealt with and must not reach the box, false to let the box
// handle it as usual. Inserted text must not be let through on a false, or it would miss the
// filters.
bool EditorColumn::FilterEditBoxEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->matches(QKeySequence::Undo)) {
        // While a text is typed, Ctrl+Z takes back the typing; otherwise it is Undo.
        const int16_t mode = state_.EditMode;
        // False leaves the key to the box, whose own undo then runs.
        if (mode == ModeNewInvalid || mode == ModeNewValid || mode == ModeEditSelected)
          return false;
        PressUndo();
        return true;
      }
      if (key->matches(QKeySequence::Paste)) {
        Paste(QApplication::clipboard()->text(QClipboard::Clipboard));
        return true;
      }
      const QString text = key->text();
      // Keys that carry no text, such as the arrows, only move about and need no check.
      if (text.isEmpty()) return false;
      // Counted in whole characters: one outside the 16-bit range takes two QChars but is still a
      // single key typed, not a paste.
      const std::u32string typed = text.toStdU32String();
      if (typed.size() == 1) {
        const KeyVerdict verdict = FilterEditKey(TextBytes(), InsertionPoint(tbEdit), typed[0]);
        // The beeps and the verdict are separate results, so the signals go out whether or not the
        // key is accepted.
        for (int k = 0; k < verdict.Beeps; ++k) emit Refused();
        return !verdict.Accepted;
      }
      // A key that types several characters at once is taken as pasted text.
      Paste(text);
      return true;
    }
    case QEvent::ContextMenu: {
      ShowEditBoxMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      QClipboard* clipboard = QApplication::clipboard();
      // Only platforms with a mouse selection paste on a middle click; elsewhere the box gets the
      // event.
      if (mouse->button() != Qt::MiddleButton || !clipboard->supportsSelection()) return false;
      // Paste inserts at the cursor, so it is moved to the clicked place first. This also drops
      // any selection in the box, so the paste replaces nothing.
      tbEdit.setCursorPosition(tbEdit.cursorPositionAt(mouse->position().toPoint()));
      Paste(clipboard->text(QClipboard::Selection));
      return true;
    }
    case QEvent::InputMethod: {
      auto* input = static_cast<QInputMethodEvent*>(event);
      // An empty commit string means the text is still being composed, which the box must show
      // itself. Committed text goes through the paste filter instead, and the box never sees that
      // event.
      if (input->commitString().isEmpty()) return false;
      Paste(input->commitString());
      return true;
    }
    default:
      return false;
  }
}

void EditorColumn::ShowEditBoxMenu(const QPoint& globalPos) {
  // The box's usual commands, made here so that Paste goes through the filter.
  auto* menu = new QMenu(&tbEdit);
  // popup() returns at once, so the menu has to outlive this method; it deletes itself when
  // closed.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The enabled states are worked out once, as the menu opens.
  const bool selected = tbEdit.hasSelectedText();
  const bool pastable = !QApplication::clipboard()->text(QClipboard::Clipboard).isEmpty();
  auto add = [menu](const QString& caption, QKeySequence::StandardKey key, bool enabled,
                    auto slot) {
    QAction* action = menu->addAction(caption, slot);
    action->setShortcut(QKeySequence(key));
    action->setEnabled(enabled);
    return action;
  };
  add(QStringLiteral("&Undo"), QKeySequence::Undo, tbEdit.isUndoAvailable(),
      [this] { tbEdit.undo(); });
  add(QStringLiteral("&Redo"), QKeySequence::Redo, tbEdit.isRedoAvailable(),
      [this] { tbEdit.redo(); });
  menu->addSeparator();
  add(QStringLiteral("Cu&t"), QKeySequence::Cut, selected, [this] { tbEdit.cut(); });
  add(QStringLiteral("&Copy"), QKeySequence::Copy, selected, [this] { tbEdit.copy(); });
  add(QStringLiteral("&Paste"), QKeySequence::Paste, pastable,
      [this] { Paste(QApplication::clipboard()->text(QClipboard::Clipboard)); });
  add(QStringLiteral("Delete"), QKeySequence::Delete, selected, [this] { tbEdit.del(); });
  menu->addSeparator();
  add(QStringLiteral("Select All"), QKeySequence::SelectAll, !tbEdit.text().isEmpty(),
      [this] { tbEdit.selectAll(); });
  menu->popup(globalPos);
}

// The common way in for the clipboard, the mouse selection, input methods and keys that type
// several characters. A disabled or read-only box takes nothing and gives no beep.
void EditorColumn::Paste(const QString& sPasted) {
  if (!tbEdit.isEnabled() || tbEdit.isReadOnly()) return;
  // The box holds no more than its maximum length: what lies beyond it is
  // neither checked nor inserted.
  std::u32string pasted = sPasted.toStdU32String();
  if (pasted.size() > static_cast<size_t>(tbEdit.maxLength()))
    pasted.resize(static_cast<size_t>(tbEdit.maxLength()));
  // The filter is told the insertion point and the length of the selection, because insert() below
  // replaces the selected text.
  const PasteResult result =
      FilterPastedText(TextBytes(), InsertionPoint(tbEdit),
                       static_cast<int32_t>(tbEdit.selectedText().size()), pasted);
  // Refused is emitted before anything is inserted, and what the filter kept may still go in
  // afterwards.
  for (int k = 0; k < result.Beeps; ++k) emit Refused();
  // One insertion, so the box's own undo takes the paste back as a whole.
  if (result.Changed) tbEdit.insert(ToQString(result.Inserted));
}

// ---- the marker boxes ----

QCheckBox& EditorColumn::Box(MarkerBox box) const {
  return box == MarkerBox::Variation ? cbVariation : cbSpelling;
}

bool EditorColumn::Ticked(MarkerBox box) const { return Box(box).isChecked(); }

// A real change of state emits BoxToggled through the toggled signal; setting the state the box
// already has does not.
void EditorColumn::SetTicked(MarkerBox box, bool bTicked) { Box(box).setChecked(bTicked); }

void EditorColumn::ShowTicks(const MarkerBoxTicks& ticks) {
  cbSpelling.setChecked(ticks.cbSpelling);
  cbVariation.setChecked(ticks.cbVariation);
  cbValidinyears.setChecked(ticks.cbValidinyears);
  // An empty cbVNF leaves that box as it is, unlike the other three, which are always set.
  if (ticks.cbVNF) cbVNF.setChecked(*ticks.cbVNF);
}

// Unticking the first two boxes and emptying the text can each emit a signal midway, while the
// later controls still hold their old values.
void EditorColumn::ClearAll() {
  cbVariation.setChecked(false);
  cbSpelling.setChecked(false);
  cbValidinyears.setChecked(false);
  tbEdit.clear();
  cbVNF.setChecked(false);
}

// ---- status and undo ----

void EditorColumn::ShowStatus(const QString& sText) { lbStatus.setText(sText); }

void EditorColumn::ClearStatus() { lbStatus.clear(); }

void EditorColumn::ShowUndoCaption(const QString& sText) { lbUndo.setText(sText); }

void EditorColumn::ClearUndoCaption() { lbUndo.clear(); }

QString EditorColumn::UndoCaption() const { return lbUndo.text(); }

// ---- the window's keys ----

void EditorColumn::PressOk() {
  // Goes through the button, so a key has the same effect as a mouse click and does nothing while
  // the button is disabled. PressCancel and PressUndo work alike.
  if (cbOk.isEnabled()) cbOk.click();
}

void EditorColumn::PressCancel() {
  if (cbCancel.isEnabled()) cbCancel.click();
}

void EditorColumn::PressUndo() {
  if (cbUndo.isEnabled()) cbUndo.click();
}

}  // namespace quorvin
