// Renders the desktop frame (menu bar, problems dock), its menus, and the
// Similar Variations and Changes Since Opening windows to PNG files.

#include <gtest/gtest.h>

#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTreeView>
#include <QtTest/QTest>

#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/widget_helpers.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/main_window/desktop_window.h"
#include "ui/main_window/problems_panel.h"

namespace quorvin {
namespace {

const QString kFolder = QStringLiteral(QUORVIN_SCREENSHOT_DIR);

// A few districts with findings of each kind and near-duplicates, nothing
// said while reading.
const std::string kFile =
    "Ashby+Leicestershire+x+1837+3+9999+0+15+3b|Ashbey|Asbie|Ash*by|Smithton\r\n"
    "Barton+Lincolnshire+x+1837+3+9999+0+15+3b|Bartun|Barton|Smithtown|Bartonne\r\n"
    "Colby+Norfolk+x+1837+3+9999+0+15+3b|Colby|Bartonn|Col?by|Smithtan\r\n"
    "Dunton+Essex+x+1837+3+9999+0+15+3b|Dunton|Duntun|Dun*ton\r\n";

TEST(ScreenshotsDesktop, MenuBarProblemsDockMenusAndTheNewWindows) {
  ScratchFolder folder;
  const QString path = testing::WriteTestFile(folder, "districts.txt", kFile);
  testing::ScriptedPlatform scripted;
  QFile::copy(testing::ExampleFile("qv_lower.txt"),
              scripted.ProgramFolder() + QStringLiteral("/qv_lower.txt"));
  DesktopWindow window(scripted.platform());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  scripted.AnswerOpenFile(path);
  window.Action(QStringLiteral("actOpen"))->trigger();
  scripted.VerifyAllAnswersUsed();
  ASSERT_TRUE(window.ProblemsDock().isVisible());
  window.resize(window.width(), window.height() + 220);
  QTest::keyClick(&window, Qt::Key_F8);
  QTest::keyClick(&window, Qt::Key_F8);
  QCoreApplication::processEvents();
  ASSERT_TRUE(testing::SaveScreenshot(window, kFolder, QStringLiteral("desktop_window")));

  for (QMenu* menu : window.menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
    SCOPED_TRACE(menu->objectName().toStdString());
    menu->popup(window.mapToGlobal(QPoint(0, 0)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(testing::SaveScreenshot(*menu, kFolder, menu->objectName()));
    menu->hide();
  }

  // The Check menu's windows, as they open.
  for (const char* item : {"actSimilar", "actChanges"}) {
    SCOPED_TRACE(item);
    scripted.AnswerModal([&](QDialog& dialog) {
      if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("tvReport"))) {
        view->expandAll();
      }
      QCoreApplication::processEvents();
      EXPECT_TRUE(testing::SaveScreenshot(dialog, kFolder, dialog.objectName()));
    });
    if (QString::fromLatin1(item) == QLatin1String("actChanges")) {
      // One change to show.
      ASSERT_TRUE(testing::ClickDistrict(window.Editor(), QStringLiteral("Barton")));
      ASSERT_TRUE(testing::ClickVariation(window.Editor(), QStringLiteral("Bartun")));
      scripted.AnswerMsgBox(MsgResultYes);
      ASSERT_TRUE(testing::ClickButton(window.Editor(), QStringLiteral("cbDelete")));
    }
    window.Action(QLatin1String(item))->trigger();
    scripted.VerifyAllAnswersUsed();
  }
  // Closing with the change unsaved asks; Yes lets it go.
  scripted.AnswerMsgBox(MsgResultYes);
  window.close();
}

}  // namespace
}  // namespace quorvin
