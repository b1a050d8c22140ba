#include "ui/dialogs/repair_variation.h"

#include <QString>
#include <QStringList>

#include "core/district_records.h"
#include "core/variation_rules.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "ui/dialogs/custom_message_box.h"

namespace quorvin {

namespace {

constexpr int QuestionIcon = 32514;
const std::string CombinePreviousCaption = "Combine Previous";
const std::string CombineNextCaption = "Combine Next";
const std::string RemoveCaption = "Remove";
const std::string TypeCaption = "Type";
const std::string QuitCaption = "Quit";

std::string PieceAt(const std::vector<std::string>& pieces, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(pieces.size())) {
    return std::string();
  }
  return pieces[static_cast<size_t>(index)];
}

// Joins are judged as while reading; a join that is itself null is no repair.
bool IsValidJoin(const std::string& text) { return ValidateVariation(text, ModeNoFile).Valid; }

}  // namespace

RepairQuestion BuildRepairQuestion(const std::string& districtName,
                                   const std::vector<std::string>& pieces, int32_t j,
                                   int32_t variationCount) {
  // A piece removed earlier in this line is no neighbour to join.
  std::string previous = j > 1 ? PieceAt(pieces, j - 1) : std::string();
  if (previous == DeletedSlotText) {
    previous.clear();
  }
  const std::string current = PieceAt(pieces, j);
  const std::string next = j < variationCount ? PieceAt(pieces, j + 1) : std::string();
  const bool joinNextValid = IsValidJoin(current + next);
  const bool joinPreviousValid = IsValidJoin(previous + current);

  RepairQuestion question;
  question.CombinePrevious = previous + current;
  question.CombineNext = current + next;
  std::string& prompt = question.Prompt;
  const auto line = [&prompt](const std::string& text) { prompt += text + "\r\n"; };

  line("District " + districtName + " has a null variation.");
  line("The invalid dependency is " + current + " and it is variation #" + std::to_string(j));
  std::vector<std::string>& buttons = question.Buttons;
  if (variationCount == 1) {
    line(" As it is the only variation it can only be removed or replaced.");
    line("Remove");
    buttons = {RemoveCaption, TypeCaption, QuitCaption};
  } else if (j == variationCount && !previous.empty()) {
    line("It is the last variation and can only be combined with the previous or removed.");
    line("Combine Previous = " + previous + current);
    if (joinPreviousValid) {
      line("Remove " + previous);
      buttons = {CombinePreviousCaption, RemoveCaption, TypeCaption, QuitCaption};
    } else {
      line("Combining with Previous gives an invalid variation");
      line("");
      line("Remove = " + next);
      buttons = {RemoveCaption, TypeCaption, QuitCaption};
    }
  } else if (j == variationCount) {
    line(
        "It is the last variation and the previous has been deleted and so it can only be "
        "removed");
    line("");
    line("Remove = " + previous);
    buttons = {RemoveCaption, TypeCaption, QuitCaption};
  } else if (j == 1) {
    line("It is the first variation and can only be combined with the next or removed.");
    line("The next variation is " + next);
    if (joinNextValid) {
      line("Combine Next = " + current + next);
      line("Remove " + next);
      buttons = {CombineNextCaption, RemoveCaption, TypeCaption, QuitCaption};
    } else {
      line("Combining with next gives an invalid variation");
      line("");
      line("Remove = " + next);
      buttons = {RemoveCaption, TypeCaption, QuitCaption};
    }
  } else {
    bool offerPrevious = true;
    if (!previous.empty()) {
      line("With the preceding and following variations the string is...");
      line(previous + "|" + current + "|" + next);
      line("");
      if (joinPreviousValid) {
        line("Combine Previous = " + previous + current + "|" + next);
      } else {
        line("Combined with the previous gives an invalid variation");
        line("");
        offerPrevious = false;
      }
    } else {
      line("The preceding variation has been deleted.");
      offerPrevious = false;
    }
    if (joinNextValid) {
      line("Combine Next = " + previous + "|" + current + next);
    } else {
      line("Combined with the next gives an invalid variation");
    }
    line("Remove = " + previous + "|" + next);
    if (offerPrevious) {
      buttons.push_back(CombinePreviousCaption);
    }
    if (joinNextValid) {
      buttons.push_back(CombineNextCaption);
    }
    buttons.insert(buttons.end(), {RemoveCaption, TypeCaption, QuitCaption});
  }
  line("Type = Type a complete replacement for this variation");
  line("Quit = Stop processing this file");
  line("");
  return question;
}

bool RepairVariation(Platform& platform, const DistrictRecord& record,
                     std::vector<std::string>& pieces, int32_t j, int16_t& RepairChoice) {
  if (j < 1 || j >= static_cast<int32_t>(pieces.size())) {
    return false;
  }
  // Each pass asks afresh, so a refused answer brings back the same question.
  for (;;) {
    const RepairQuestion question =
        BuildRepairQuestion(record.Name, pieces, j, record.VariationCount);
    QStringList captions;
    for (const std::string& caption : question.Buttons) {
      captions << ToQString(caption);
    }
    const std::string pressed =
        FromQStringLossy(MyMsgBox(platform, ToQString(question.Prompt), QuestionIcon,
                                  QStringLiteral("Null Variation"), captions));
    std::string& piece = pieces[static_cast<size_t>(j)];
    if (pressed == CombinePreviousCaption) {
      piece = question.CombinePrevious;
      RepairChoice = 1;
      return true;
    }
    if (pressed == CombineNextCaption) {
      piece = question.CombineNext;
      RepairChoice = 2;
      return true;
    }
    if (pressed == RemoveCaption) {
      piece = std::string(DeletedSlotText);
      RepairChoice = 3;
      return true;
    }
    if (pressed == QuitCaption) {
      RepairChoice = 5;
      return false;
    }
    if (pressed != TypeCaption) {
      continue;
    }
    const QString answer = platform.Input.InputBox(
        QStringLiteral("Please enter a replacement for the variation ") + ToQString(piece),
        QString(), QString());
    // A character the file's code page cannot hold is refused like any other
    // invalid replacement, never silently changed.
    const std::optional<std::string> bytes = FromQString(answer);
    std::string replacement;
    if (bytes) {
      replacement = std::string(TrimSpaces(*bytes));
      if (replacement.empty()) {
        continue;
      }
    }
    if (!bytes || !ValidateVariation(replacement, ModeNoFile).Valid) {
      platform.Messages.MsgBox(QStringLiteral("Sorry but that is not a valid variation"),
                               MsgCritical + MsgOkOnly, QString());
      continue;
    }
    piece = replacement;
    RepairChoice = 4;
    return true;
  }
}

void WindowReadFeedback::ShowReadMessage(const ReadMessage& message) {
  int style = MsgOkOnly;
  switch (message.Icon) {
    case MessageIcon::Critical:
      style += MsgCritical;
      break;
    case MessageIcon::Question:
      style += MsgQuestion;
      break;
    case MessageIcon::Exclamation:
      style += MsgExclamation;
      break;
    case MessageIcon::Information:
      style += MsgInformation;
      break;
    case MessageIcon::None:
      break;
  }
  platform_.Messages.MsgBox(ToQString(message.Text), style, QString());
}

bool WindowReadFeedback::RepairVariation(const DistrictRecord& record,
                                         std::vector<std::string>& pieces, int32_t j,
                                         int16_t& RepairChoice) {
  return ::quorvin::RepairVariation(platform_, record, pieces, j, RepairChoice);
}

}  // namespace quorvin
