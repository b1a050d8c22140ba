#pragma once
// The editor column at the main window's right: the marker boxes, the edit
// box (tbEdit) with its key filter, Ok and Cancel, the status line (all in
// Frame1), and the undo caption with Undo (Frame3). It filters what is typed
// or pasted into the box and says what the user did; what an Ok or an Undo
// does is the window's.

#include <QObject>
#include <QString>
#include <string>

#include "ui/main_window/window_modes.h"

class QCheckBox;
class QEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPoint;
class QPushButton;
class QWidget;

namespace quorvin {

struct WindowState;

// The two marker boxes whose clicks the window handles.
enum class MarkerBox { Variation, Spelling };

class EditorColumn : public QObject {
  Q_OBJECT

 signals:
  // The box's text changed, typed or set by the program.
  void TextChanged();
  void OkClicked();
  void CancelClicked();
  // A marker box was ticked or unticked, by the user or the program.
  void BoxToggled(MarkerBox box);
  void UndoClicked();
  // A key or a pasted character was refused: one beep each.
  void Refused();

 public:
  // Takes Frame1 and what it holds, Frame3, lbUndo and cbUndo. state tells
  // the key filter whether a text is being typed.
  EditorColumn(QWidget& form, const WindowState& state);

  // ---- the edit box ----
  QString Text() const;
  // The text as code-page bytes: the box holds only characters of the code
  // page, every typed or pasted one passed the filter.
  std::string TextBytes() const;
  // The change behaviour runs (TextChanged), as typing would.
  void SetText(const QString& sText);
  void ClearText();
  void FocusText();
  // Inserts text as if each character had been typed in turn; refused ones
  // beep and are left out.
  void Paste(const QString& sPasted);

  // ---- the marker boxes ----
  bool Ticked(MarkerBox box) const;
  void SetTicked(MarkerBox box, bool bTicked);
  void ShowTicks(const MarkerBoxTicks& ticks);
  // The four boxes unticked and the box emptied.
  void ClearAll();

  // ---- status and undo ----
  void ShowStatus(const QString& sText);
  void ClearStatus();
  void ShowUndoCaption(const QString& sText);
  void ClearUndoCaption();
  QString UndoCaption() const;

  // ---- the window's keys ----
  // Each presses its button as a click would, when it is enabled.
  void PressOk();
  void PressCancel();
  void PressUndo();

  void ApplyStates(const ControlStates& states);

 private:
  bool FilterEditBoxEvent(QEvent* event);
  void ShowEditBoxMenu(const QPoint& globalPos);
  QCheckBox& Box(MarkerBox box) const;

  const WindowState& state_;
  QFrame& Frame1;
  QCheckBox& cbVariation;
  QCheckBox& cbSpelling;
  QCheckBox& cbValidinyears;
  QCheckBox& cbVNF;
  QLineEdit& tbEdit;
  QPushButton& cbOk;      // the window's default button (Enter)
  QPushButton& cbCancel;  // the window's cancel button (Esc)
  QLabel& lbStatus;
  QFrame& Frame3;
  QLabel& lbUndo;
  QPushButton& cbUndo;
};

}  // namespace quorvin
