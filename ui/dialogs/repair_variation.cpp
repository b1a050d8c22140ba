/*
 * Asks the user how to repair a null variation and shows the messages of a file read. The question
 * is built as text and a list of captions, shown in a message box, and the caption that comes back
 * is matched to a repair choice. The loop ends only with a choice, and for typed text only after
 * conversion to bytes, trimming and validation. The feedback class stores each message and limits
 * how many incomplete lines get a box of their own, counting the rest for one closing box.
 */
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
// The captions are both the button texts and the values the pressed button is compared with, so
// they have to stay distinct.
const std::string CombinePreviousCaption = "Combine Previous";
const std::string CombineNextCaption = "Combine Next";
const std::string RemoveCaption = "Remove";
const std::string TypeCaption = "Type";
const std::string QuitCaption = "Quit";

}  // namespace

// Picks text and buttons by position: the only variation, the last with or without a previous one,
// the first, then one in the middle. A combine button is offered only where its join is valid,
// while Remove, Type and Quit are in each list. That gives three to five captions, within the six
// the message box takes.
RepairQuestion BuildRepairQuestion(const std::string& districtName, const RepairJoins& joins,
                                   int32_t j, int32_t variationCount) {
  const std::string& previous = joins.Previous;
  const std::string& current = joins.Current;
  const std::string& next = joins.Next;
  const bool joinNextValid = joins.CombineNextValid;
  const bool joinPreviousValid = joins.CombinePreviousValid;

  RepairQuestion question;
  std::string& prompt = question.Prompt;
  const auto line = [&prompt](const std::string& text) { prompt += text + "\r\n"; };

  line("District " + districtName + " has a null variation.");
  line("The invalid dependency is " + current + " and it is variation #" + std::to_string(j));
  std::vector<std::string>& buttons = question.Buttons;
  // This test comes first because a single variation is both first and last, and has no neighbour
  // to combine with.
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
    // With A, B and C as previous, current and next, the prompt shows A|B|C, then AB|C for Combine
    // Previous, A|BC for Combine Next and A|C for Remove. A bar marks the boundary between two
    // variations.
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
    // The combine buttons follow the order of their explanations in the prompt; with neither join
    // on offer only the last three buttons remain.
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

RepairAnswer RepairVariation(Platform& platform, const DistrictRecord& record,
                             const RepairJoins& joins, int32_t j) {
  RepairAnswer answer;
  // Each pass asks afresh, so a refused answer brings back the same question.
  for (;;) {
    const RepairQuestion question =
        BuildRepairQuestion(record.Name.ToString(), joins, j, record.VariationCount());
    QStringList captions;
    for (const std::string& caption : question.Buttons) {
      captions << ToQString(caption);
    }
    const std::string pressed =
        FromQStringLossy(MyMsgBox(platform, ToQString(question.Prompt), QuestionIcon,
                                  QStringLiteral("Null Variation"), captions));
    if (pressed == CombinePreviousCaption) {
      answer.Choice = RepairCombinePrevious;
      return answer;
    }
    if (pressed == CombineNextCaption) {
      answer.Choice = RepairCombineNext;
      return answer;
    }
    if (pressed == RemoveCaption) {
      answer.Choice = RepairRemove;
      return answer;
    }
    if (pressed == QuitCaption) {
      answer.Choice = RepairQuit;
      return answer;
    }
    // A result that matches no caption asks again, so the loop cannot end without a choice.
    if (pressed != TypeCaption) {
      continue;
    }
    const QString typed = platform.Input.InputBox(
        QStringLiteral("Please enter a replacement for the variation ") + ToQString(joins.Current),
        QString(), QString());
    // A character the file's code page cannot hold is refused like any other
    // invalid replacement, never silently changed.
    const std::optional<std::string> bytes = FromQString(typed);
    std::string replacement;
    if (bytes) {
      replacement = std::string(TrimSpaces(*bytes));
      // Blank input goes back to the question with no message; text that could not be converted
      // skips this test and gets the message below.
      if (replacement.empty()) {
        continue;
      }
    }
    // Missing bytes are tested first, as replacement is then still empty and says nothing about
    // what was typed.
    if (!bytes || !IsValidReplacement(replacement)) {
      platform.Messages.MsgBox(QStringLiteral("Sorry but that is not a valid variation"),
                               MsgCritical + MsgOkOnly, QString());
      continue;
    }
    answer.Choice = RepairType;
    answer.TypedText = std::move(replacement);
    return answer;
  }
}

// Stores the message before deciding on a box, so Messages is complete in list mode too.
void WindowReadFeedback::ShowReadMessage(const ReadMessage& message) {
  messages_.push_back(message);
  // In list mode the counters stand still, so these messages add nothing to the closing box.
  if (listed_) return;
  if (message.RetainsIncompleteLine) {
    // With 25 incomplete lines the first 20 get a box each and the last 5 are only counted. Other
    // messages have no limit.
    if (incompleteLinesShown_ == IncompleteLinesShown) {
      ++incompleteLinesLeft_;
      return;
    }
    ++incompleteLinesShown_;
  }
  platform_.Messages.MsgBox(ToQString(message.Text), MsgOkOnly + IconStyle(message.Icon),
                            QString());
}

void WindowReadFeedback::ShowIncompleteLinesLeft() {
  if (incompleteLinesLeft_ == 0) return;
  platform_.Messages.MsgBox(ToQString(IncompleteLinesLeftText(incompleteLinesLeft_)),
                            MsgOkOnly + IconStyle(MessageIcon::Exclamation), QString());
  // Back to zero, so that a second call does not show the same number again.
  incompleteLinesLeft_ = 0;
}

std::string IncompleteLinesLeftText(int32_t count) {
  return "There were " + std::to_string(count) + " more lines that are incomplete but have " +
         "been retained in the file.  They will not be available for editing.";
}

RepairAnswer WindowReadFeedback::RepairVariation(const DistrictRecord& record,
                                                 const RepairJoins& joins, int32_t j) {
  // The scope is needed: inside this class the plain name finds the member, which takes no
  // platform.
  return ::quorvin::RepairVariation(platform_, record, joins, j);
}

}  // namespace quorvin
