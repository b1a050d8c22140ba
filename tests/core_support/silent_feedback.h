#pragma once
// A reader's user that is told nothing and asked nothing: no null variation
// is offered for repair, and every message goes unseen.

#include "core/district_file.h"

namespace quorvin {

class SilentFeedback : public ReadFeedback {
 public:
  void ShowReadMessage(const ReadMessage& message) override { (void)message; }
};

}  // namespace quorvin
