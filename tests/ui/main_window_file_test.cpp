// Open, Save, the complete check, closing and the command line's FILE, on the
// real window with scripted dialogs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>

#include "core/colours.h"
#include "core/parallel_work.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "tests/support/widget_helpers.h"
#include "tests/ui/main_window_fixture.h"

namespace quorvin {
namespace {

using testing::ClickButton;
using testing::ClickDistrict;
using testing::DistrictNames;
using testing::ListRow;
using testing::MainWindowFixture;
using testing::ReadTestFile;
using testing::ReportLines;
using testing::RowAt;
using testing::RowCount;
using testing::ShowChangeRows;
using testing::VisibleButtonCaptions;
using testing::WriteTestFile;

// Exercises the window's file actions by clicking its buttons, pressing shortcuts or calling its
// start-up entry, with the dialogs' answers queued on the scripted platform beforehand. Input text
// goes into a scratch folder, the window reads it, and the outcome is checked in the district
// list, the document, the controls and the recorded prompts. Callbacks given to AnswerModal look
// at a report or question while it is open and copy what they need into locals. Several answers in
// a row are queued in the order in which the prompts come up.
const std::string kPlainFile =
    "# A small file\r\n"
    "#QV_History Abolished in 1850.\r\n"
    "Bakewell+Derbyshire+x+1837+3+9999+0+19+7b|Bakewell|Bakwell\r\n"
    "aberford+Yorkshire+x+1837+1+1850+2+22+|Aberforde|!Abreford\r\n"
    "Chorlton+Lancashire+x+1837+3+1869+4+20+8c|Chorlton upon Medlock\r\n";

// A blank variation: the read has a result line.
const std::string kBlankVariationFile =
    "Burnley+Lancashire+x+1837+3+9999+0+21+8e|Burnlay||Burnly\r\n"
    "Bakewell+Derbyshire+x+1837+3+9999+0+19+7b|Bakewell|Bakwell\r\n";

// A null variation: the repair dialogue asks.
const std::string kNullVariationFile =
    "Bakewell+Derbyshire+x+1837+3+9999+0+19+7b|Bakewell|Bakwell\r\n"
    "Cuckfield+Sussex+x+1837+3+9999+0+7+2b|Cookfield|%|Cuckfeild\r\n";

// Clicks the first visible button whose text equals the caption. It must return void because
// ASSERT_TRUE leaves the function without a value; a failure here is recorded, but the caller
// carries on.
void PressCaption(QDialog& dialog, const QString& caption) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->isVisible() && button->text() == caption) {
      ASSERT_TRUE(button->isEnabled());
      button->click();
      return;
    }
  }
  ADD_FAILURE() << "no button " << caption.toStdString() << " in "
                << dialog.windowTitle().toStdString();
}

// Returns the object names of the push buttons in the wrong state, so an empty result means
// success and a failure names the culprits. cbOpen must be enabled and the others disabled, except
// cbUndo, whose state is not looked at.
std::vector<QString> OnlyOpenEnabled(Form1& w) {
  std::vector<QString> wrong;
  for (QPushButton* button : w.findChildren<QPushButton*>()) {
    if (button == Ctl<QPushButton>(w, "cbUndo")) continue;
    if (button->isEnabled() != (button == Ctl<QPushButton>(w, "cbOpen")))
      wrong.push_back(button->objectName());
  }
  return wrong;
}

// Members are destroyed in reverse order, so the window and its platform go before the scratch
// folder holding the files. The ASSERT in Open ends only Open itself, not the test that called it.
class MainWindowFile : public ::testing::Test {
 protected:
  // Opens the file through "Open File", the dialog answering with it.
  void Open(const QString& path) {
    f.Scripted.AnswerOpenFile(path);
    ASSERT_TRUE(ClickButton(f.W(), QStringLiteral("cbOpen")));
  }

  ScratchFolder folder;
  MainWindowFixture f;
};

TEST_F(MainWindowFile, OpenWithoutResultsListsTheDistrictsSortedWithoutRegardToCase) {
  const QString path = WriteTestFile(folder, "plain.txt", kPlainFile);
  Open(path);
  Form1& w = f.W();
  // No report window: the read had nothing to report.
  ASSERT_EQ(f.Scripted.Prompts().size(), 1u);
  // The count asserted above guarantees that there is a first prompt to refer to.
  const testing::RecordedPrompt& dialog = f.Scripted.Prompts().front();
  EXPECT_EQ(dialog.Service, QStringLiteral("OpenFile"));
  EXPECT_EQ(dialog.FileRequest.Flags, FileMustExist | FileExplorerStyle);
  EXPECT_TRUE(dialog.FileRequest.FileName.isEmpty());
  // With nothing opened before, the dialog starts in the program folder; the read then stores the
  // file's own folder, checked further down.
  EXPECT_EQ(dialog.FileRequest.InitialDir, f.Scripted.ProgramFolder());

  // A plain comparison of character codes would put "aberford" last, since lower-case letters come
  // after upper-case ones. The file has Bakewell first, so file order would not pass either.
  EXPECT_EQ(DistrictNames(w), (QStringList{QStringLiteral("aberford"), QStringLiteral("Bakewell"),
                                           QStringLiteral("Chorlton")}));
  EXPECT_EQ(w.State().EditMode, ModeFileOpen);
  EXPECT_EQ(w.Document().CurrentFileName, path.toStdString());
  EXPECT_FALSE(w.Document().FileChanged);
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbOpen")->isEnabled());
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbCompleteCheck")->isEnabled());
  EXPECT_TRUE(Ctl<QListWidget>(w, "lbComments")->isEnabled());
  // Save stays disabled because reading this file changed nothing.
  EXPECT_FALSE(Ctl<QPushButton>(w, "cbSave")->isEnabled());
  EXPECT_FALSE(Ctl<QPushButton>(w, "cbAdd")->isEnabled());
  // The setting holds the folder alone, without the file name.
  EXPECT_EQ(f.Scripted.GetSetting(QStringLiteral("VEVuro"), QStringLiteral("Paths"),
                                  QStringLiteral("InFile")),
            QString::fromStdString(folder.Path().string()));
  // The list's columns were sized to their contents.
  ASSERT_EQ(w.State().ColumnWidths.size(), 8u);
  // The column must hold the name "Chorlton" with the width of one more W to spare.
  EXPECT_GE(w.State().ColumnWidths[1],
            static_cast<int32_t>(w.TextWidth(QStringLiteral("ChorltonW"))));
  EXPECT_EQ(Ctl<QListWidget>(w, "lbComments")->count(), 2);
  EXPECT_EQ(Ctl<QListWidget>(w, "lbComments")->item(0)->text(), QStringLiteral(" All"));
  EXPECT_TRUE(Ctl<QListWidget>(w, "lbComments")->item(0)->isSelected());
  EXPECT_TRUE(w.isVisible());
}

TEST_F(MainWindowFile, OpenWithResultsShowsThemWithoutPrintAndSaveWhileTheWindowIsHidden) {
  const QString path = WriteTestFile(folder, "blank.txt", kBlankVariationFile);
  bool hiddenMeanwhile = false;
  QStringList lines, buttons;
  QString title;
  f.Scripted.AnswerModal([&](QDialog& report) {
    // Sampled inside the callback, because the window is visible again by the time Open returns.
    hiddenMeanwhile = !f.W().isVisible();
    title = report.windowTitle();
    lines = ReportLines(report);
    buttons = VisibleButtonCaptions(report);
    report.reject();  // closed from its frame, not with Close
  });
  Open(path);
  EXPECT_TRUE(hiddenMeanwhile);
  EXPECT_TRUE(f.W().isVisible());
  EXPECT_EQ(title, QStringLiteral("Read File Results"));
  EXPECT_EQ(buttons, QStringList{QStringLiteral("Close")});
  // The "||" in Burnley's line is the one blank variation counted. The first line keeps its
  // trailing line end as part of the list item's text, while the closing line has none.
  EXPECT_EQ(lines,
            (QStringList{QStringLiteral("There were 1 blank variations in District Burnley.  They "
                                        "have been removed.\r\n"),
                         QStringLiteral("0 variations with capitalisation problems")}));
  // Removing a blank variation leaves its district in place.
  EXPECT_EQ(DistrictNames(f.W()).size(), 2);
  EXPECT_EQ(f.W().State().EditMode, ModeFileOpen);
}

// The texts of a long report are converted in parts on the cores: they
// stand in the reading order all the same, at any thread count.
TEST_F(MainWindowFile, ALongReportOfTheReadKeepsTheReadingOrder) {
  std::string file;
  std::vector<QString> expected;
  // Each district has one blank variation between two good ones, as in "D1a||D1b", and so adds one
  // report line. With the closing line that makes 9001 lines whose numbers reveal any swap.
  for (int n = 1; n <= 9000; ++n) {
    const std::string name = "D" + std::to_string(n);
    file += name + "+Kent+x+1837+1+9999+0+14+|" + name + "a||" + name + "b\r\n";
    expected.push_back(QStringLiteral("There were 1 blank variations in District ") +
                       QString::fromStdString(name) +
                       QStringLiteral(".  They have been removed.\r\n"));
  }
  expected.push_back(QStringLiteral("0 variations with capitalisation problems"));
  const QString path = WriteTestFile(folder, "long.txt", file);
  // One thread gives the plain sequential case, three a divided one; both must match the same
  // expected list.
  for (const unsigned threads : {1u, 3u}) {
    SetThreadCount(threads);
    QStringList lines;
    f.Scripted.AnswerModal([&](QDialog& report) {
      lines = ReportLines(report);
      report.reject();
    });
    Open(path);
    // The thread count is added to the message to tell which pass failed.
    EXPECT_EQ(std::vector<QString>(lines.begin(), lines.end()), expected) << threads;
  }
  // The count is set through a free function and not on the fixture, so it is set to 0 here and
  // not left at 3 for the tests that follow.
  SetThreadCount(0);
}

TEST_F(MainWindowFile, UnsavedChangesAreAskedAboutAndNoKeepsEverything) {
  const QString path = WriteTestFile(folder, "plain.txt", kPlainFile);
  Open(path);
  Form1& w = f.W();
  // Setting the flag directly stands in for a real edit.
  w.Document().FileChanged = true;
  // No file answer is queued, because No must stop before the file dialog; the question is
  // therefore the last prompt.
  f.Scripted.AnswerMsgBox(MsgResultNo);
  ASSERT_TRUE(ClickButton(w, QStringLiteral("cbOpen")));
  EXPECT_EQ(f.Scripted.Prompts().back().Text,
            QStringLiteral("This will loose your changes.\r\nAre you sure you want to do this?"));
  EXPECT_EQ(f.Scripted.Prompts().back().Style, MsgYesNo + MsgQuestion);
  EXPECT_EQ(DistrictNames(w).size(), 3);
  EXPECT_TRUE(w.Document().FileChanged);

  // Yes goes on: the same file is read afresh.
  f.Scripted.AnswerMsgBox(MsgResultYes);
  Open(path);
  EXPECT_EQ(DistrictNames(w).size(), 3);
  EXPECT_FALSE(w.Document().FileChanged);
  // The file dialog being the last prompt shows that the question came before it.
  EXPECT_EQ(f.Scripted.Prompts().back().Service, QStringLiteral("OpenFile"));
}

TEST_F(MainWindowFile, ACancelledDialogLeavesOnlyOpenFileEnabled) {
  Open(WriteTestFile(folder, "plain.txt", kPlainFile));
  Form1& w = f.W();
  // The district, the flag and the change row give the window something to lose, so that the empty
  // lists and disabled buttons below mean something.
  ASSERT_TRUE(ClickDistrict(w, QStringLiteral("Bakewell")));
  w.Document().FileChanged = true;
  // The flag was assigned directly, so the controls are brought up to date by hand before Save is
  // looked at.
  w.RefreshControls();
  ASSERT_TRUE(Ctl<QPushButton>(w, "cbSave")->isEnabled());
  ShowChangeRows(w, {{QStringLiteral("a proposal"), 0}});
  f.Scripted.AnswerMsgBox(MsgResultYes);
  // An empty optional is a cancelled file dialog. It follows the Yes to the unsaved changes, and
  // the earlier file does not come back after it.
  f.Scripted.AnswerOpenFile(std::nullopt);
  ASSERT_TRUE(ClickButton(w, QStringLiteral("cbOpen")));
  // The category filter that choosing " All" runs emptied every list.
  EXPECT_EQ(RowCount(*Ctl<QTreeView>(w, "LvChanges")), 0);
  EXPECT_EQ(Ctl<QTreeWidget>(w, "lvComments")->topLevelItemCount(), 0);
  EXPECT_EQ(w.DistrictRows().rowCount(), 0);
  EXPECT_EQ(RowCount(*Ctl<QTreeView>(w, "lvVariations")), 0);
  // The mode falls back to no file, although a file was open before the click.
  EXPECT_EQ(w.State().EditMode, ModeNoFile);
  EXPECT_EQ(OnlyOpenEnabled(w), std::vector<QString>{});
  EXPECT_TRUE(Ctl<QLabel>(w, "lbApplyTo")->text().isEmpty());
}

TEST_F(MainWindowFile, QuitInTheRepairDialogueLeavesNoDistrictsAndOnlyOpenFile) {
  const QString path = WriteTestFile(folder, "null.txt", kNullVariationFile);
  bool pointerNormal = false;
  // This runs in the middle of the read, which is waiting for the answer, so the main window still
  // shows its hourglass.
  f.Scripted.AnswerModal([&](QDialog& question) {
    EXPECT_EQ(question.windowTitle(), QStringLiteral("Null Variation"));
    // The hourglass is the main window's alone.
    pointerNormal = question.cursor().shape() == Qt::ArrowCursor;
    EXPECT_EQ(f.W().cursor().shape(), Qt::WaitCursor);
    PressCaption(question, QStringLiteral("Quit"));
  });
  Open(path);
  Form1& w = f.W();
  EXPECT_TRUE(pointerNormal);
  EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
  // Bakewell stands before the faulty line in the file, yet it is dropped too: Quit discards the
  // whole read, not just the rest of it.
  EXPECT_EQ(w.Document().DistrictCount(), 0);
  EXPECT_EQ(w.DistrictRows().rowCount(), 0);
  EXPECT_EQ(w.State().EditMode, ModeNoFile);
  EXPECT_EQ(OnlyOpenEnabled(w), std::vector<QString>{});
}

TEST_F(MainWindowFile, ARepairGoesOnReadingAndListsTheDistricts) {
  const QString path = WriteTestFile(folder, "null.txt", kNullVariationFile);
  f.Scripted.AnswerModal(
      [&](QDialog& question) { PressCaption(question, QStringLiteral("Remove")); });
  Open(path);
  Form1& w = f.W();
  // Cuckfield, the district with the null variation, stays in the list after the repair.
  EXPECT_EQ(DistrictNames(w),
            (QStringList{QStringLiteral("Bakewell"), QStringLiteral("Cuckfield")}));
  EXPECT_EQ(w.State().EditMode, ModeFileOpen);
  // The repair changed the records: Save is offered.
  EXPECT_TRUE(w.Document().FileChanged);
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbSave")->isEnabled());
}

TEST_F(MainWindowFile, TheFolderIsRememberedForTheNextOpenAlsoAfterARestart) {
  // The folder must exist first, since writing a file through a stream does not create its
  // directories.
  std::filesystem::create_directory(folder.Path() / "districts");
  const QString path = WriteTestFile(folder, "districts/plain.txt", kPlainFile);
  Open(path);
  const QString expected = QString::fromStdString((folder.Path() / "districts").string());
  // A cancelled dialog is recorded as well, so its starting folder can be checked without opening
  // another file.
  f.Scripted.AnswerOpenFile(std::nullopt);
  ASSERT_TRUE(ClickButton(f.W(), QStringLiteral("cbOpen")));
  EXPECT_EQ(f.Scripted.Prompts().back().FileRequest.InitialDir, expected);

  // A new window on the same settings store.
  f.Window.reset();
  // The fixture's window pointer is null from here on, so f.W() must not be called again in this
  // test.
  Form1 again(f.Scripted.platform());
  again.show();
  f.Scripted.AnswerOpenFile(std::nullopt);
  ASSERT_TRUE(ClickButton(again, QStringLiteral("cbOpen")));
  EXPECT_EQ(f.Scripted.Prompts().back().FileRequest.InitialDir, expected);
}

TEST_F(MainWindowFile, SaveWritesTheRecordsUnderTheChosenNameAndProposesTheOpenedFile) {
  const QString path = WriteTestFile(folder, "plain.txt", kPlainFile);
  Open(path);
  Form1& w = f.W();
  // The 3 is not a row of the sorted list: Bakewell is the file's third line, after two lines
  // starting with "#", and "Bakwell" is its second variation, both counted from 1.
  w.Document().DeleteVariation(3, 2);  // "Bakwell" deleted
  w.Document().FileChanged = true;
  w.RefreshControls();
  // Old text is planted here to show that a successful save clears the label.
  Ctl<QLabel>(w, "lbWhyError")->setText(QStringLiteral("old"));

  const QString target = QString::fromStdString((folder.Path() / "saved.txt").string());
  f.Scripted.AnswerSaveFile(target);
  // The save raises two prompts, the file dialog and then the confirmation, so two answers are
  // queued.
  f.Scripted.AnswerMsgBox(MsgResultOk);
  ASSERT_TRUE(ClickButton(w, QStringLiteral("cbSave")));
  const auto& prompts = f.Scripted.Prompts();
  // The confirmation is the last prompt, which puts the save dialog one before it.
  const testing::RecordedPrompt& dialog = prompts[prompts.size() - 2];
  EXPECT_EQ(dialog.Service, QStringLiteral("SaveFile"));
  EXPECT_EQ(dialog.FileRequest.FileName, path);
  EXPECT_EQ(dialog.FileRequest.Flags,
            FileOverwritePrompt | FileHideReadOnly | FileNoReadOnlyReturn);
  EXPECT_EQ(prompts.back().Text, QStringLiteral("File Saved to ") + target);
  EXPECT_EQ(prompts.back().Style, MsgInformation + MsgOkOnly);
  EXPECT_FALSE(w.Document().FileChanged);
  EXPECT_TRUE(Ctl<QLabel>(w, "lbWhyError")->text().isEmpty());
  // The records are written in the file's order, not the list's, with the "#" lines and line ends
  // kept; only "|Bakwell" is gone.
  EXPECT_EQ(ReadTestFile(target),
            "# A small file\r\n"
            "#QV_History Abolished in 1850.\r\n"
            "Bakewell+Derbyshire+x+1837+3+9999+0+19+7b|Bakewell\r\n"
            "aberford+Yorkshire+x+1837+1+1850+2+22+|Aberforde|!Abreford\r\n"
            "Chorlton+Lancashire+x+1837+3+1869+4+20+8c|Chorlton upon Medlock\r\n");
  // Saving under another name leaves CurrentFileName at the opened file, so the name proposed by
  // the next Save cannot be taken from it.
  EXPECT_EQ(w.Document().CurrentFileName, path.toStdString());

  // The next Save proposes the file just saved.
  f.Scripted.AnswerSaveFile(std::nullopt);
  ASSERT_TRUE(ClickButton(w, QStringLiteral("cbSave")));
  EXPECT_EQ(f.Scripted.Prompts().back().FileRequest.FileName, target);
}

TEST_F(MainWindowFile, ACancelledSaveKeepsTheChangesFlagged) {
  Open(WriteTestFile(folder, "plain.txt", kPlainFile));
  Form1& w = f.W();
  w.Document().FileChanged = true;
  w.RefreshControls();
  f.Scripted.AnswerSaveFile(std::nullopt);
  ASSERT_TRUE(ClickButton(w, QStringLiteral("cbSave")));
  EXPECT_TRUE(w.Document().FileChanged);
  // The dialog is still the last prompt, so no "File Saved" message followed the cancel.
  EXPECT_EQ(f.Scripted.Prompts().back().Service, QStringLiteral("SaveFile"));
}

TEST_F(MainWindowFile, AFailedSaveSaysWhyAndKeepsTheChangesFlagged) {
  const QString path = WriteTestFile(folder, "plain.txt", kPlainFile);
  Open(path);
  Form1& w = f.W();
  w.Document().FileChanged = true;
  w.RefreshControls();
  // The folder "missing" is never created, so the target cannot be written.
  const QString target = QString::fromStdString((folder.Path() / "missing" / "saved.txt").string());
  f.Scripted.AnswerSaveFile(target);
  f.Scripted.AnswerMsgBox(MsgResultOk);
  ASSERT_TRUE(ClickButton(w, QStringLiteral("cbSave")));
  const testing::RecordedPrompt& message = f.Scripted.Prompts().back();
  EXPECT_TRUE(
      message.Text.startsWith(QStringLiteral("The district file could not be saved to ") + target))
      << message.Text.toStdString();
  // More than two characters must follow the path, so a message that merely names the target does
  // not pass. The wording of the reason is left open.
  EXPECT_GT(message.Text.size(),
            (QStringLiteral("The district file could not be saved to ") + target).size() + 2);
  EXPECT_EQ(message.Style, MsgCritical + MsgOkOnly);
  EXPECT_TRUE(w.Document().FileChanged);
  // The opened file must still hold exactly the bytes it was written with.
  EXPECT_EQ(ReadTestFile(path), kPlainFile);
  // The failed target is not proposed next time.
  f.Scripted.AnswerSaveFile(std::nullopt);
  ASSERT_TRUE(ClickButton(w, QStringLiteral("cbSave")));
  EXPECT_EQ(f.Scripted.Prompts().back().FileRequest.FileName, path);
}

TEST_F(MainWindowFile, TheCompleteCheckReportsWithPrintAndSaveList) {
  // Both districts list "Aberforde". The report names Tadcaster first, as the file does, although
  // Aberford would sort before it.
  const std::string file =
      "Tadcaster+Yorkshire+x+1837+3+9999+0+23+9a|Aberforde|Tadcastre\r\n"
      "Aberford+Yorkshire+x+1837+1+1850+2+22+|Aberforde|Abreford\r\n";
  Open(WriteTestFile(folder, "cross.txt", file));
  Form1& w = f.W();
  QStringList lines, buttons;
  QString title;
  bool hidden = false;
  f.Scripted.AnswerModal([&](QDialog& report) {
    hidden = !w.isVisible();
    title = report.windowTitle();
    lines = ReportLines(report);
    buttons = VisibleButtonCaptions(report);
    // This report is closed with its own button, unlike the read's report above, which is rejected
    // as if from its frame.
    ClickButton(report, QStringLiteral("cbClose"));
  });
  ASSERT_TRUE(ClickButton(w, QStringLiteral("cbCompleteCheck")));
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(title, QStringLiteral("Duplicate Check"));
  EXPECT_EQ(buttons, (QStringList{QStringLiteral("Save List"), QStringLiteral("Print"),
                                  QStringLiteral("Close")}));
  EXPECT_EQ(lines,
            QStringList{QStringLiteral("Tadcaster and Aberford both use the variation Aberforde")});
}

TEST_F(MainWindowFile, TheCompleteCheckOfAFileWithoutDuplicates) {
  // With one district and one variation there is nothing to share, and the report still opens to
  // say so.
  Open(WriteTestFile(folder, "plain.txt", "Bakewell+Derbyshire+x+1837+3+9999+0+19+7b|Bakwell\r\n"));
  QStringList lines;
  f.Scripted.AnswerModal([&](QDialog& report) { lines = ReportLines(report); });
  ASSERT_TRUE(ClickButton(f.W(), QStringLiteral("cbCompleteCheck")));
  EXPECT_EQ(lines, QStringList{QStringLiteral("No duplicates found")});
}

TEST_F(MainWindowFile, ClosingWithUnsavedChangesAsksAndNoKeepsTheWindowOpen) {
  Form1& w = f.W();
  // QWidget::close() returns true when the close was accepted, and the window is then hidden; the
  // show() below brings it back for the second part.
  EXPECT_TRUE(w.close());  // nothing changed: no question
  w.show();
  w.Document().FileChanged = true;
  f.Scripted.AnswerMsgBox(MsgResultNo);
  // A refused close returns false and leaves the window visible.
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(f.Scripted.Prompts().back().Text,
            QStringLiteral("This will loose your changes.\r\nAre you sure you want to do this?"));
  f.Scripted.AnswerMsgBox(MsgResultYes);
  EXPECT_TRUE(w.close());
  EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowFile, TheCommandLinesFileOpensAsOpenWould) {
  const QString path = WriteTestFile(folder, "plain.txt", kPlainFile);
  f.W().OpenFileAtStart(path);
  Form1& w = f.W();
  EXPECT_EQ(DistrictNames(w).size(), 3);
  EXPECT_EQ(w.State().EditMode, ModeFileOpen);
  // The dialog object's file name is filled in even though no dialog was shown.
  EXPECT_EQ(w.ComDlg1.FileName, path);
  EXPECT_EQ(f.Scripted.GetSetting(QStringLiteral("VEVuro"), QStringLiteral("Paths"),
                                  QStringLiteral("InFile")),
            QString::fromStdString(folder.Path().string()));
  // An empty prompt list covers both points: no file dialog came up, and the read had nothing to
  // report.
  EXPECT_TRUE(f.Scripted.Prompts().empty());
}

TEST_F(MainWindowFile, AnUnreadableCommandLineFileIsReportedAndLeavesAnEmptyWindow) {
  // Only the path is built; no file is written there, so the read must fail.
  const QString path = QString::fromStdString((folder.Path() / "absent.txt").string());
  f.Scripted.AnswerMsgBox(MsgResultOk);
  f.W().OpenFileAtStart(path);
  Form1& w = f.W();
  ASSERT_EQ(f.Scripted.Prompts().size(), 1u);
  // Only the start of the text is compared, which leaves open whatever may follow it.
  EXPECT_TRUE(f.Scripted.Prompts().front().Text.startsWith(QStringLiteral("The file ") + path +
                                                           QStringLiteral(" could not be read.")));
  EXPECT_EQ(f.Scripted.Prompts().front().Style, MsgCritical + MsgOkOnly);
  EXPECT_EQ(w.DistrictRows().rowCount(), 0);
  EXPECT_EQ(OnlyOpenEnabled(w), std::vector<QString>{});
}

TEST_F(MainWindowFile, CtrlOAndCtrlSPressOpenAndSaveWhenEnabled) {
  Form1& w = f.W();
  // Qt delivers shortcuts only to the active window, so it is activated before the first key
  // press.
  w.activateWindow();
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);  // Save is disabled: nothing
  EXPECT_TRUE(f.Scripted.Prompts().empty());
  f.Scripted.AnswerOpenFile(WriteTestFile(folder, "plain.txt", kPlainFile));
  QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(DistrictNames(w).size(), 3);
  w.Document().FileChanged = true;
  w.RefreshControls();
  // Cancelling is enough here, as the test only needs to see that the shortcut brought up the save
  // dialog.
  f.Scripted.AnswerSaveFile(std::nullopt);
  QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(f.Scripted.Prompts().back().Service, QStringLiteral("SaveFile"));
}

}  // namespace
}  // namespace quorvin
