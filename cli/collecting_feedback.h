#pragma once
// Reads a district file as the editor's Open does, without asking anything:
// no null variation is offered for repair, and every message is kept.

#include <string>
#include <vector>

#include "core/district_file.h"
#include "core/district_records.h"

namespace quorvin {

class CollectingFeedback : public ReadFeedback {
 public:
  void ShowReadMessage(const ReadMessage& message) override { Messages.push_back(message); }
  std::vector<ReadMessage> Messages;
};

struct QuietRead {
  EditorState State;
  ReadResults Results;
  std::vector<ReadMessage> Messages;
};

// sPath is a native path. LowercaseWords is the word list the capitalisation
// check uses (element 0 unused).
QuietRead ReadQuietly(const std::string& sPath, const std::vector<std::string>& LowercaseWords);

}  // namespace quorvin
