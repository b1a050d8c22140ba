#pragma once
// How core tells the user something. The window shows a message box with the
// program's title and an OK button; tests and the checker record the text.

#include <string>

namespace quorvin {

enum class MessageIcon { None, Critical, Question, Exclamation, Information };

class UserMessages {
 public:
  virtual ~UserMessages() = default;
  virtual void ShowMessage(const std::string& sPrompt, MessageIcon icon) = 0;
};

}  // namespace quorvin
