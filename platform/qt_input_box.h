#pragma once
// The input box as a QInputDialog.

#include "platform/input_box.h"

namespace quorvin {

class QtInputBox : public InputBoxService {
 public:
  QString InputBox(const QString& prompt, const QString& title,
                   const QString& defaultText) override;
};

}  // namespace quorvin
