#pragma once
// The system's input box.

#include <QString>

namespace quorvin {

class InputBoxService {
 public:
  virtual ~InputBoxService() = default;
  // Modal; the text typed, or the empty text when the user cancels.
  virtual QString InputBox(const QString& prompt, const QString& title,
                           const QString& defaultText) = 0;
};

}  // namespace quorvin
