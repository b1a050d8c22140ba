// Renders the editor at the moments a user most needs to read it: a typed
// duplicate, a warning after Ok, the Delete question.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "platform/qt_message_box.h"
#include "tests/support/widget_helpers.h"
#include "tests/ui/editing_fixture.h"

namespace quorvin {
namespace {

using testing::EditingWindow;

// QStringLiteral needs its text at compile time, so QUORVIN_SCREENSHOT_DIR must be defined by the
// build as a string literal.
const QString kFolder = QStringLiteral(QUORVIN_SCREENSHOT_DIR);

// A failed ASSERT in here returns from Shoot only and the calling test runs on. SaveScreenshot has
// to report success with QUORVIN_SCREENSHOTS unset as well, since only the check for the written
// file depends on that variable.
void Shoot(QWidget& widget, const QString& name) {
  ASSERT_TRUE(testing::SaveScreenshot(widget, kFolder, name));
  // Written only when asked for (./test.sh --screenshots).
  if (!qEnvironmentVariableIsEmpty("QUORVIN_SCREENSHOTS")) {
    EXPECT_TRUE(QFileInfo::exists(kFolder + QLatin1Char('/') + name + QStringLiteral(".png")));
  }
}

TEST(ScreenshotsEditing, AddingATextThatDuplicatesAVariation) {
  EditingWindow f;
  f.ClickDistrict(1);
  f.Press("cbAdd");
  // The second variation of district 1 is "Old Alford", so the typed text differs from it in case
  // alone. Ok is not pressed: the status text and the disabled button must follow from the typing.
  f.Type(QStringLiteral("Old alford"));
  ASSERT_EQ(Ctl<QLabel>(f.W(), "lbStatus")->text(), QStringLiteral("Duplicates Old Alford"));
  ASSERT_FALSE(Ctl<QPushButton>(f.W(), "cbOk")->isEnabled());
  Shoot(f.W(), QStringLiteral("editing_add_duplicate"));
}

TEST(ScreenshotsEditing, AfterOkWithAWarning) {
  EditingWindow f;
  f.ClickDistrict(1);
  f.Press("cbAdd");
  f.Type(QStringLiteral("Alf*rd"));
  f.Press("cbOk");
  // The single beep proves that the warning was given before the picture is taken.
  ASSERT_EQ(f.W().BeepCount(), 1);
  Shoot(f.W(), QStringLiteral("editing_ok_with_warning"));
}

TEST(ScreenshotsEditing, TheDeleteQuestion) {
  // The real message box, over the window that asks.
  testing::ScriptedPlatform scripted;
  // The word list must lie in the program folder before Form1 is built, because the window is
  // handed that folder through the platform.
  QFile::copy(testing::ExampleFile("qv_lower.txt"),
              scripted.ProgramFolder() + QStringLiteral("/qv_lower.txt"));
  QtMessageBox box;
  // Everything but the message box still comes from the script, so the file dialogue can be
  // answered while the Delete question is a real QMessageBox. The box, the script and the platform
  // are declared before the window and so outlive it.
  const Platform fromScript = scripted.platform();
  Platform platform{box,
                    fromScript.Input,
                    fromScript.Files,
                    fromScript.Settings,
                    fromScript.Printer,
                    fromScript.Modals,
                    fromScript.ProgramFolder};
  ScratchFolder scratch;
  const std::string path = (scratch.Path() / "districts.txt").string();
  // The stream is a temporary that closes at the end of this statement, so the whole file is on
  // disk before cbOpen reads it.
  std::ofstream(path, std::ios::binary) << testing::FileBytes(testing::EditingLines());
  Form1 w(platform);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  scripted.AnswerOpenFile(QString::fromStdString(path));
  ASSERT_TRUE(testing::ClickButton(w, QStringLiteral("cbOpen")));
  // FindRow turns district number 2, Barton, into its row in the list.
  const QModelIndex index =
      Ctl<QTreeView>(w, "lvAlpha")->model()->index(w.DistrictRows().FindRow(2), 0);
  QTest::mouseClick(Ctl<QTreeView>(w, "lvAlpha")->viewport(), Qt::LeftButton, Qt::NoModifier,
                    Ctl<QTreeView>(w, "lvAlpha")->visualRect(index).center());
  Ctl<QTreeView>(w, "lvVariations")->selectAll();
  w.SelectVariations(0);
  ASSERT_EQ(w.State().EditMode, ModeManyVariations);
  ASSERT_EQ(Ctl<QLineEdit>(w, "tbEdit")->text(), QStringLiteral("Bartons"));

  QString question;
  // The click on cbDelete does not return until the question is answered, so the script must be in
  // place before it.
  testing::ModalScript script({[&](QWidget& window) {
    auto* message = qobject_cast<QMessageBox*>(&window);
    ASSERT_NE(message, nullptr);
    question = message->text();
    // grab() draws a widget and its children only, and the box is a window of its own. It is
    // therefore painted into the middle of the window's picture: a box 300 wide over a window 800
    // wide starts at x = 250.
    QPixmap shot = w.grab();
    const QPixmap boxShot = message->grab();
    QPainter painter(&shot);
    painter.drawPixmap((shot.width() - boxShot.width()) / 2, (shot.height() - boxShot.height()) / 2,
                       boxShot);
    // The painter lives on to the end of the lambda, so painting is ended by hand before the
    // pixmap is saved.
    painter.end();
    if (!qEnvironmentVariableIsEmpty("QUORVIN_SCREENSHOTS")) {
      ASSERT_TRUE(QDir().mkpath(kFolder));
      EXPECT_TRUE(shot.save(kFolder + QStringLiteral("/editing_delete_question.png")));
    }
    // No closes the box and must leave both variations of Barton, which the count after the click
    // checks.
    message->button(QMessageBox::No)->click();
  }});
  ASSERT_TRUE(testing::ClickButton(w, QStringLiteral("cbDelete")));
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(question, QStringLiteral("Are you sure you want to delete these 2 variations?"));
  EXPECT_EQ(w.Document().District(2).VariationCount(), 2);
  if (!qEnvironmentVariableIsEmpty("QUORVIN_SCREENSHOTS")) {
    EXPECT_TRUE(QFileInfo::exists(kFolder + QStringLiteral("/editing_delete_question.png")));
  }
}

}  // namespace
}  // namespace quorvin
