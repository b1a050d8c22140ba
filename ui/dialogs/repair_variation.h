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

// Read messages in message boxes, null variations offered for repair. Of the
// messages that an incomplete line is kept as read, only the first
// IncompleteLinesShown of one read come one box each: a file of thousands of
// such lines (a binary file, say) would be thousands of boxes to click. The
// lines after them are still kept and written back as read; they are counted,
// and ShowIncompleteLinesLeft tells how many in one box once the read is done.
class WindowReadFeedback : public ReadFeedback {
 public:
  static constexpr int32_t IncompleteLinesShown = 20;

  explicit WindowReadFeedback(Platform& platform) : platform_(platform) {}

  // Keeps every message for one list shown after the read, in place of a box
  // each; the repair dialogue still asks.
  void ListMessagesInstead(bool bListed) { listed_ = bListed; }

  void ShowReadMessage(const ReadMessage& message) override;
  bool OffersRepair() const override { return true; }
  RepairAnswer RepairVariation(const DistrictRecord& record, const RepairJoins& joins,
                               int32_t j) override;
  // The incomplete lines not shown one by one; 0 while all were.
  int32_t IncompleteLinesLeft() const { return incompleteLinesLeft_; }
  // One box with their number, when there are any.
  void ShowIncompleteLinesLeft();
  // Every message of the read, shown or not, in order.
  const std::vector<ReadMessage>& Messages() const { return messages_; }

 private:
  std::vector<ReadMessage> messages_;
  Platform& platform_;
  int32_t incompleteLinesShown_ = 0;
  int32_t incompleteLinesLeft_ = 0;
  bool listed_ = false;
};

// The box that counts the incomplete lines not shown one by one.
std::string IncompleteLinesLeftText(int32_t count);

}  // namespace quorvin
