#pragma once
// A reader's user that takes every repair answer from the fuzz input, so
// that every repair path runs: each choice, typed replacements, and Quit.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/district_file.h"
#include "core/variation_rules.h"

namespace quorvin {

class FuzzRepairAnswers : public ReadFeedback {
 public:
  // answers: one byte per question picks the choice; a Type answer takes
  // the bytes after it, up to a NUL, as the replacement.
  explicit FuzzRepairAnswers(std::string_view answers) : answers_(answers) {}

  void ShowReadMessage(const ReadMessage& message) override {
    ++Messages;
    (void)message;
  }
  bool OffersRepair() const override { return true; }

  RepairAnswer RepairVariation(const DistrictRecord& record, const RepairJoins& joins,
                               int32_t j) override {
    (void)record, (void)joins, (void)j;
    ++Questions;
    // Without answers left, the user removes every further null variation.
    RepairAnswer answer{RepairRemove, {}};
    if (next_ < answers_.size()) {
      answer.Choice =
          static_cast<RepairChoices>(static_cast<unsigned char>(answers_[next_++]) % 5 + 1);
    }
    if (answer.Choice == RepairType) {
      // The dialogue accepts only a trimmed, valid replacement; anything
      // else is asked again, and this user then removes the variation.
      const size_t end = std::min(answers_.find('\0', next_), answers_.size());
      answer.TypedText = std::string(TrimSpaces(answers_.substr(next_, end - next_)));
      next_ = end + 1;
      if (!IsValidReplacement(answer.TypedText)) answer = RepairAnswer{RepairRemove, {}};
    }
    return answer;
  }

  int Messages = 0;
  int Questions = 0;

 private:
  std::string_view answers_;
  size_t next_ = 0;
};

// Splits a fuzz input into the repair answers and the file: the first byte
// says how many answer bytes follow it.
struct FuzzReaderInput {
  std::string_view Answers;
  std::string Bytes;
};
inline FuzzReaderInput SplitFuzzInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  if (all.empty()) return {};
  const size_t count = std::min<size_t>(static_cast<unsigned char>(all[0]) % 64, all.size() - 1);
  return {all.substr(1, count), std::string(all.substr(1 + count))};
}

}  // namespace quorvin
