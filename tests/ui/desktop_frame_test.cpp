// The desktop frame around the main window, further: the complete check's
// pairs in the problems panel, the duplicate report printed and saved from
// the menu, the status notes of the edit commands, the read's messages in one
// list, the frame hidden behind a report, and its status bar below the window.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <algorithm>

#include "cli/check_report.h"
#include "cli/collecting_feedback.h"
#include "core/variation_rules.h"
#include "tests/support/collect_findings.h"
#include "tests/support/list_rows.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/widget_helpers.h"
#include "tests/ui/desktop_fixture.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/dialogs/report_window.h"
#include "ui/main_window/desktop_window.h"
#include "ui/main_window/problems_panel.h"

namespace quorvin {
namespace {

using testing::ClickButton;
using testing::ScriptedPlatform;

// Three pairs across the file: Smithton twice (Ashby, Barton), the name
// Colby as a variation of Dunton, and Colbey in Colby and Eston; nothing is
// said while reading.
const std::string kPairs =
    "Ashby+Leicestershire+x+1837+3+9999+0+15+3b|Ashbey|Smithton\r\n"
    "Barton+Lincolnshire+x+1837+3+9999+0+15+3b|Bartun|Smithton|Bartin\r\n"
    "Colby+Norfolk+x+1837+3+9999+0+15+3b|Colbey\r\n"
    "Dunton+Essex+x+1837+3+9999+0+15+3b|Colby|Duntun\r\n"
    "Eston+Essex+x+1837+3+9999+0+15+3b|Colbey|Estun\r\n";

std::vector<std::string> Words() {
  return LoadLowercaseWords(QUORVIN_SOURCE_DIR "/examples/qv_lower.txt").Words;
}

// The frame with what these tests read of it: its status bar, its problems
// panel and the complete check's report.
struct Frame : testing::DesktopFrame {
  using DesktopFrame::DesktopFrame;
  QString Status() { return Window->statusBar()->currentMessage(); }
  ProblemListModel& Problems() { return Window->Problems().Model(); }
  // The rows the panel shows of one severity, by their messages.
  QStringList RowsOf(FindingSeverity severity) {
    QStringList rows;
    for (int row = 0; row < Problems().ShownCount(); ++row) {
      if (Problems().FindingAt(row).Severity == severity) {
        rows << Problems()
                    .data(Problems().index(row, ProblemListModel::ColumnMessage), Qt::DisplayRole)
                    .toString();
      }
    }
    return rows;
  }
  // Runs the complete check from the menu; the report is read and closed.
  QStringList Check() {
    QStringList lines;
    Scripted.AnswerModal([&](QDialog& dialog) {
      // The whole frame goes behind the report, its menus with it.
      EXPECT_FALSE(Window->isVisible());
      auto& report = static_cast<VarCheck&>(dialog);
      for (int i = 0; i < report.List1()->count(); ++i) lines << report.List1()->item(i)->text();
      report.cbClose()->click();
    });
    A("actCompleteCheck").trigger();
    Scripted.VerifyAllAnswersUsed();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(F().isVisible());
    return lines;
  }
};

TEST(DesktopFrame, TheCompleteChecksPairsJoinTheProblemsPanelAsTheCheckerReportsThem) {
  ScratchFolder folder;
  const QString path = testing::WriteTestFile(folder, "districts.txt", kPairs);
  ScriptedPlatform scripted;
  Frame f(scripted);
  f.Open(path);
  ASSERT_EQ(f.F().State().EditMode, ModeFileOpen);
  EXPECT_TRUE(f.RowsOf(FindingSeverity::Duplicate).isEmpty());

  const QStringList lines = f.Check();
  ASSERT_EQ(lines.size(), 3);
  // The panel's pairs are the report's lines, at the lines and slots the
  // checker names, in line order.
  const QuietRead read = ReadQuietly(path.toStdString(), Words());
  testing::CollectFindings checker;
  BuildCheckReport(path.toStdString(), read.State, read.Results, read.Messages, CheckOptions{},
                   checker);
  // The checker's pairs across the file, as --format json prints them.
  std::vector<Finding> pairs;
  for (const Finding& finding : checker.Findings) {
    if (std::string_view(finding.Kind) == FindingKinds::DuplicatePair) pairs.push_back(finding);
  }
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const Finding& a, const Finding& b) { return a.Item.Line < b.Item.Line; });
  ASSERT_EQ(pairs.size(), 3u);
  f.A("actProblems").setChecked(true);
  EXPECT_TRUE(f.Window->ProblemsDock().isVisible());
  EXPECT_EQ(f.Status(), QStringLiteral("3 duplicate pairs across the file"));
  f.Window->Problems().findChild<QComboBox*>(QStringLiteral("cbProblemFilter"))->setCurrentIndex(3);
  ProblemListModel& model = f.Problems();
  ASSERT_EQ(model.ShownCount(), 3);
  for (int row = 0; row < 3; ++row) {
    const Finding& expected = pairs[static_cast<size_t>(row)];
    SCOPED_TRACE(expected.Reason);
    EXPECT_TRUE(lines.contains(QString::fromStdString(expected.Reason)));
    EXPECT_EQ(model.FindingAt(row).Line, expected.Item.Line);
    EXPECT_EQ(model.FindingAt(row).Slot, expected.Item.Variation.value_or(0));
    EXPECT_EQ(model.data(model.index(row, ProblemListModel::ColumnMessage), Qt::DisplayRole),
              QString::fromStdString(expected.Reason));
    EXPECT_EQ(model.data(model.index(row, ProblemListModel::ColumnSeverity), Qt::DisplayRole),
              QStringLiteral("duplicate"));
  }

  // A click on the Smithton pair goes to Ashby's Smithton, as clicks would.
  QTreeView& view = f.Window->Problems().View();
  int smithton = -1;
  for (int row = 0; row < 3; ++row) {
    if (model.FindingAt(row).District == 1) smithton = row;
  }
  ASSERT_GE(smithton, 0);
  const QRect rect = view.visualRect(model.index(smithton, ProblemListModel::ColumnMessage));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center());
  EXPECT_EQ(f.F().Document().CurrentDistrict, 1);
  const QModelIndex current = Ctl<QTreeView>(f.F(), "lvVariations")->currentIndex();
  ASSERT_TRUE(current.isValid());
  EXPECT_EQ(testing::RowAt(*Ctl<QTreeView>(f.F(), "lvVariations"), current.row()).Text(),
            QStringLiteral("Smithton"));
  EXPECT_TRUE(testing::RowAt(*Ctl<QTreeView>(f.F(), "lvVariations"), current.row()).Selected());
  EXPECT_EQ(Ctl<QLineEdit>(f.F(), "tbEdit")->text(), QStringLiteral("Smithton"));

  // An edit of Barton leaves the pairs with an entry there stale: they go,
  // the others stay until the next check.
  ASSERT_TRUE(testing::ClickDistrict(f.F(), QStringLiteral("Barton")));
  ASSERT_TRUE(testing::ClickVariation(f.F(), QStringLiteral("Bartin")));
  f.Scripted.AnswerMsgBox(MsgResultYes);
  ASSERT_TRUE(ClickButton(f.F(), QStringLiteral("cbDelete")));
  EXPECT_EQ(f.RowsOf(FindingSeverity::Duplicate).size(), 2);
  f.Scripted.AnswerMsgBox(MsgResultYes);
  ASSERT_TRUE(testing::ClickVariation(f.F(), QStringLiteral("Smithton")));
  ASSERT_TRUE(ClickButton(f.F(), QStringLiteral("cbDelete")));
  const QStringList left = f.RowsOf(FindingSeverity::Duplicate);
  ASSERT_EQ(left.size(), 2);
  for (const QString& row : left) {
    EXPECT_FALSE(row.contains(QStringLiteral("Barton"))) << row.toStdString();
  }
  // The check again: only what holds now.
  EXPECT_EQ(f.Check().size(), 2);
  EXPECT_EQ(f.RowsOf(FindingSeverity::Duplicate).size(), 2);
  EXPECT_EQ(f.Status(), QStringLiteral("2 duplicate pairs across the file"));

  // A file opened afresh has no pairs until it is checked.
  f.Scripted.AnswerMsgBox(MsgResultYes);  // lose the changes?
  f.Open(path);
  EXPECT_TRUE(f.RowsOf(FindingSeverity::Duplicate).isEmpty());
}

TEST(DesktopFrame, TheDuplicateReportIsPrintedAndSavedFromTheMenuAsItsButtonsDo) {
  ScratchFolder folder;
  const QString path = testing::WriteTestFile(folder, "districts.txt", kPairs);
  ScriptedPlatform scripted;
  Frame f(scripted);
  EXPECT_FALSE(f.A("actPrintReport").isEnabled());
  f.Open(path);
  EXPECT_FALSE(f.A("actPrintReport").isEnabled());
  EXPECT_FALSE(f.A("actSaveReport").isEnabled());
  const QStringList lines = f.Check();
  EXPECT_TRUE(f.A("actPrintReport").isEnabled());
  EXPECT_TRUE(f.A("actSaveReport").isEnabled());

  // What the report window's "Print" would print, without the window.
  f.A("actPrintReport").trigger();
  ASSERT_EQ(f.Scripted.PrintJobs(), 1);
  QStringList printed = f.Scripted.PrintedLines();
  ASSERT_EQ(printed.size(), 3 + lines.size());
  EXPECT_EQ(printed[0], QStringLiteral("Duplicate Check on File ") + path);
  EXPECT_TRUE(printed[1].startsWith(QStringLiteral("Check performed on ")))
      << printed[1].toStdString();
  EXPECT_EQ(printed[2], QString());
  EXPECT_EQ(printed.mid(3), lines);

  // "Save List"'s dialog and bytes.
  const QString saved = QString::fromStdString((folder.Path() / "Dupe_districts.txt").string());
  f.Scripted.AnswerSaveFile(saved);
  f.A("actSaveReport").trigger();
  f.Scripted.VerifyAllAnswersUsed();
  const testing::RecordedPrompt& dialog = f.Scripted.Prompts().back();
  EXPECT_EQ(dialog.Service, QStringLiteral("SaveFile"));
  EXPECT_EQ(dialog.FileRequest.FileName, QStringLiteral("Dupe_districts.txt"));
  const std::string bytes = testing::ReadTestFile(saved);
  EXPECT_EQ(bytes.rfind("Duplicate Check on File ", 0), 0u);
  EXPECT_NE(bytes.find("\r\n\r\n" + lines[0].toStdString() + "\r\n"), std::string::npos);

  // The report is the records' as they are now, not the last check's.
  ASSERT_TRUE(testing::ClickDistrict(f.F(), QStringLiteral("Dunton")));
  ASSERT_TRUE(testing::ClickVariation(f.F(), QStringLiteral("Colby")));
  f.Scripted.AnswerMsgBox(MsgResultYes);
  ASSERT_TRUE(ClickButton(f.F(), QStringLiteral("cbDelete")));
  f.A("actPrintReport").trigger();
  printed = f.Scripted.PrintedLines().mid(printed.size());
  EXPECT_EQ(printed.size(), 3 + lines.size() - 1);

  // Only while the check could be run, and not for a file opened since.
  ASSERT_TRUE(ClickButton(f.F(), QStringLiteral("cbAdd")));
  ASSERT_FALSE(Ctl<QPushButton>(f.F(), "cbCompleteCheck")->isEnabled());
  EXPECT_FALSE(f.A("actPrintReport").isEnabled());
  ASSERT_TRUE(ClickButton(f.F(), QStringLiteral("cbCancel")));
  EXPECT_TRUE(f.A("actPrintReport").isEnabled());
  f.Scripted.AnswerMsgBox(MsgResultYes);  // lose the changes?
  f.Open(path);
  EXPECT_FALSE(f.A("actPrintReport").isEnabled());
  EXPECT_FALSE(f.A("actSaveReport").isEnabled());
  // An Open cancelled leaves no file: nothing of the last one is offered.
  f.Check();
  ASSERT_GT(f.Problems().TotalCount(), 0);
  f.Scripted.AnswerOpenFile(std::nullopt);
  f.A("actOpen").trigger();
  EXPECT_EQ(f.F().State().EditMode, ModeNoFile);
  EXPECT_EQ(f.Problems().TotalCount(), 0);
  EXPECT_FALSE(f.A("actPrintReport").isEnabled());
}

TEST(DesktopFrame, EditCommandsSayWhatTheyDidInTheStatusBar) {
  ScratchFolder folder;
  const QString path = testing::WriteTestFile(folder, "districts.txt", kPairs);
  const QString changes =
      testing::WriteTestFile(folder, "changes.txt", "Bartone\r\nBartonne\r\nBartun\r\nBarten\r\n");
  ScriptedPlatform scripted;
  Frame f(scripted);
  f.Open(path);
  ASSERT_TRUE(testing::ClickDistrict(f.F(), QStringLiteral("Barton")));
  const auto press = [&](const char* button) {
    ASSERT_TRUE(ClickButton(f.F(), QLatin1String(button)));
  };
  // Process File of the change file, then Apply All; a proposal already
  // there (Bartun) has its pair detailed.
  const auto processAndApplyAll = [&] {
    f.Scripted.AnswerOpenFile(changes);
    press("btnProcess");
    f.Scripted.AnswerMsgBox(MsgResultOk);
    f.Scripted.AnswerModal([](QDialog& dialog) { dialog.reject(); });
    press("cbApplyAll");
  };
  const struct {
    const char* What;
    std::function<void()> Act;
    const char* Note;
  } steps[] = {
      {"Ok on a new text",
       [&] {
         press("cbAdd");
         QTest::keyClicks(Ctl<QLineEdit>(f.F(), "tbEdit"), QStringLiteral("Bartonia"));
         press("cbOk");
       },
       "1 new variation added to Barton"},
      {"Ok on an edited text",
       [&] {
         ASSERT_TRUE(testing::ClickVariation(f.F(), QStringLiteral("Bartin")));
         QTest::keyClicks(Ctl<QLineEdit>(f.F(), "tbEdit"), QStringLiteral("g"));
         press("cbOk");
       },
       "1 variation changed in Barton"},
      {"Delete of two",
       [&] {
         ASSERT_TRUE(testing::ClickVariation(f.F(), QStringLiteral("Bartun")));
         ASSERT_TRUE(
             testing::ClickVariation(f.F(), QStringLiteral("Bartonia"), Qt::ControlModifier));
         f.Scripted.AnswerMsgBox(MsgResultYes);
         press("cbDelete");
       },
       "2 variations deleted from Barton"},
      {"Undo of the delete", [&] { press("cbUndo"); }, "Undone: 1 variation restored to Barton"},
      {"Apply All of a change file", processAndApplyAll, "3 new variations added to Barton"},
      {"Apply All again: every proposal there already",
       [&] {
         ASSERT_TRUE(testing::ClickDistrict(f.F(), QStringLiteral("Barton")));
         processAndApplyAll();
       },
       "No new variations added to Barton"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.What);
    step.Act();
    f.Scripted.VerifyAllAnswersUsed();
    EXPECT_EQ(f.Status(), QLatin1String(step.Note));
  }
  // A Delete answered No changes nothing and says nothing new.
  ASSERT_TRUE(testing::ClickVariation(f.F(), QStringLiteral("Bartone")));
  f.Scripted.AnswerMsgBox(MsgResultNo);
  press("cbDelete");
  EXPECT_EQ(f.Status(), QStringLiteral("No new variations added to Barton"));
  f.Scripted.AnswerMsgBox(MsgResultYes);  // closing: lose the changes?
  f.Window->close();
}

// An incomplete line, a quarter the reader questions, and a line without
// variations: five messages while reading, and no result line.
const std::string kMessages =
    "Ashby+Leicestershire+x+1837+3+9999+0+15\r\n"
    "Barton+Lincolnshire+x+1837+3+9999+5+15+3b|Bartun\r\n"
    "|Colby+Norfolk+x+1837+3+9999+0+15+3b\r\n"
    "Dunton+Essex+x+1837+3+9999+0+15+3b|Duntun\r\n";

TEST(DesktopFrame, ReadingMessagesInOneListPutsThemInTheReportAndThePanelAndIsRemembered) {
  ScratchFolder folder;
  const QString path = testing::WriteTestFile(folder, "districts.txt", kMessages);
  ScriptedPlatform scripted;
  QStringList boxes;  // as the setting off shows them
  for (const bool oneList : {false, true}) {
    SCOPED_TRACE(oneList ? "in one list" : "a box each");
    Frame f(scripted);
    QAction& setting = f.A("actReadMessagesInOneList");
    EXPECT_TRUE(setting.isCheckable());
    // Off by default; on in the second frame because the first left it so.
    EXPECT_EQ(setting.isChecked(), oneList);
    const qsizetype before = scripted.MessageTexts().size();
    QStringList report;
    if (oneList) {
      scripted.AnswerModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Read File Results"));
        auto& window = static_cast<VarCheck&>(dialog);
        EXPECT_FALSE(window.cbPrint()->isVisible());
        for (int i = 0; i < window.List1()->count(); ++i) report << window.List1()->item(i)->text();
        window.cbClose()->click();
      });
    } else {
      for (int k = 0; k < 4; ++k) scripted.AnswerMsgBox(MsgResultOk);
    }
    f.Open(path);
    scripted.VerifyAllAnswersUsed();
    const QStringList shown = scripted.MessageTexts().mid(before);
    if (!oneList) {
      // Without result lines or capitals no report comes: the boxes were all.
      ASSERT_EQ(shown.size(), 4);
      boxes = shown;
      setting.trigger();
      EXPECT_EQ(scripted.GetSetting(QStringLiteral("VEVuro"), QStringLiteral("Options"),
                                    QStringLiteral("ReadMessagesInOneList")),
                QStringLiteral("1"));
      continue;
    }
    // No box: the same texts in the report, in reading order, then the
    // capitalisation line.
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(report.size(), boxes.size() + 1);
    EXPECT_EQ(report.mid(0, boxes.size()), boxes);
    EXPECT_EQ(report.last(), QStringLiteral("0 variations with capitalisation problems"));
    // And in the problems panel, as the checker words them.
    EXPECT_TRUE(f.Window->ProblemsDock().isVisible());
    const QStringList errors = f.RowsOf(FindingSeverity::Error);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Line 1 is incomplete")))
        << errors[0].toStdString();
    EXPECT_EQ(f.F().State().EditMode, ModeFileOpen);
    setting.trigger();
    EXPECT_EQ(scripted.GetSetting(QStringLiteral("VEVuro"), QStringLiteral("Options"),
                                  QStringLiteral("ReadMessagesInOneList")),
              QStringLiteral("0"));
  }
}

TEST(DesktopFrame, InOneListTheRepairDialogueStillAsks) {
  ScratchFolder folder;
  const QString path = testing::WriteTestFile(
      folder, "districts.txt",
      "Ashby+Leicestershire+x+1837+3+9999+0+15\r\nBarton+Lincs+x+1837+3+9999+0+15+3b|Bartun|!\r\n");
  ScriptedPlatform scripted;
  Frame f(scripted);
  f.A("actReadMessagesInOneList").trigger();
  QStringList asked;
  // The repair question, then the report.
  scripted.AnswerModal([&](QDialog& dialog) {
    asked << dialog.windowTitle();
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
      if (button->isVisible() && button->text() == QStringLiteral("Remove")) button->click();
    }
  });
  QStringList report;
  scripted.AnswerModal([&](QDialog& dialog) {
    auto& window = static_cast<VarCheck&>(dialog);
    for (int i = 0; i < window.List1()->count(); ++i) report << window.List1()->item(i)->text();
  });
  f.Open(path);
  scripted.VerifyAllAnswersUsed();
  EXPECT_TRUE(scripted.MessageTexts().isEmpty());
  ASSERT_EQ(asked.size(), 1);
  ASSERT_GE(report.size(), 2);
  EXPECT_TRUE(report[0].startsWith(QStringLiteral("Line 1 is incomplete")));
  EXPECT_EQ(f.F().Document().District(2).Variations[2].Text.View(), DeletedSlotText);
}

TEST(DesktopFrame, TheStatusBarStandsBelowTheWindowAndMovesNothing) {
  ScratchFolder folder;
  const QString path = testing::WriteTestFile(folder, "districts.txt", kPairs);
  ScriptedPlatform scripted;
  Frame f(scripted);
  f.Open(path);
  const QRect form = f.F().geometry();
  const QRect comments = Ctl<QTreeWidget>(f.F(), "lvComments")->geometry();
  f.F().ShowStatus(QStringLiteral("Something to say"));
  QCoreApplication::processEvents();
  QStatusBar* bar = f.Window->findChild<QStatusBar*>(QStringLiteral("statusBar"));
  ASSERT_NE(bar, nullptr);
  // One bar, the frame's: the window's own is gone.
  EXPECT_EQ(f.Window->findChildren<QStatusBar*>().size(), 1);
  EXPECT_EQ(bar, f.F().CurrentStatusBar());
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->currentMessage(), QStringLiteral("Something to say"));
  // Below the window, over none of it; the window and its controls stay.
  const QRect barInFrame(bar->mapTo(f.Window.get(), QPoint(0, 0)), bar->size());
  const QRect formInFrame(f.F().mapTo(f.Window.get(), QPoint(0, 0)), f.F().size());
  EXPECT_FALSE(barInFrame.intersects(formInFrame));
  EXPECT_GE(barInFrame.top(), formInFrame.bottom());
  EXPECT_EQ(f.F().geometry(), form);
  EXPECT_EQ(Ctl<QTreeWidget>(f.F(), "lvComments")->geometry(), comments);
  // The window is as high as on its own.
  testing::MainWindowFixture alone;
  EXPECT_EQ(f.F().height(), alone.W().height());
}

}  // namespace
}  // namespace quorvin

namespace quorvin {
namespace {

TEST(ScreenshotsDesktopFrame, PairsInTheProblemsPanelTheStatusBarAndTheCheckMenu) {
  const QString shots = QStringLiteral(QUORVIN_SCREENSHOT_DIR);
  ScratchFolder folder;
  const QString path = testing::WriteTestFile(folder, "districts.txt", kPairs);
  ScriptedPlatform scripted;
  Frame f(scripted);
  f.A("actReadMessagesInOneList").trigger();
  f.Open(path);
  f.Check();
  f.Window->resize(f.Window->width(), f.Window->height() + 200);
  QCoreApplication::processEvents();
  ASSERT_TRUE(f.Window->ProblemsDock().isVisible());
  ASSERT_FALSE(f.Status().isEmpty());
  ASSERT_TRUE(testing::SaveScreenshot(*f.Window, shots, QStringLiteral("desktop_frame_pairs")));
  for (const char* name : {"menuFile", "menuCheck"}) {
    QMenu* menu = f.Window->findChild<QMenu*>(QLatin1String(name));
    ASSERT_NE(menu, nullptr);
    menu->popup(f.Window->mapToGlobal(QPoint(0, 0)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(testing::SaveScreenshot(*menu, shots,
                                        QLatin1String(name) + QStringLiteral("_after_check")));
    menu->hide();
  }
  // The read's messages in its report.
  const QString messages = testing::WriteTestFile(folder, "messages.txt", kMessages);
  scripted.AnswerModal([&](QDialog& dialog) {
    dialog.resize(640, dialog.height());
    QCoreApplication::processEvents();
    EXPECT_TRUE(testing::SaveScreenshot(dialog, shots, QStringLiteral("read_results_one_list")));
  });
  f.Open(messages);
  scripted.VerifyAllAnswersUsed();
}

}  // namespace
}  // namespace quorvin
