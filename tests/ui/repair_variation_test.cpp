/*
 * Checks how a user is asked what to do with a variation that is only "!" or "%", at three levels:
 * the question's text and buttons built without a window, the dialogue that turns a button press
 * into an answer, and a whole read that asks through that dialogue. JoinsForNullVariation prepares
 * the possible results from the pieces of a line, where piece 0 is the field part and piece j is
 * variation j. Both the question and the dialogue work from these joins. ScriptedPlatform stands
 * in for the user: answers are queued before the call, and the recorded prompts are read after it.
 */
#include "ui/dialogs/repair_variation.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "core/district_file.h"
#include "platform/text_codec.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/widget_helpers.h"

namespace quorvin {
namespace {

using testing::ClickButton;
using testing::FindWidget;
using testing::ScriptedPlatform;

// Ends each expected prompt, because Type and Quit are offered at every position in the table; the
// rows therefore leave it out.
const std::string kTail =
    "Type = Type a complete replacement for this variation\r\n"
    "Quit = Stop processing this file\r\n"
    "\r\n";

using Buttons = std::vector<std::string>;
// Used where no join is offered. The captions are compared as a vector, so their order counts too.
const Buttons kRemoveTypeQuit = {"Remove", "Type", "Quit"};
// Used where the null variation and the next one join into a valid variation: "!" before "Smith"
// gives "!Smith", whereas "!" before "!Smith" gets kRemoveTypeQuit.
const Buttons kNextRemoveTypeQuit = {"Combine Next", "Remove", "Type", "Quit"};

struct QuestionCase {
  const char* Name;
  std::string District;
  // Piece 0 is the field part and the variations follow from index 1. A lone tab stands for a
  // variation that has been deleted.
  std::vector<std::string> Pieces;
  // Index of the null variation in Pieces, from 1 to the number of variations.
  int32_t J;
  std::string Prompt;  // without the common ending
  Buttons Captions;
};
// googletest finds this through the argument's namespace and prints the row's name in a failure;
// otherwise it would dump the struct's bytes.
void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.Name; }

// The wording follows from J and the count n: only one (J = n = 1), first, last, or in the middle.
// MiddleWithPrevious has J = 2 and n = 3, so "Smith|%|Jones" becomes "Smith|%Jones" when combined
// with the next and "Smith|Jones" when removed. A deleted neighbour leaves an empty place before
// the bar, as in "|Jones", and later variations such as "Brown" are not shown. In the last row
// \xE2 is one byte and ends before the "t", which is no hex digit.
const QuestionCase kQuestionCases[] = {
    {"OnlyVariation",
     "Ashby",
     {"f", "%"},
     1,
     "District Ashby has a null variation.\r\n"
     "The invalid dependency is % and it is variation #1\r\n"
     " As it is the only variation it can only be removed or replaced.\r\n"
     "Remove\r\n",
     kRemoveTypeQuit},
    {"FirstWithValidJoin",
     "Ashby",
     {"f", "!", "Smith"},
     1,
     "District Ashby has a null variation.\r\n"
     "The invalid dependency is ! and it is variation #1\r\n"
     "It is the first variation and can only be combined with the next or removed.\r\n"
     "The next variation is Smith\r\n"
     "Combine Next = !Smith\r\n"
     "Remove Smith\r\n",
     kNextRemoveTypeQuit},
    {"FirstWithInvalidJoin",
     "Ashby",
     {"f", "!", "!Smith"},
     1,
     "District Ashby has a null variation.\r\n"
     "The invalid dependency is ! and it is variation #1\r\n"
     "It is the first variation and can only be combined with the next or removed.\r\n"
     "The next variation is !Smith\r\n"
     "Combining with next gives an invalid variation\r\n"
     "\r\n"
     "Remove = !Smith\r\n",
     kRemoveTypeQuit},
    // A name followed by a lone "%" joins into a null variation, so only the
    // line showing the join is offered, not the button.
    {"LastWithPrevious",
     "Barton",
     {"f", "Barton", "%"},
     2,
     "District Barton has a null variation.\r\n"
     "The invalid dependency is % and it is variation #2\r\n"
     "It is the last variation and can only be combined with the previous or removed.\r\n"
     "Combine Previous = Barton%\r\n"
     "Combining with Previous gives an invalid variation\r\n"
     "\r\n"
     "Remove = \r\n",
     kRemoveTypeQuit},
    {"LastAfterPreviousRemoved",
     "Barton",
     {"f", "\t", "%"},
     2,
     "District Barton has a null variation.\r\n"
     "The invalid dependency is % and it is variation #2\r\n"
     "It is the last variation and the previous has been deleted and so it can only be "
     "removed\r\n"
     "\r\n"
     "Remove = \r\n",
     kRemoveTypeQuit},
    {"MiddleWithPrevious",
     "Carby",
     {"f", "Smith", "%", "Jones"},
     2,
     "District Carby has a null variation.\r\n"
     "The invalid dependency is % and it is variation #2\r\n"
     "With the preceding and following variations the string is...\r\n"
     "Smith|%|Jones\r\n"
     "\r\n"
     "Combined with the previous gives an invalid variation\r\n"
     "\r\n"
     "Combine Next = Smith|%Jones\r\n"
     "Remove = Smith|Jones\r\n",
     kNextRemoveTypeQuit},
    {"MiddleWithoutPreviousOrJoin",
     "Carby",
     {"f", "\t", "!", "!Jones", "Brown"},
     2,
     "District Carby has a null variation.\r\n"
     "The invalid dependency is ! and it is variation #2\r\n"
     "The preceding variation has been deleted.\r\n"
     "Combined with the next gives an invalid variation\r\n"
     "Remove = |!Jones\r\n",
     kRemoveTypeQuit},
    {"MiddleWithoutPreviousJoinsNext",
     "Carby",
     {"f", "\t", "!", "Jones", "Brown"},
     2,
     "District Carby has a null variation.\r\n"
     "The invalid dependency is ! and it is variation #2\r\n"
     "The preceding variation has been deleted.\r\n"
     "Combine Next = |!Jones\r\n"
     "Remove = |Jones\r\n",
     kNextRemoveTypeQuit},
    {"CodePageBytesPassThrough",
     "Ch\xE2teau",
     {"f", "%", "Ch\xE2teau"},
     1,
     "District Ch\xE2teau has a null variation.\r\n"
     "The invalid dependency is % and it is variation #1\r\n"
     "It is the first variation and can only be combined with the next or removed.\r\n"
     "The next variation is Ch\xE2teau\r\n"
     "Combine Next = %Ch\xE2teau\r\n"
     "Remove Ch\xE2teau\r\n",
     kNextRemoveTypeQuit},
};

class RepairQuestionTest : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(RepairQuestionTest, PromptAndButtonsForThePosition) {
  const QuestionCase& c = GetParam();
  // Piece 0 is not a variation, so {"f", "Smith", "%", "Jones"} gives 3.
  const auto n = static_cast<int32_t>(c.Pieces.size()) - 1;
  const RepairQuestion question =
      BuildRepairQuestion(c.District, JoinsForNullVariation(c.Pieces, c.J, n), c.J, n);
  // The whole text is compared, line ends included, so a changed space or blank line fails the
  // row.
  EXPECT_EQ(question.Prompt, c.Prompt + kTail);
  EXPECT_EQ(question.Buttons, c.Captions);
}

// The row names become parts of test names, so they must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Table, RepairQuestionTest, ::testing::ValuesIn(kQuestionCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Presses the custom message box's button that shows caption.
void PressCaption(QDialog& dialog, const QString& caption) {
  // Captions move between buttons with the question asked, so the button is searched for by its
  // text over the numbered names. Names that do not exist and hidden buttons are passed over.
  for (int i = 0; i < 6; ++i) {
    const QString name = QStringLiteral("cmdButton%1").arg(i);
    auto* button = dialog.findChild<QPushButton*>(name);
    if (button != nullptr && button->isVisible() && button->text() == caption) {
      ClickButton(dialog, name);
      return;
    }
  }
  // Records the failure and returns normally, leaving the dialog without a press.
  ADD_FAILURE() << "no button " << caption.toStdString();
}

// The entries stay blank, since the texts come from the joins. Their number does matter:
// RepairVariation is given no count of its own, so the record must hold as many variations as the
// joins were made for.
DistrictRecord Record(const std::string& name, int32_t variationCount) {
  DistrictRecord record;
  record.Name = name;
  for (int32_t j = 1; j <= variationCount; ++j) record.Variations.Append(VariationEntry{});
  return record;
}

struct ChoiceCase {
  const char* Name;
  std::vector<std::string> Pieces;
  int32_t J;
  QString Press;
  // Null, not merely empty, where no input box is expected; the test then queues no answer for
  // one.
  QString Typed;  // answered in the input box after "Type"
  RepairChoices Choice;
  std::string TypedText;  // what the answer carries for Type
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.Name; }

// The dialogue only asks: the reader applies the choice (core tests).
const ChoiceCase kChoiceCases[] = {
    {"CombineNext",
     {"f", "!", "Smith"},
     1,
     QStringLiteral("Combine Next"),
     QString(),
     RepairCombineNext,
     ""},
    {"Remove", {"f", "Smith", "%"}, 2, QStringLiteral("Remove"), QString(), RepairRemove, ""},
    {"TypeIsTrimmed",
     {"f", "%"},
     1,
     QStringLiteral("Type"),
     QStringLiteral("  Smyth  "),
     RepairType,
     "Smyth"},
    {"TypeKeepsCodePageLetters",
     {"f", "%"},
     1,
     QStringLiteral("Type"),
     QStringLiteral("Ch\u00e2teau"),
     RepairType,
     "Ch\xE2teau"},
    {"Quit", {"f", "%"}, 1, QStringLiteral("Quit"), QString(), RepairQuit, ""},
};

// Each row gets a fixture of its own, so no queued answer or recorded prompt carries over to the
// next.
class RepairChoiceTest : public ::testing::TestWithParam<ChoiceCase> {
 protected:
  ScriptedPlatform scripted;
  // Built from scripted, which must stay declared above it: members are initialised in the order
  // of declaration.
  Platform platform = scripted.platform();
};

// Follows one press to the answer. For TypeIsTrimmed the press on Type opens the input box, "
// Smyth  " comes back, and the answer carries RepairType with "Smyth". For the code page row the
// Unicode letter comes out as the single byte \xE2.
TEST_P(RepairChoiceTest, LeavesTheTextAndChoice) {
  const ChoiceCase& c = GetParam();
  // Queued before the call, because RepairVariation does not return until the dialogue is
  // answered.
  scripted.AnswerModal([&](QDialog& dialog) { PressCaption(dialog, c.Press); });
  if (!c.Typed.isNull()) scripted.AnswerInputBox(c.Typed);
  const auto n = static_cast<int32_t>(c.Pieces.size()) - 1;
  const RepairAnswer answer =
      RepairVariation(platform, Record("Ashby", n), JoinsForNullVariation(c.Pieces, c.J, n), c.J);
  EXPECT_EQ(answer.Choice, c.Choice);
  EXPECT_EQ(answer.TypedText, c.TypedText);
  // Guards the index below; an empty list would make the access undefined.
  ASSERT_FALSE(scripted.Prompts().empty());
  // The dialogue is recorded ahead of any input box, so it is the first entry. Its recorded text
  // is this caption and not the long question.
  EXPECT_EQ(scripted.Prompts()[0].Text, QStringLiteral("Null Variation"));
}

INSTANTIATE_TEST_SUITE_P(Table, RepairChoiceTest, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.Name); });

class RepairDialogueTest : public ::testing::Test {
 protected:
  ScriptedPlatform scripted;
  Platform platform = scripted.platform();
};

// One call to RepairVariation has to go round five times: each round shows the question, takes the
// Type button and reads one answer, until "!Smith" is accepted.
TEST_F(RepairDialogueTest, RefusedAndEmptyAnswersBringBackTheSameQuestion) {
  const QString sorry = QStringLiteral("Sorry but that is not a valid variation");
  // Null, a character the file cannot hold, only spaces, Cancel, then a valid one.
  const QString answers[] = {QStringLiteral("!"), QStringLiteral("Na\u0142\u0119cz"),
                             QStringLiteral("   "), QString(), QStringLiteral("!Smith")};
  QStringList shownPrompts;
  for (const QString& answer : answers) {
    // Queues one dialogue and one input answer for each round. The handler fills shownPrompts
    // later, while RepairVariation runs, so the list must live until then.
    scripted.AnswerModal([&](QDialog& dialog) {
      QLabel* label = FindWidget<QLabel>(dialog, QStringLiteral("lblCaption"));
      if (label != nullptr) shownPrompts << label->text();
      PressCaption(dialog, QStringLiteral("Type"));
    });
    scripted.AnswerInputBox(answer);
  }
  // Two messages for five rounds: "!" and the text the file cannot hold are refused aloud, while
  // the spaces, which trim to nothing, and Cancel bring the question back without a word.
  scripted.AnswerMsgBox(MsgResultOk);
  scripted.AnswerMsgBox(MsgResultOk);

  const RepairJoins joins = JoinsForNullVariation({"f", "%"}, 1, 1);
  const RepairAnswer answer = RepairVariation(platform, Record("Ashby", 1), joins, 1);
  EXPECT_EQ(answer.Choice, RepairType);
  EXPECT_EQ(answer.TypedText, "!Smith");

  const std::string expected = BuildRepairQuestion("Ashby", joins, 1, 1).Prompt;
  ASSERT_EQ(shownPrompts.size(), 5);
  for (const QString& shown : shownPrompts) {
    // The label breaks its lines with \n where the built prompt has \r\n, so the expected text is
    // converted before comparing.
    EXPECT_EQ(shown, ToQString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  }
  EXPECT_EQ(scripted.MessageTexts(), QStringList({sorry, sorry}));
  int inputs = 0;
  for (const testing::RecordedPrompt& prompt : scripted.Prompts()) {
    if (prompt.Service == QLatin1String("MsgBox")) {
      EXPECT_EQ(prompt.Style, MsgCritical);
      EXPECT_TRUE(prompt.Title.isEmpty());
    }
    if (prompt.Service == QLatin1String("InputBox")) {
      ++inputs;
      EXPECT_EQ(prompt.Text, QStringLiteral("Please enter a replacement for the variation %"));
      EXPECT_TRUE(prompt.Title.isEmpty());
      // The field starts empty in each round; a refused answer is not offered again.
      EXPECT_TRUE(prompt.DefaultText.isEmpty());
    }
  }
  // Also shows that the checks in the loop were reached, since without an input prompt they would
  // pass unseen.
  EXPECT_EQ(inputs, 5);
}

// The first handler presses nothing, so that window gives no choice; the Remove in the answer can
// only come from the second one.
TEST_F(RepairDialogueTest, AWindowLeftWithoutAnswerAsksAgain) {
  scripted.AnswerModal([](QDialog&) {});
  scripted.AnswerModal([](QDialog& dialog) { PressCaption(dialog, QStringLiteral("Remove")); });
  const RepairAnswer answer =
      RepairVariation(platform, Record("Ashby", 1), JoinsForNullVariation({"f", "%"}, 1, 1), 1);
  EXPECT_EQ(answer.Choice, RepairRemove);
}

TEST_F(RepairDialogueTest, AReadFromTheWindowAsksThroughItsDialogs) {
  const std::string bytes =
      "Ashby+Leics+x+1837+3+9999+0++|!|Ashby Parva\r\n"
      "# a comment\r\n"
      "Barton+Lincs+x+1837+3+9999+0++|Barton|%\r\n"
      "Short+line\r\n"
      "|Carby+Rutland+x+1837+3+9999+0++\r\n";
  std::vector<QStringList> buttons;
  scripted.AnswerModal([&](QDialog& dialog) {
    buttons.push_back(testing::VisibleButtonCaptions(dialog));
    PressCaption(dialog, QStringLiteral("Combine Next"));
  });
  scripted.AnswerModal([&](QDialog& dialog) {
    buttons.push_back(testing::VisibleButtonCaptions(dialog));
    PressCaption(dialog, QStringLiteral("Type"));
  });
  scripted.AnswerInputBox(QStringLiteral("Bartun"));
  for (int i = 0; i < 3; ++i) scripted.AnswerMsgBox(MsgResultOk);

  DistrictDocument state;
  WindowReadFeedback feedback(platform);
  const ReadResults results = ReadDistrictBytes(state, bytes, feedback);
  EXPECT_FALSE(results.Quit);
  // The comment and the incomplete line count as entries too, so entry numbers equal line numbers
  // here: District(4) is "Short+line".
  ASSERT_EQ(state.DistrictCount(), 5);
  // Combining keeps both places: the first is marked as deleted and the joined "!Ashby Parva" goes
  // into the second, so later variations keep their index.
  EXPECT_TRUE(state.District(1).Variations[1].IsDeleted());
  EXPECT_EQ(state.District(1).Variations[2].Text, "!Ashby Parva");
  // The valid variation before the null one is left as it was; just the second is replaced.
  EXPECT_EQ(state.District(3).Variations[1].Text, "Barton");
  EXPECT_EQ(state.District(3).Variations[2].Text, "Bartun");
  EXPECT_TRUE(state.District(4).IsRetainedLine);
  EXPECT_TRUE(state.FileChanged);
  EXPECT_EQ(state.RepairChoice, 4);

  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0], QStringList({QStringLiteral("Combine Next"), QStringLiteral("Remove"),
                                     QStringLiteral("Type"), QStringLiteral("Quit")}));
  // "%" stands last here, after "Barton", and their join is itself null, so no combining is
  // offered.
  EXPECT_EQ(buttons[1], QStringList({QStringLiteral("Remove"), QStringLiteral("Type"),
                                     QStringLiteral("Quit")}));

  std::vector<std::pair<QString, int>> messages;
  for (const testing::RecordedPrompt& prompt : scripted.Prompts())
    if (prompt.Service == QLatin1String("MsgBox")) messages.emplace_back(prompt.Text, prompt.Style);
  const std::vector<std::pair<QString, int>> expected = {
      {QStringLiteral("Line 4 is incomplete but has been retained in the file.  It will not be "
                      "available for editing.\r\nShort+line"),
       MsgExclamation},
      {QStringLiteral("Entry found with no variations at line 5\r\n"
                      "|Carby+Rutland+x+1837+3+9999+0++"),
       MsgExclamation},
      {QStringLiteral("The line will be available for editing."), MsgInformation},
  };
  // Comparing the whole list fixes the order of the messages and shows that the two repairs added
  // none.
  EXPECT_EQ(messages, expected);
}

// Both lines hold a null variation but just one dialogue answer is queued, as Quit at the first
// has to end the read before the second is asked about.
TEST_F(RepairDialogueTest, QuitStopsTheRead) {
  scripted.AnswerModal([](QDialog& dialog) { PressCaption(dialog, QStringLiteral("Quit")); });
  DistrictDocument state;
  WindowReadFeedback feedback(platform);
  const ReadResults results = ReadDistrictBytes(
      state, "Ashby+Leics+x+1837+3+9999+0++|%\r\nBarton+Lincs+x+1837+3+9999+0++|!\r\n", feedback);
  EXPECT_TRUE(results.Quit);
  EXPECT_EQ(state.RepairChoice, 5);
  // Quitting repairs nothing, so the document does not count as changed.
  EXPECT_FALSE(state.FileChanged);
}

}  // namespace
}  // namespace quorvin
