/*
 * Drives the report window through a scripted platform and checks what comes out: printed lines,
 * saved bytes, recorded prompts and the dialog's result. A fixture gives each test a new window
 * that is already filled with two lines and shown. Tests queue their answers before they press a
 * button, because a prompt without an answer fails the test, and read the recorded prompts
 * afterwards. Printing and saving are held to the same five lines by one helper, which takes the
 * time read before and after the click.
 */
#include "ui/dialogs/report_window.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTime>
#include <QtTest/QTest>

#include "core/colours.h"
#include "core/complete_check.h"
#include "platform/text_codec.h"
#include "platform/units.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/widget_helpers.h"

namespace quorvin {
namespace {

using testing::ClickButton;
using testing::FindButton;
using testing::ScriptedPlatform;

// \xE2 is one byte of the code page, not UTF-8. The second line thus shows whether text is
// converted on its way to the list and back on its way to the file.
const std::vector<std::string> kItems = {
    "Ashby and Barton both use the variation Smithton",
    "Ch\xE2teau contains a duplicate variation - Ch\xE2teau",
};

// Uses FormatReportDate itself, so these tests check that the date is in the heading but do not
// pin down its format.
QString Today() {
  const QDate today = QDate::currentDate();
  return ToQString(FormatReportDate(today.year(), today.month(), today.day()));
}
QString Now() { return QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat); }

// Members are built in the order they are declared: the platform comes from the scripted one and
// the window from the platform, so the order must stay. The file path has a folder and a space on
// purpose: headings show it whole, while the save dialog proposes just its last part.
class ReportWindowTest : public ::testing::Test {
 protected:
  // The window must be visible, since ClickButton refuses a button that a user could not see.
  void SetUp() override {
    window.AddLines(kItems);
    window.show();
  }

  // The second heading line names the time of the click: it may be read on
  // either side of a minute's turn.
  void ExpectHeadings(const QStringList& lines, const QString& fileName, const QString& before,
                      const QString& after) {
    // Guards the indexing below. A failure here leaves this helper but not the test that called
    // it.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Duplicate Check on File ") + fileName);
    const QString prefix = QStringLiteral("Check performed on ") + Today() + QStringLiteral(" at ");
    EXPECT_TRUE(lines[1] == prefix + before || lines[1] == prefix + after)
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines[3], ToQString(kItems[0]));
    EXPECT_EQ(lines[4], ToQString(kItems[1]));
  }

  ScriptedPlatform scripted;
  Platform platform = scripted.platform();
  QTemporaryDir folder;
  VarCheck window{platform, QStringLiteral("/data/districts/district file.txt")};
};

TEST_F(ReportWindowTest, HasItsControls) {
  EXPECT_EQ(window.objectName(), QStringLiteral("VarCheck"));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Duplicate Check"));
  EXPECT_EQ(window.size(), QSize(TwipsToPixels(6120), TwipsToPixels(6285)));
  EXPECT_EQ(window.palette().color(QPalette::Window), ToQColor(ColourGrey));
  auto* list = window.findChild<QListWidget*>(QStringLiteral("List1"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->geometry(), QRect(TwipsToPixels(120), TwipsToPixels(135), TwipsToPixels(5880),
                                    TwipsToPixels(5130)));
  EXPECT_EQ(list->palette().color(QPalette::Base), ToQColor(ColourLightGrey));
  ASSERT_EQ(list->count(), 2);
  // The single byte E2 must have become the character U+00E2.
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("Ch\u00e2teau contains a duplicate variation - "
                                                  "Ch\u00e2teau"));
  const struct {
    const char* Name;
    const char* Caption;
    int Left;
  } buttons[] = {
      {"cbSave", "Save List", 135}, {"cbPrint", "Print", 2370}, {"cbClose", "Close", 4650}};
  for (const auto& b : buttons) {
    QPushButton* button = FindButton(window, QLatin1String(b.Name));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QLatin1String(b.Caption));
    // The three buttons share their top edge and size; just the left edge differs.
    EXPECT_EQ(button->geometry(), QRect(TwipsToPixels(b.Left), TwipsToPixels(5625),
                                        TwipsToPixels(1365), TwipsToPixels(435)));
    EXPECT_EQ(button->palette().color(QPalette::Button), ToQColor(ColourLightGrey));
  }
  // Being the default button is what lets Enter press Close.
  EXPECT_TRUE(window.cbClose()->isDefault());
}

TEST_F(ReportWindowTest, PrintsTheHeadingsAndTheList) {
  const QString before = Now();
  ASSERT_TRUE(ClickButton(window, QStringLiteral("cbPrint")));
  const QString after = Now();
  // One job with nothing pending means that the lines were sent as a single document and that it
  // was ended.
  EXPECT_EQ(scripted.PrintJobs(), 1);
  EXPECT_TRUE(scripted.PendingPrintLines().isEmpty());
  ExpectHeadings(scripted.PrintedLines(), QStringLiteral("/data/districts/district file.txt"),
                 before, after);
}

TEST_F(ReportWindowTest, AFileNameSetNamesTheReport) {
  // Set after construction, so the name given to the constructor must no longer appear.
  window.SetFileName(QStringLiteral("/elsewhere/changes.htm"));
  const QString before = Now();
  ASSERT_TRUE(ClickButton(window, QStringLiteral("cbPrint")));
  ExpectHeadings(scripted.PrintedLines(), QStringLiteral("/elsewhere/changes.htm"), before, Now());
}

TEST_F(ReportWindowTest, AFailedPrintSaysWhyAndChangesNothing) {
  scripted.FailNextPrint(QStringLiteral("No printer is installed."));
  // The failure is reported in a message box, which needs an answer of its own or the scripted
  // platform would fail the test.
  scripted.AnswerMsgBox(MsgResultOk);
  ASSERT_TRUE(ClickButton(window, QStringLiteral("cbPrint")));
  EXPECT_TRUE(scripted.PrintedLines().isEmpty());
  ASSERT_EQ(scripted.Prompts().size(), 1u);
  EXPECT_EQ(scripted.Prompts()[0].Text, QStringLiteral("No printer is installed."));
  EXPECT_EQ(scripted.Prompts()[0].Style, MsgExclamation);
  EXPECT_EQ(window.List1()->count(), 2);
  EXPECT_TRUE(window.isVisible());
}

TEST_F(ReportWindowTest, OffersTheHomeFolderWhenRunFromAnInstall) {
  // A bin folder with share/quorvin beside it under one prefix is what counts as an install here.
  // Without that layout the program folder is offered, as the next test expects.
  const QString bin = folder.filePath(QStringLiteral("prefix/bin"));
  ASSERT_TRUE(QDir().mkpath(bin) &&
              QDir().mkpath(folder.filePath(QStringLiteral("prefix/share/quorvin"))));
  // Changed after the window was built, so this works only if the window looks at this same
  // platform when the button is pressed.
  platform.ProgramFolder = bin;
  scripted.AnswerSaveFile(std::nullopt);
  ASSERT_TRUE(ClickButton(window, QStringLiteral("cbSave")));
  ASSERT_EQ(scripted.Prompts().size(), 1u);
  EXPECT_EQ(scripted.Prompts()[0].FileRequest.InitialDir, QDir::homePath());
}

TEST_F(ReportWindowTest, SavesTheReportInTheCodePageWithCrLf) {
  const QString path = folder.filePath(QStringLiteral("report.txt"));
  scripted.AnswerSaveFile(path);
  const QString before = Now();
  ASSERT_TRUE(ClickButton(window, QStringLiteral("cbSave")));
  const QString after = Now();

  ASSERT_EQ(scripted.Prompts().size(), 1u);
  const FileDialogRequest& request = scripted.Prompts()[0].FileRequest;
  EXPECT_EQ(scripted.Prompts()[0].Service, QStringLiteral("SaveFile"));
  // The proposed name is Dupe_ and the last part of the path, so /data/districts/ is dropped.
  EXPECT_EQ(request.FileName, QStringLiteral("Dupe_district file.txt"));
  EXPECT_EQ(request.InitialDir, scripted.ProgramFolder());
  EXPECT_EQ(request.DefaultExt, QStringLiteral("txt"));
  EXPECT_EQ(request.Flags, 0x88004);

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Opened without text mode, so the line ends arrive exactly as they were written.
  const QByteArray bytes = file.readAll();
  const std::string text(bytes.constData(), static_cast<size_t>(bytes.size()));
  // The first CR LF ends the second heading line and the next one is the blank third line.
  EXPECT_NE(text.find("\r\n\r\nAshby and Barton both use the variation Smithton\r\n"
                      "Ch\xE2teau contains a duplicate variation - Ch\xE2teau\r\n"),
            std::string::npos);
  ASSERT_TRUE(text.ends_with("Ch\xE2teau\r\n"));
  // The final CR LF makes split give an empty sixth piece, which must go before the helper counts
  // five lines.
  QStringList lines = ToQString(text).split(QStringLiteral("\r\n"));
  lines.removeLast();  // after the last line end
  ExpectHeadings(lines, QStringLiteral("/data/districts/district file.txt"), before, after);
}

TEST_F(ReportWindowTest, ANameWithoutFolderIsProposedWhole) {
  VarCheck plain(platform, QStringLiteral("district.txt"));
  scripted.AnswerSaveFile(std::nullopt);
  // A second window, not the fixture's, so it has to be shown before its button can be pressed.
  plain.show();
  ASSERT_TRUE(ClickButton(plain, QStringLiteral("cbSave")));
  ASSERT_EQ(scripted.Prompts().size(), 1u);
  EXPECT_EQ(scripted.Prompts()[0].FileRequest.FileName, QStringLiteral("Dupe_district.txt"));
}

TEST_F(ReportWindowTest, CancelledSaveWritesNothing) {
  scripted.AnswerSaveFile(std::nullopt);
  ASSERT_TRUE(ClickButton(window, QStringLiteral("cbSave")));
  // There is no chosen path to look for, so the whole temporary folder must still be empty.
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
  EXPECT_EQ(scripted.MessageTexts(), QStringList());
}

TEST_F(ReportWindowTest, AFailedSaveSaysWhere) {
  // The folder named missing is never created, so the file cannot be opened for writing.
  const QString path = folder.filePath(QStringLiteral("missing/report.txt"));
  scripted.AnswerSaveFile(path);
  scripted.AnswerMsgBox(MsgResultOk);
  ASSERT_TRUE(ClickButton(window, QStringLiteral("cbSave")));
  EXPECT_FALSE(QFile::exists(path));
  const QStringList messages = scripted.MessageTexts();
  ASSERT_EQ(messages.size(), 1);
  const QString start =
      QStringLiteral("The report could not be saved to ") + path + QStringLiteral("\r\n");
  EXPECT_TRUE(messages[0].startsWith(start)) << messages[0].toStdString();
  // Some reason must follow the path, but its wording is left open.
  EXPECT_GT(messages[0].size(), start.size());
  EXPECT_EQ(scripted.Prompts().back().Style, MsgExclamation);
}

TEST_F(ReportWindowTest, EnterAndEscapeClose) {
  window.hide();
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    VarCheck report(platform, QStringLiteral("district.txt"));
    report.setWindowTitle(QStringLiteral("Read File Results"));
    scripted.AnswerModal([key](QDialog& dialog) {
      // The key goes where a user's would, to the widget with the focus, or to the dialog itself
      // when none has it.
      QWidget* target = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
      QTest::keyClick(target, key);
      QTRY_VERIFY(!dialog.isVisible());
      // Closed by Close, not by the window's own rejection.
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    report.ShowModal();
    // The platform records a modal window under its title, which shows that ShowModal went through
    // it.
    EXPECT_EQ(scripted.Prompts().back().Text, QStringLiteral("Read File Results"));
  }
}

}  // namespace
}  // namespace quorvin
