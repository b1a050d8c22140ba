// The scripted platform that window tests stand on: it must fail a test for a
// dialog nobody expected and for an answer nobody used, or every window test
// built on it could pass by accident.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <memory>

#include "tests/support/scripted_platform.h"
#include "tests/support/widget_helpers.h"

namespace quorvin::testing {
namespace {

// A window with a visible "Close" button that accepts it and a hidden
// "Print" button.
std::unique_ptr<QDialog> MakeReportWindow() {
  // The buttons and the layout have the dialog as parent and are deleted with it, so the plain
  // pointers need no cleaning up.
  auto dialog = std::make_unique<QDialog>();
  dialog->setWindowTitle(QStringLiteral("Read File Results"));
  auto* layout = new QVBoxLayout(dialog.get());
  auto* print = new QPushButton(QStringLiteral("Print"), dialog.get());
  print->setObjectName(QStringLiteral("cbPrint"));
  // A child hidden explicitly stays hidden when its dialog is shown. This gives the tests a button
  // that exists but cannot be pressed.
  print->hide();
  auto* close = new QPushButton(QStringLiteral("Close"), dialog.get());
  close->setObjectName(QStringLiteral("cbClose"));
  // Accepting leaves a result that differs from the Rejected of a window that was closed for want
  // of a click.
  QObject::connect(close, &QPushButton::clicked, dialog.get(), &QDialog::accept);
  layout->addWidget(print);
  layout->addWidget(close);
  return dialog;
}

TEST(ScriptedPlatform, UnexpectedDialogsFailAndGetANeutralAnswer) {
  // Each show makes one call that nobody has prepared an answer for; failure is a piece of the
  // message it must cause.
  struct Case {
    const char* name;
    std::function<void(ScriptedPlatform&)> show;
    const char* failure;
  };
  // The neutral answer is the one that agrees to least: Cancel where there is such a button, No
  // for Yes/No, and no file name for the file dialogs.
  const Case cases[] = {
      {"OK box",
       [](ScriptedPlatform& p) {
         EXPECT_EQ(p.MsgBox(QStringLiteral("File saved"), 64, {}), MsgResultOk);
       },
       "Unexpected MsgBox: \"File saved\""},
      {"OK/Cancel box",
       [](ScriptedPlatform& p) {
         EXPECT_EQ(p.MsgBox(QStringLiteral("Continue?"), MsgOkCancel + MsgQuestion, {}),
                   MsgResultCancel);
       },
       "Unexpected MsgBox: \"Continue?\""},
      {"Yes/No box",
       [](ScriptedPlatform& p) {
         EXPECT_EQ(p.MsgBox(QStringLiteral("This will loose your changes."), MsgYesNo, {}),
                   MsgResultNo);
       },
       "This will loose your changes."},
      {"input box",
       [](ScriptedPlatform& p) {
         // The default text "x" must not come back, or a forgotten prompt could pass for an
         // accepted one.
         EXPECT_EQ(p.InputBox(QStringLiteral("New name"), {}, QStringLiteral("x")), QString());
       },
       "Unexpected InputBox: \"New name\""},
      {"open dialog",
       [](ScriptedPlatform& p) {
         EXPECT_EQ(p.GetOpenFileName({{}, {}, QStringLiteral("Open District File"), {}, 0}),
                   std::nullopt);
       },
       "Unexpected OpenFile dialog: \"Open District File\""},
      {"save dialog",
       [](ScriptedPlatform& p) {
         EXPECT_EQ(p.GetSaveFileName({QStringLiteral("Dupe_a.txt"), {}, {}, {}, 0}), std::nullopt);
       },
       "Dupe_a.txt"},
      {"modal window",
       [](ScriptedPlatform& p) {
         auto dialog = MakeReportWindow();
         // With no handler queued, RunModal must still return, so it closes the window itself. The
         // hidden Print button is left out of the message.
         p.RunModal(*dialog);
         EXPECT_FALSE(dialog->isVisible());
         EXPECT_EQ(dialog->result(), QDialog::Rejected);
       },
       "Unexpected Modal window: \"Read File Results\" with buttons \"Close\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform scripted;
    // The macro wants exactly one failure. A wrong neutral answer inside show would add a second
    // and so fail the test too.
    EXPECT_NONFATAL_FAILURE(c.show(scripted), c.failure);
  }
}

TEST(ScriptedPlatform, UnusedAnswersFailAtTheEnd) {
  struct Case {
    const char* name;
    std::function<void(ScriptedPlatform&)> answer;
    const char* failure;
  };
  // An answer is named in the message by its value: MsgResultYes appears as 6, and a missing file
  // name as <cancel>.
  const Case cases[] = {
      {"MsgBox", [](ScriptedPlatform& p) { p.AnswerMsgBox(MsgResultYes); },
       "MsgBox answer 6 never used"},
      {"InputBox", [](ScriptedPlatform& p) { p.AnswerInputBox(QStringLiteral("Smyth")); },
       "InputBox answer \"Smyth\" never used"},
      {"OpenFile", [](ScriptedPlatform& p) { p.AnswerOpenFile(QStringLiteral("/a.txt")); },
       "OpenFile answer /a.txt never used"},
      {"SaveFile", [](ScriptedPlatform& p) { p.AnswerSaveFile(std::nullopt); },
       "SaveFile answer <cancel> never used"},
      {"Modal", [](ScriptedPlatform& p) { p.AnswerModal([](QDialog&) {}); },
       "Modal answer never used"},
      {"print failure", [](ScriptedPlatform& p) { p.FailNextPrint(QStringLiteral("jam")); },
       "FailNextPrint(\"jam\") never used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The platform lives inside the macro's block because its destructor reports the unused
    // answer, and that has to happen before the macro counts the failures.
    EXPECT_NONFATAL_FAILURE(
        {
          ScriptedPlatform scripted;
          c.answer(scripted);
        },
        c.failure);
  }
  // Checked early, the answers are forgotten, so they fail once only.
  ScriptedPlatform scripted;
  scripted.AnswerMsgBox(MsgResultOk);
  // The destructor checks again at the end of the test, outside the macro, where an answer still
  // remembered would fail the test.
  EXPECT_NONFATAL_FAILURE(scripted.VerifyAllAnswersUsed(), "never used");
}

TEST(ScriptedPlatform, AnAnswerTheBoxCannotGiveFails) {
  ScriptedPlatform scripted;
  scripted.AnswerMsgBox(MsgResultYes);
  // A box with just an OK button cannot give Yes. The answer counts as used all the same, or the
  // destructor would report it as well.
  EXPECT_NONFATAL_FAILURE(scripted.MsgBox(QStringLiteral("Saved"), MsgOkOnly, {}), "no button");
}

TEST(ScriptedPlatform, AnswersInOrderAndRecordsEveryPrompt) {
  ScriptedPlatform scripted;
  Platform platform = scripted.platform();
  EXPECT_EQ(platform.ProgramFolder, scripted.ProgramFolder());
  EXPECT_TRUE(QFileInfo(platform.ProgramFolder).isDir());

  // The order matters: taken the other way round, Cancel would go to a Yes/No box, which has no
  // such button.
  scripted.AnswerMsgBox(MsgResultYes);
  scripted.AnswerMsgBox(MsgResultCancel);
  scripted.AnswerInputBox(QStringLiteral("Smithton"));
  scripted.AnswerSaveFile(QStringLiteral("/out/list.txt"));
  // The calls go through the platform's services, not the scripted object, which shows that the
  // two are joined.
  EXPECT_EQ(platform.Messages.MsgBox(QStringLiteral("first"), MsgYesNo + MsgQuestion),
            MsgResultYes);
  EXPECT_EQ(platform.Messages.MsgBox(QStringLiteral("second"), MsgOkCancel, QStringLiteral("T")),
            MsgResultCancel);
  EXPECT_EQ(platform.Input.InputBox(QStringLiteral("name?"), {}, QStringLiteral("Smyth")),
            QStringLiteral("Smithton"));
  EXPECT_EQ(
      platform.Files.GetSaveFileName({QStringLiteral("x"), QStringLiteral("/in"),
                                      QStringLiteral("Save"), QStringLiteral("txt"), 0x88004}),
      std::optional<QString>(QStringLiteral("/out/list.txt")));

  const auto& prompts = scripted.Prompts();
  ASSERT_EQ(prompts.size(), 4u);
  EXPECT_EQ(prompts[0].Service, QStringLiteral("MsgBox"));
  EXPECT_EQ(prompts[0].Style, MsgYesNo + MsgQuestion);
  // A title left out is recorded as an empty one.
  EXPECT_EQ(prompts[0].Title, QString());
  EXPECT_EQ(prompts[1].Title, QStringLiteral("T"));
  EXPECT_EQ(prompts[2].Service, QStringLiteral("InputBox"));
  EXPECT_EQ(prompts[2].Text, QStringLiteral("name?"));
  // The default is recorded even though the answer replaced it.
  EXPECT_EQ(prompts[2].DefaultText, QStringLiteral("Smyth"));
  EXPECT_EQ(prompts[3].Service, QStringLiteral("SaveFile"));
  EXPECT_EQ(prompts[3].FileRequest.InitialDir, QStringLiteral("/in"));
  EXPECT_EQ(prompts[3].FileRequest.Flags, 0x88004);
  // The input box's text is not among the messages, which come from MsgBox alone.
  EXPECT_EQ(scripted.MessageTexts(),
            (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

TEST(ScriptedPlatform, KeepsSettingsByApplicationSectionAndKey) {
  ScriptedPlatform scripted;
  const QString app = QStringLiteral("VEVuro"), paths = QStringLiteral("Paths");
  // A setting that was never saved reads as empty and is not a failure.
  EXPECT_EQ(scripted.GetSetting(app, paths, QStringLiteral("InFile")), QString());
  scripted.SaveSetting(app, paths, QStringLiteral("InFile"), QStringLiteral("/in"));
  scripted.SaveSetting(app, paths, QStringLiteral("ProcessFile"), QStringLiteral("/proc"));
  EXPECT_EQ(scripted.GetSetting(app, paths, QStringLiteral("InFile")), QStringLiteral("/in"));
  EXPECT_EQ(scripted.GetSetting(app, paths, QStringLiteral("ProcessFile")),
            QStringLiteral("/proc"));
  // Changing one part of the address at a time, first the application and then the section, must
  // miss the stored value.
  EXPECT_EQ(scripted.GetSetting(QStringLiteral("Other"), paths, QStringLiteral("InFile")),
            QString());
  EXPECT_EQ(scripted.GetSetting(app, QStringLiteral("Other"), QStringLiteral("InFile")), QString());
}

TEST(ScriptedPlatform, CapturesPrintedDocuments) {
  ScriptedPlatform scripted;
  scripted.PrintLine(QStringLiteral("Duplicate Check on File a.txt"));
  // The two arguments make up a single line, so two calls leave two pending lines.
  scripted.PrintLine(QStringLiteral("Check performed on 07 Mar 2003"), QStringLiteral(" at 10:15"));
  // Lines stay pending, and no job is counted, until EndDoc.
  EXPECT_EQ(scripted.PrintJobs(), 0);
  EXPECT_EQ(scripted.PendingPrintLines().size(), 2);
  EXPECT_TRUE(scripted.EndDoc().Printed);
  EXPECT_EQ(scripted.PrintedLines(),
            (QStringList{QStringLiteral("Duplicate Check on File a.txt"),
                         QStringLiteral("Check performed on 07 Mar 2003 at 10:15")}));
  EXPECT_EQ(scripted.PrintJobs(), 1);
  EXPECT_TRUE(scripted.PendingPrintLines().isEmpty());

  // A failed job prints nothing and its lines are gone; the next one works again.
  scripted.FailNextPrint(QStringLiteral("The printer is out of paper."));
  scripted.PrintLine(QStringLiteral("lost"));
  const PrintOutcome failed = scripted.EndDoc();
  EXPECT_FALSE(failed.Printed);
  EXPECT_EQ(failed.Reason, QStringLiteral("The printer is out of paper."));
  scripted.PrintLine(QStringLiteral("kept"));
  EXPECT_TRUE(scripted.EndDoc().Printed);
  // Three documents were ended, but the failed one does not count.
  EXPECT_EQ(scripted.PrintJobs(), 2);
  EXPECT_EQ(scripted.PrintedLines().last(), QStringLiteral("kept"));
  EXPECT_FALSE(scripted.PrintedLines().contains(QStringLiteral("lost")));
}

TEST(ScriptedPlatform, ModalWindowsAreShownToTheHandlerAndClosedAfter) {
  ScriptedPlatform scripted;
  bool shownToHandler = false;
  auto pressed = MakeReportWindow();
  // The handler runs inside RunModal while the window is open, so the captured flag can be read
  // once that call returns.
  scripted.AnswerModal([&](QDialog& dialog) {
    shownToHandler = dialog.isVisible();
    EXPECT_TRUE(ClickButton(dialog, QStringLiteral("cbClose")));
  });
  scripted.RunModal(*pressed);
  EXPECT_TRUE(shownToHandler);
  EXPECT_EQ(pressed->result(), QDialog::Accepted);

  auto ignored = MakeReportWindow();
  // An empty handler still uses up its answer, so there is no failure here; RunModal closes the
  // window that the handler left open.
  scripted.AnswerModal([](QDialog&) {});
  scripted.RunModal(*ignored);
  EXPECT_FALSE(ignored->isVisible());
  EXPECT_EQ(ignored->result(), QDialog::Rejected);

  ASSERT_EQ(scripted.Prompts().size(), 2u);
  EXPECT_EQ(scripted.Prompts()[0].Service, QStringLiteral("Modal"));
  EXPECT_EQ(scripted.Prompts()[0].Text, QStringLiteral("Read File Results"));
  EXPECT_EQ(scripted.Prompts()[0].Buttons, QStringList{QStringLiteral("Close")});
}

TEST(WidgetHelpers, FindButtonOnlyGivesAButtonAUserCouldPress) {
  auto dialog = MakeReportWindow();
  dialog->show();
  // findChild also finds hidden and disabled buttons, so it gives an independent pointer to
  // compare with.
  QPushButton* close = dialog->findChild<QPushButton*>(QStringLiteral("cbClose"));
  EXPECT_EQ(FindButton(*dialog, QStringLiteral("cbClose")), close);
  EXPECT_NONFATAL_FAILURE(FindButton(*dialog, QStringLiteral("cbPrint")), "not visible");
  EXPECT_NONFATAL_FAILURE(FindButton(*dialog, QStringLiteral("cbSave")), "no widget \"cbSave\"");
  close->setEnabled(false);
  // ClickButton must both report the failure and return false; a true result would add a second
  // failure.
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(ClickButton(*dialog, QStringLiteral("cbClose"))),
                          "not enabled");
  // A click that got through would have accepted the dialog and hidden it.
  EXPECT_TRUE(dialog->isVisible());
}

TEST(WidgetHelpers, SaveScreenshotWritesThePng) {
  QTemporaryDir dir;
  auto dialog = MakeReportWindow();
  dialog->resize(200, 120);
  dialog->show();
  // The folder does not exist yet, so SaveScreenshot has to create it.
  const QString folder = QDir(dir.path()).filePath(QStringLiteral("shots"));
  // The variable belongs to the whole process and other tests read it, so its value is kept here
  // and put back below.
  const QByteArray asked = qgetenv("QUORVIN_SCREENSHOTS");
  // Unasked, the window is rendered but no picture is written.
  qunsetenv("QUORVIN_SCREENSHOTS");
  ASSERT_TRUE(SaveScreenshot(*dialog, folder, QStringLiteral("report_window")));
  EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("report_window.png"))));
  qputenv("QUORVIN_SCREENSHOTS", "1");
  ASSERT_TRUE(SaveScreenshot(*dialog, folder, QStringLiteral("report_window")));
  // qgetenv gives an empty array for both an unset and an empty variable. Unsetting it in either
  // case changes nothing for code that just asks whether it is empty.
  if (asked.isEmpty()) {
    qunsetenv("QUORVIN_SCREENSHOTS");
  } else {
    qputenv("QUORVIN_SCREENSHOTS", asked);
  }
  const QImage image(QDir(folder).filePath(QStringLiteral("report_window.png")));
  // Compared with a fresh grab and not with 200 by 120, because a grab has more pixels on a screen
  // with a higher pixel ratio.
  EXPECT_EQ(image.size(), dialog->grab().size());
}

}  // namespace
}  // namespace quorvin::testing
