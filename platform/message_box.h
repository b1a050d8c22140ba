#pragma once
// The system's message box: a prompt, an icon and one of three button sets.

#include <QString>

namespace quorvin {

// Styles are an icon plus a button set, as the commands give them.
enum MsgBoxStyle : int {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbYesNo = 4,
  vbCritical = 16,
  vbQuestion = 32,
  vbExclamation = 48,
  vbInformation = 64,
};
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

// "veVuro": the title of every message box that is given none.
QString ApplicationTitle();

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // Modal; returns the button pressed. An empty title shows ApplicationTitle().
  virtual int MsgBox(const QString& prompt, int style, const QString& title = QString()) = 0;
};

}  // namespace quorvin
