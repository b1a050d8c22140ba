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
  // What the joins would leave in piece j.
  std::string CombinePrevious;
  std::string CombineNext;
};

// The question for the null variation pieces[j] (pieces[0] holds the fields),
// with the repairs that make sense at that position.
RepairQuestion BuildRepairQuestion(const std::string& districtName,
                                   const std::vector<std::string>& pieces, int32_t j,
                                   int32_t variationCount);

// Asks until the user chooses. False for Quit (RepairChoice 5); otherwise
// RepairChoice is 1 Combine Previous, 2 Combine Next, 3 Remove or 4 Type, and
// pieces[j] holds the text the reader must use.
bool RepairVariation(Platform& platform, const DistrictRecord& record,
                     std::vector<std::string>& pieces, int32_t j, int16_t& RepairChoice);

// Read messages in message boxes, null variations offered for repair.
class WindowReadFeedback : public ReadFeedback {
 public:
  explicit WindowReadFeedback(Platform& platform) : platform_(platform) {}

  void ShowReadMessage(const ReadMessage& message) override;
  bool OffersRepair() const override { return true; }
  bool RepairVariation(const DistrictRecord& record, std::vector<std::string>& pieces, int32_t j,
                       int16_t& RepairChoice) override;

 private:
  Platform& platform_;
};

}  // namespace quorvin
