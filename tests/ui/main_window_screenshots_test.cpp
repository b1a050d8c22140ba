// Renders the main window to PNG files for a reader to look at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "platform/message_box.h"

#include "tests/support/widget_helpers.h"
#include "tests/ui/main_window_fixture.h"

namespace quorvin {
namespace {

const QString kFolder = QStringLiteral(QUORVIN_SCREENSHOT_DIR);

void Shoot(QWidget& widget, const QString& name) {
  ASSERT_TRUE(testing::SaveScreenshot(widget, kFolder, name));
  // Written only when asked for (./test.sh --screenshots).
  if (!qEnvironmentVariableIsEmpty("QUORVIN_SCREENSHOTS")) {
    EXPECT_TRUE(QFileInfo::exists(kFolder + QLatin1Char('/') + name + QStringLiteral(".png")));
  }
}

TEST(Screenshots, MainWindowEmpty) {
  testing::MainWindowFixture f;
  Shoot(f.W(), QStringLiteral("main_window_empty"));
}

// The example file open as a user meets it: its messages, one null variation
// removed, the read results, the duplicated name; then a district chosen, a
// variation clicked, and the complete check.
TEST(Screenshots, MainWindowWithTheExample) {
  testing::MainWindowFixture f;
  Form1& w = f.W();
  for (int i = 0; i < 8; ++i) f.Scripted.AnswerMsgBox(MsgResultOk);
  f.Scripted.AnswerModal([](QDialog& question) {
    for (QPushButton* button : question.findChildren<QPushButton*>())
      if (button->isVisible() && button->text() == QLatin1String("Remove")) button->click();
  });
  f.Scripted.AnswerModal([](QDialog& report) {
    Shoot(report, QStringLiteral("read_file_results"));
    testing::ClickButton(report, QStringLiteral("cbClose"));
  });
  f.Scripted.AnswerMsgBox(MsgResultOk);  // Kingston is there twice
  f.Scripted.AnswerOpenFile(testing::ExampleFile("districts.txt"));
  ASSERT_TRUE(testing::ClickButton(w, QStringLiteral("cbOpen")));
  ASSERT_TRUE(testing::ClickDistrict(w, QStringLiteral("Chorlton")));
  ASSERT_TRUE(testing::ClickVariation(w, QStringLiteral("!Chorleton")));
  EXPECT_EQ(Ctl<QLabel>(w, "lbWhyError")->text(), QStringLiteral("Duplicates Chorleton"));
  Shoot(w, QStringLiteral("main_window_example"));

  ASSERT_TRUE(testing::ClickDistrict(w, QStringLiteral("Dartford")));
  f.Scripted.AnswerModal([](QDialog& report) {
    Shoot(report, QStringLiteral("complete_check_report"));
    testing::ClickButton(report, QStringLiteral("cbClose"));
  });
  ASSERT_TRUE(testing::ClickButton(w, QStringLiteral("cbCompleteCheck")));

  w.resize(w.width() + 300, w.height() + 150);
  QApplication::processEvents();
  Shoot(w, QStringLiteral("main_window_grown"));
}

}  // namespace
}  // namespace quorvin
