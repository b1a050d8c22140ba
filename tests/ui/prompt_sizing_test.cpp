// Long prompts of the custom message box and the repair dialogue are never
// cut: the label takes the height its wrapped text needs.

#include <gtest/gtest.h>

#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <string>
#include <vector>

#include "tests/support/scripted_platform.h"
#include "tests/support/widget_helpers.h"
#include "ui/dialogs/custom_message_box.h"
#include "ui/dialogs/repair_variation.h"

namespace quorvin {
namespace {

using testing::ScriptedPlatform;

TEST(FitLabelToWrappedPrompt, GrowsALongPromptsLabelAndMovesTheButtonsDown) {
  MessageBoxLayout layout;
  layout.LongPrompt = true;
  layout.LabelTop = 8;
  layout.LabelHeight = 40;
  layout.ButtonTop = 58;
  layout.ClientHeight = 95;
  MessageBoxLayout grown = layout;
  FitLabelToWrappedPrompt(grown, 80);
  EXPECT_EQ(grown.LabelHeight, 80);
  EXPECT_EQ(grown.ButtonTop, 98);
  EXPECT_EQ(grown.ClientHeight, 135);

  // The estimate stays the least height.
  MessageBoxLayout same = layout;
  FitLabelToWrappedPrompt(same, 30);
  EXPECT_EQ(same.LabelHeight, 40);
  EXPECT_EQ(same.ButtonTop, 58);
  EXPECT_EQ(same.ClientHeight, 95);

  // A one-line layout does not wrap and keeps its size.
  MessageBoxLayout oneLine = layout;
  oneLine.LongPrompt = false;
  FitLabelToWrappedPrompt(oneLine, 80);
  EXPECT_EQ(oneLine.LabelHeight, 40);
}

// Every line of the prompt fits in the label, and the buttons stand below it
// inside the window.
void ExpectNothingCut(QDialog& dialog) {
  auto* label = dialog.findChild<QLabel*>(QStringLiteral("lblCaption"));
  ASSERT_NE(label, nullptr);
  EXPECT_GE(label->height(), label->heightForWidth(label->width()));
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (!button->isVisible()) continue;
    EXPECT_GE(button->y(), label->geometry().bottom()) << button->text().toStdString();
    EXPECT_LE(button->geometry().bottom(), dialog.height()) << button->text().toStdString();
  }
}

TEST(PromptSizing, TheRepairDialogueWithALongNameShowsItsLastLine) {
  ScriptedPlatform scripted;
  Platform platform = scripted.platform();
  bool seen = false;
  scripted.AnswerModal([&](QDialog& dialog) {
    seen = true;
    ExpectNothingCut(dialog);
    ASSERT_TRUE(testing::SaveScreenshot(dialog, QStringLiteral(QUORVIN_SCREENSHOT_DIR),
                                        QStringLiteral("repair_dialogue_long_texts")));
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
      if (button->isVisible() && button->text() == QLatin1String("Quit")) button->click();
  });
  DistrictRecord record;
  // Lines a little wider than the label: each wraps once, which the layout's
  // estimate does not foresee.
  record.Name = "Ashby de la Zouch and the Townships of the Soar Vale";
  std::vector<std::string> pieces = {
      "fields", "!", "Ashby de la Zouch and the Townships of the Soar Valley ne", "Ashby"};
  for (int i = 0; i < 3; ++i) record.Variations.Append(VariationEntry{});
  EXPECT_EQ(RepairVariation(platform, record, JoinsForNullVariation(pieces, 1, 3), 1).Choice,
            RepairQuit);
  EXPECT_TRUE(seen);
}

TEST(PromptSizing, ALongCustomMessageShowsEveryLine) {
  ScriptedPlatform scripted;
  Platform platform = scripted.platform();
  QString prompt;
  for (int i = 0; i < 6; ++i)
    prompt += QStringLiteral(
        "This line of the prompt is long enough to wrap twice at the width "
        "of the message window, which is five hundred pixels.\r\n");
  scripted.AnswerModal([&](QDialog& dialog) {
    ExpectNothingCut(dialog);
    testing::ClickButton(dialog, QStringLiteral("cmdButton0"));
  });
  EXPECT_EQ(MyMsgBox(platform, prompt, 32515, QStringLiteral("Long"), {QStringLiteral("Ok")}),
            QStringLiteral("Ok"));
}

}  // namespace
}  // namespace quorvin
