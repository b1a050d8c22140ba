// Renders the dialogs to PNG files for a reader to look at; each test also
// checks that its file was written.

#include <gtest/gtest.h>

#include <QDialog>
#include <QFileInfo>
#include <QPushButton>
#include <string>
#include <vector>

#include "tests/support/scripted_platform.h"
#include "tests/support/widget_helpers.h"
#include "ui/dialogs/custom_message_box.h"
#include "ui/dialogs/repair_variation.h"
#include "ui/dialogs/report_window.h"

namespace quorvin {
namespace {

using testing::ClickButton;
using testing::SaveScreenshot;
using testing::ScriptedPlatform;

// The build must define QUORVIN_SCREENSHOT_DIR as a string literal, since QStringLiteral needs one
// at compile time.
const QString kFolder = QStringLiteral(QUORVIN_SCREENSHOT_DIR);

// ASSERT_TRUE leaves just this function when it fails, so the calling handler still goes on to
// press a button and close its window.
void Shoot(QDialog& dialog, const QString& name) {
  ASSERT_TRUE(SaveScreenshot(dialog, kFolder, name));
  // Written only when asked for (./test.sh --screenshots).
  if (!qEnvironmentVariableIsEmpty("QUORVIN_SCREENSHOTS")) {
    EXPECT_TRUE(QFileInfo::exists(kFolder + QLatin1Char('/') + name + QStringLiteral(".png")));
  }
}

struct MessageBoxShot {
  const char* Name;
  QString Prompt;
  int Img;
  // The first caption belongs to cmdButton0, so pressing that button must return it.
  QStringList Captions;
};

TEST(Screenshots, CustomMessageBoxes) {
  const MessageBoxShot shots[] = {
      {"custom_message_box_no_icon_one_button",
       QStringLiteral("The file has been saved."),
       0,
       {QStringLiteral("Ok")}},
      {"custom_message_box_icon_three_buttons",
       QStringLiteral("Do you want to keep this variation?"),
       32515,
       {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")}},
      {"custom_message_box_six_buttons",
       QStringLiteral("Choose one of the six."),
       32516,
       {QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third"),
        QStringLiteral("Fourth"), QStringLiteral("Fifth"), QStringLiteral("Combine Previous")}},
      {"custom_message_box_long_prompt",
       QStringLiteral("This prompt is far too long to stand on one line of the window, so the "
                      "label wraps it at its fixed width and the window grows to hold every "
                      "line of it, with the buttons below."),
       32513,
       {QStringLiteral("Retry"), QStringLiteral("Give Up")}},
  };
  for (const MessageBoxShot& shot : shots) {
    // A new platform for each shot makes an unused answer fail in the round it belongs to.
    ScriptedPlatform scripted;
    Platform platform = scripted.platform();
    scripted.AnswerModal([&](QDialog& dialog) {
      // The picture is taken before the click, because the click closes the box.
      Shoot(dialog, QLatin1String(shot.Name));
      ClickButton(dialog, QStringLiteral("cmdButton0"));
    });
    EXPECT_EQ(
        MyMsgBox(platform, shot.Prompt, shot.Img, QStringLiteral("Screenshot"), shot.Captions),
        shot.Captions.first());
  }
}

// Pieces[0] merely fills the place before the variations, which count from 1. J is the index of
// the one to repair: in the first case below, 2 points to "%".
struct RepairShot {
  const char* Name;
  std::string District;
  std::vector<std::string> Pieces;
  int32_t J;
};

TEST(Screenshots, RepairDialogue) {
  const RepairShot shots[] = {
      {"repair_dialogue", "Ashby de la Zouch", {"fields", "Ashby", "%", "Ashby Zouch"}, 2},
      {"repair_dialogue_only", "Barton in Fabis", {"fields", "%"}, 1},
      {"repair_dialogue_first", "Carby", {"fields", "!", "Carby Magna", "Carbie"}, 1},
      {"repair_dialogue_last", "Dunham on the Hill", {"fields", "Dunham", "Dunholm", "!"}, 3},
      {"repair_dialogue_after_removed", "Eastry", {"fields", "Eastry", "\t", "%", "Estrey"}, 3},
  };
  for (const RepairShot& shot : shots) {
    SCOPED_TRACE(shot.Name);
    ScriptedPlatform scripted;
    Platform platform = scripted.platform();
    scripted.AnswerModal([&shot](QDialog& dialog) {
      Shoot(dialog, QLatin1String(shot.Name));
      // Quit is looked for by its caption among six possible numbers, so the test does not depend
      // on which one it has. A number that is not there gives null and is passed over.
      for (int i = 0; i < 6; ++i) {
        auto* button = dialog.findChild<QPushButton*>(QStringLiteral("cmdButton%1").arg(i));
        if (button != nullptr && button->text() == QLatin1String("Quit")) button->click();
      }
    });
    DistrictRecord record;
    record.Name = shot.District;
    // Piece 0 is not a variation, so it is left out: the five pieces of the last case give n = 4.
    // The record then gets as many blank entries as there are variations, which keeps J within its
    // range.
    const auto n = static_cast<int32_t>(shot.Pieces.size()) - 1;
    for (int32_t j = 1; j <= n; ++j) record.Variations.Append(VariationEntry{});
    // Getting RepairQuit back shows that the handler found the Quit button and that its click
    // ended the dialogue.
    EXPECT_EQ(
        RepairVariation(platform, record, JoinsForNullVariation(shot.Pieces, shot.J, n), shot.J)
            .Choice,
        RepairQuit);
  }
}

TEST(Screenshots, ReportWindow) {
  ScriptedPlatform scripted;
  Platform platform = scripted.platform();
  VarCheck report(platform, QStringLiteral("/data/district.txt"));
  // The report takes code page bytes, so \xE2 in the third line puts an accented letter into the
  // picture.
  report.AddLines({"Ashby and Barton both use the variation Smithton",
                   "Carby contains a duplicate variation - Carbie",
                   "Ch\xE2teau and Dunham both use the variation Ch\xE2teau"});
  scripted.AnswerModal([](QDialog& dialog) {
    Shoot(dialog, QStringLiteral("report_window"));
    ClickButton(dialog, QStringLiteral("cbClose"));
  });
  report.ShowModal();
}

}  // namespace
}  // namespace quorvin
