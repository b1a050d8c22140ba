#pragma once
// A message seam for tests that keeps every prompt shown, in order.

#include <string>
#include <vector>

#include "core/user_messages.h"

namespace quorvin {

class RecordingMessages : public UserMessages {
 public:
  void ShowMessage(const std::string& sPrompt, MessageIcon) override { shown.push_back(sPrompt); }
  std::vector<std::string> shown;
};

}  // namespace quorvin
