#pragma once
// The message box as a QMessageBox.

#include "platform/message_box.h"

namespace quorvin {

class QtMessageBox : public MessageBoxService {
 public:
  int MsgBox(const QString& prompt, int style, const QString& title = QString()) override;
};

}  // namespace quorvin
