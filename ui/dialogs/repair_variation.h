#pragma once
// The repair dialogue for a null variation found while a file is read, and the
// window's answer to the reader's questions.

#include <cstdint>
#include <string>
#include <vector>

#include "core/district_file.h"
#include "platform/platform.h"

namespace quorvin {

struct RepairQuestion {
  std::string Prompt;                // code-page bytes, every line ended by CR LF
  std::vector<std::string> Buttons;  // captions, left to right
};

// The question for the null variation j of a line with variationCount
// variations, with the repairs that make sense at that position.
RepairQuestion BuildRepairQuestion(const std::string& districtName, const RepairJoins& joins,
                                   int32_t j, int32_t variationCount);

// Asks until the user chooses: Quit, Combine Previous, Combine Next, Remove,
// or Type with the replacement typed (trimmed and valid). The reader applies
// the choice.
RepairAnswer RepairVariation(Platform& platform, const DistrictRecord& record,
                             const RepairJoins& joins, int32_t j);

// Read messages in message boxes, null variations offered for repair.
class WindowReadFeedback : public ReadFeedback {
 public:
  explicit WindowReadFeedback(Platform& platform) : platform_(platform) {}

  void ShowReadMessage(const ReadMessage& message) override;
  bool OffersRepair() const override { return true; }
  RepairAnswer RepairVariation(const DistrictRecord& record, const RepairJoins& joins,
                               int32_t j) override;

 private:
  Platform& platform_;
};

}  // namespace quorvin
