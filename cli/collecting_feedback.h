#pragma once
// Reads a district file as the editor's Open does, without asking anything:
// no null variation is offered for repair, and every message is kept.

#include <string>
#include <string_view>
#include <vector>

#include "core/district_document.h"
#include "core/district_file.h"

namespace quorvin {

class CollectingFeedback : public ReadFeedback {
 public:
  // Only a message's first line is printed: the line of the file that some
  // messages go on with is not kept again.
  void ShowReadMessage(const ReadMessage& message) override {
    const std::string_view text = message.Text;
    Messages.push_back(ReadMessage{message.LineNumber,
                                   std::string(text.substr(0, text.find_first_of("\r\n"))),
                                   message.Icon, message.RetainsIncompleteLine});
  }
  std::vector<ReadMessage> Messages;
};

struct QuietRead {
  DistrictDocument State;
  ReadResults Results;
  std::vector<ReadMessage> Messages;
  // Kept with keepCores, for the check across the file to take.
  ReadCoreForms Cores;
};

// sPath is a native path. LowercaseWords is the word list the capitalisation
// check uses (element 0 unused).
// source: what else than a regular file may be read, holding: whether it is
// read into memory or mapped (core/file_io.h).
QuietRead ReadQuietly(const std::string& sPath, const std::vector<std::string>& LowercaseWords,
                      ReadSource source = ReadSource::RegularFile, bool keepCores = false,
                      FileHolding holding = FileHolding::InMemory);

}  // namespace quorvin
