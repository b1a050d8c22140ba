#pragma once
// The system's message box: a prompt, an icon and one of three button sets.

#include <QString>
#include <string>

#include "core/user_messages.h"

namespace quorvin {

// Styles are an icon plus a button set, as the commands give them.
enum MsgBoxStyle : int {
  MsgOkOnly = 0,
  MsgOkCancel = 1,
  MsgYesNo = 4,
  MsgCritical = 16,
  MsgQuestion = 32,
  MsgExclamation = 48,
  MsgInformation = 64,
};
enum MsgBoxResult : int { MsgResultOk = 1, MsgResultCancel = 2, MsgResultYes = 6, MsgResultNo = 7 };

// "veVuro": the title of every message box that is given none.
QString ApplicationTitle();

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // Modal; returns the button pressed. An empty title shows ApplicationTitle().
  virtual int MsgBox(const QString& prompt, int style, const QString& title = QString()) = 0;
};

// The style bit of a core message's icon.
int IconStyle(MessageIcon icon);

// What core tells the user, as message boxes with an OK button and the
// program's title.
class BoxMessages : public UserMessages {
 public:
  explicit BoxMessages(MessageBoxService& box) : box_(box) {}
  void ShowMessage(const std::string& sPrompt, MessageIcon icon) override;

 private:
  MessageBoxService& box_;
};

}  // namespace quorvin
