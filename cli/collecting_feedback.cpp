/*
 * Readies a new document with its path and word list, reads the file into it, and returns
 * document, results, messages and any kept cores as one value.
 */
#include "cli/collecting_feedback.h"

namespace quorvin {

QuietRead ReadQuietly(const std::string& sPath, const std::vector<std::string>& LowercaseWords,
                      ReadSource source, bool keepCores, FileHolding holding) {
  QuietRead read;
  read.State.CurrentFileName = sPath;
  read.State.LowercaseWords = LowercaseWords;
  CollectingFeedback feedback;
  read.Results =
      ReadDistrictFile(read.State, feedback, source, keepCores ? &read.Cores : nullptr, holding);
  read.Messages = std::move(feedback.Messages);
  return read;
}

}  // namespace quorvin
