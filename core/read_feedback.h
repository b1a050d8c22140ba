#pragma once
// What the reader of a district file asks and tells the user while it reads.
// The window answers with its dialogues, the checker and the tests with their
// own.

#include <cstdint>
#include <string>

#include "core/district_records.h"
#include "core/repair_joins.h"
#include "core/user_messages.h"

namespace quorvin {

struct ReadMessage {
  int32_t LineNumber = 0;
  std::string Text;
  MessageIcon Icon = MessageIcon::Exclamation;
  bool RetainsIncompleteLine = false;  // the "is incomplete but has been retained" messages
};

struct RepairAnswer {
  RepairChoices Choice = RepairQuit;
  std::string TypedText;  // for RepairType: the replacement, trimmed and valid
};

class ReadFeedback {
 public:
  virtual ~ReadFeedback() = default;
  // A message box with an OK button and the program's title.
  virtual void ShowReadMessage(const ReadMessage& message) = 0;
  // Whether null variations are offered for repair. Without it a null
  // variation stays as read and counts as invalid.
  virtual bool OffersRepair() const { return false; }
  // The repair dialogue for the null variation j of record (its Name and
  // VariationCount()). joins holds the neighbours and what each join would
  // leave; the reader applies the choice.
  virtual RepairAnswer RepairVariation(const DistrictRecord& record, const RepairJoins& joins,
                                       int32_t j) {
    (void)record, (void)joins, (void)j;
    return RepairAnswer{};
  }
};

}  // namespace quorvin
