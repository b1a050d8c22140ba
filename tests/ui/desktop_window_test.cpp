// The desktop frame around the main window: menu items enabled with their
// buttons in every mode, Save in place writing what the dialog's Save
// writes, the title, the problems dock with F8, Quit asking, and the names a
// screen reader announces.

#include "ui/main_window/desktop_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <map>
#include <set>

#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/widget_helpers.h"
#include "tests/ui/desktop_fixture.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/main_window/problems_panel.h"

namespace quorvin {
namespace {

using testing::ClickButton;
using testing::ListRow;
using testing::RowAt;
using testing::RowCount;
using testing::RowTexts;
using testing::ScriptedPlatform;

// Ashby's "Ash*by" wants a "!"; nothing is reported while reading.
const std::string kFile =
    "Ashby+Leicestershire+x+1837+3+9999+0+15+3b|Ashbey|Asbie|Ash*by\r\n"
    "Barton+Lincolnshire+x+1837+3+9999+0+15+3b|Bartun|Barton\r\n";

using testing::Desktop;

// One window is walked from no file to a chosen variation, into adding, and past a delete. At each
// stop expectMirrored compares every pair in the table, so a new menu item that shadows a button
// only needs a row there. Save and Save As both follow cbSave.
TEST(DesktopWindow, EachMenuItemIsEnabledExactlyWhenItsButtonIs) {
  ScratchFolder folder;
  const QString path = testing::WriteTestFile(folder, "districts.txt", kFile);
  Desktop d;
  const struct {
    const char* Action;
    const char* Button;
  } mirrors[] = {{"actOpen", "cbOpen"},
                 {"actSave", "cbSave"},
                 {"actSaveAs", "cbSave"},
                 {"actProcess", "btnProcess"},
                 {"actSaveVariations", "cbSaveVariations"},
                 {"actUndo", "cbUndo"},
                 {"actAdd", "cbAdd"},
                 {"actDelete", "cbDelete"},
                 {"actShriek", "cbShriek"},
                 {"actDate", "cbDate"},
                 {"actCompleteCheck", "cbCompleteCheck"}};
  // Collects the enabled states met per item. A set of bool holds at most two values, so a size of
  // 2 at the end means the item was seen both on and off; without that check, items and buttons
  // that stayed disabled throughout would still match.
  std::map<std::string, std::set<bool>> seen;
  const auto expectMirrored = [&](const char* mode) {
    SCOPED_TRACE(mode);
    for (const auto& m : mirrors) {
      auto* button = d.F().findChild<QPushButton*>(QLatin1String(m.Button));
      // A failed ASSERT in a lambda returns from the lambda only, so the remaining pairs of this
      // mode are skipped while the test body carries on with the next mode.
      ASSERT_NE(button, nullptr) << m.Button;
      EXPECT_EQ(d.A(m.Action).isEnabled(), button->isEnabled()) << m.Action;
      seen[m.Action].insert(button->isEnabled());
    }
  };
  expectMirrored("no file");
  d.Open(path);
  // The steps below need an open file, so the test stops here if the read did not reach this mode.
  ASSERT_EQ(d.F().State().EditMode, ModeFileOpen);
  expectMirrored("file open");
  ASSERT_TRUE(testing::ClickDistrict(d.F(), QStringLiteral("Ashby")));
  expectMirrored("district");
  ASSERT_TRUE(testing::ClickVariation(d.F(), QStringLiteral("Asbie")));
  expectMirrored("variation");
  d.A("actAdd").trigger();
  expectMirrored("adding");
  ASSERT_TRUE(ClickButton(d.F(), QStringLiteral("cbCancel")));
  // Queued ahead of the delete because the question comes up while trigger() is still running,
  // when the test can no longer step in.
  d.Scripted.AnswerMsgBox(MsgResultYes);  // delete the selection?
  ASSERT_TRUE(testing::ClickVariation(d.F(), QStringLiteral("Asbie")));
  d.A("actDelete").trigger();
  expectMirrored("after a delete");
  // The modes did switch the items on and off.
  for (const char* changing : {"actDelete", "actAdd", "actSaveAs"}) {
    EXPECT_EQ(seen[changing].size(), 2u) << changing;
  }
}

// Two files with the same bytes get the same deletion, one saved through actSave and the other
// through actSaveAs, and the results are compared byte for byte. Each pass builds its own Desktop,
// so no state carries over from the first.
TEST(DesktopWindow, SaveInPlaceWritesWhatTheDialogsSaveWritesAndTheTitleFollows) {
  ScratchFolder folder;
  const QString inPlace = testing::WriteTestFile(folder, "districts.txt", kFile);
  const QString viaDialog = testing::WriteTestFile(folder, "other.txt", kFile);
  std::string written[2];
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k == 0 ? "in place" : "through the dialog");
    Desktop d;
    EXPECT_EQ(d.Window->windowTitle(), QStringLiteral("Quorvin Editor"));
    const QString path = k == 0 ? inPlace : viaDialog;
    d.Open(path);
    const QString name = k == 0 ? QStringLiteral("districts.txt") : QStringLiteral("other.txt");
    // windowTitle() returns the raw text with Qt's "[*]" placeholder still in it; Qt shows an
    // asterisk there only while the window is marked modified.
    EXPECT_EQ(d.Window->windowTitle(), name + QStringLiteral("[*] \u2014 Quorvin Editor"));
    EXPECT_EQ(d.Window->windowFilePath(), path);
    EXPECT_FALSE(d.Window->isWindowModified());
    ASSERT_TRUE(testing::ClickDistrict(d.F(), QStringLiteral("Barton")));
    ASSERT_TRUE(testing::ClickVariation(d.F(), QStringLiteral("Bartun")));
    d.Scripted.AnswerMsgBox(MsgResultYes);
    ASSERT_TRUE(ClickButton(d.F(), QStringLiteral("cbDelete")));
    EXPECT_TRUE(d.Window->isWindowModified());
    // Taken after the delete has asked its question, so the difference below counts the save's
    // prompts alone: 1 in place, for the closing message, and 2 through the dialog, for the file
    // name and then the message.
    const size_t before = d.Scripted.Prompts().size();
    d.Scripted.AnswerMsgBox(MsgResultOk);  // "File Saved to ..."
    if (k == 0) {
      d.A("actSave").trigger();
    } else {
      d.Scripted.AnswerSaveFile(path);
      d.A("actSaveAs").trigger();
    }
    ASSERT_EQ(d.Scripted.Prompts().size(), before + (k == 0 ? 1u : 2u));
    EXPECT_EQ(d.Scripted.Prompts().back().Text, QStringLiteral("File Saved to ") + path);
    EXPECT_FALSE(d.Window->isWindowModified());
    // The document's own flag and the window's modified mark are separate states, and a save has
    // to clear both.
    EXPECT_FALSE(d.F().Document().FileChanged);
    written[k] = testing::ReadTestFile(path);
  }
  // Guards the comparison after it: had neither save written the deletion, both files would still
  // hold kFile and compare equal.
  EXPECT_NE(written[0], kFile);
  EXPECT_EQ(written[0], written[1]);
}

TEST(DesktopWindow, TheProblemsDockListsTheReadAndF8StepsThroughIt) {
  ScratchFolder folder;
  const QString path = testing::WriteTestFile(folder, "districts.txt", kFile);
  Desktop d;
  EXPECT_FALSE(d.Window->ProblemsDock().isVisible());
  d.Open(path);
  ProblemListModel& model = d.Window->Problems().Model();
  // An ASSERT, since FindingAt(0) further down needs at least one row.
  ASSERT_GT(model.ShownCount(), 0);
  EXPECT_EQ(model.TotalCount(), static_cast<int>(d.F().ReadFindings().size()));
  EXPECT_TRUE(d.Window->ProblemsDock().isVisible());
  EXPECT_EQ(d.A("actNextProblem").shortcut(), QKeySequence(Qt::Key_F8));
  EXPECT_EQ(d.A("actPreviousProblem").shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F8));

  // F8 goes to the first problem: its district and its variation are chosen
  // as a click would choose them.
  QTest::keyClick(d.Window.get(), Qt::Key_F8);
  // Row 0 is expected because this is the first F8 since the file was opened.
  const FileFinding& first = model.FindingAt(0);
  EXPECT_EQ(d.F().Document().CurrentDistrict, first.District);
  EXPECT_EQ(d.F().State().CurrentVariation, first.Slot);
  const QModelIndex current = Ctl<QTreeView>(d.F(), "lvVariations")->currentIndex();
  ASSERT_TRUE(current.isValid());
  // The row is matched by its tag, which carries the slot, so the test does not rely on row
  // numbers and slots being the same.
  EXPECT_EQ(RowAt(*Ctl<QTreeView>(d.F(), "lvVariations"), current.row()).Tag(), first.Slot);
  EXPECT_EQ(Ctl<QLineEdit>(d.F(), "tbEdit")->text(), QStringLiteral("Ash*by"));
}

// The deletion leaves an unsaved change. Answering No keeps both window and change, which is why
// the second Quit asks again and needs its own answer.
TEST(DesktopWindow, QuitAsksBeforeUnsavedChangesAreLost) {
  ScratchFolder folder;
  const QString path = testing::WriteTestFile(folder, "districts.txt", kFile);
  Desktop d;
  d.Open(path);
  ASSERT_TRUE(testing::ClickDistrict(d.F(), QStringLiteral("Barton")));
  ASSERT_TRUE(testing::ClickVariation(d.F(), QStringLiteral("Bartun")));
  d.Scripted.AnswerMsgBox(MsgResultYes);
  ASSERT_TRUE(ClickButton(d.F(), QStringLiteral("cbDelete")));
  d.Scripted.AnswerMsgBox(MsgResultNo);
  d.A("actQuit").trigger();
  EXPECT_TRUE(d.Window->isVisible());
  // Only the opening words are compared, so the rest of the message may change without breaking
  // the test.
  EXPECT_TRUE(d.Scripted.Prompts().back().Text.startsWith(QStringLiteral("This will loose")));
  d.Scripted.AnswerMsgBox(MsgResultYes);
  d.A("actQuit").trigger();
  EXPECT_FALSE(d.Window->isVisible());
}

TEST(DesktopWindow, ListsTheEditBoxAndResultLabelsHaveAccessibleNames) {
  Desktop d;
  const struct {
    QWidget* Widget;
    const char* Name;
  } cases[] = {{Ctl<QTreeView>(d.F(), "lvAlpha"), "Districts"},
               {Ctl<QTreeView>(d.F(), "lvVariations"), "Variations"},
               {Ctl<QTreeView>(d.F(), "LvChanges"), "Change File"},
               {Ctl<QLineEdit>(d.F(), "tbEdit"), "Variation"},
               {Ctl<QLabel>(d.F(), "lbWhyError"), "What is wrong"},
               {Ctl<QLabel>(d.F(), "lbUndo"), "Undo"},
               {&d.Window->Problems().View(), "Problems"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Qt creates the interface on first request and keeps ownership of it, so it must not be
    // deleted here.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(c.Widget);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QLatin1String(c.Name));
  }
}

}  // namespace
}  // namespace quorvin
