// The Qt message box, input box and file dialog, shown for real and answered
// from their own event loop.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <optional>

#include "platform/qt_file_dialog.h"
#include "platform/qt_input_box.h"
#include "platform/qt_message_box.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/widget_helpers.h"

namespace quorvin {
namespace {

using testing::ModalScript;
using testing::ScriptedPlatform;

// ---- message box

struct MsgBoxCase {
  const char* name;
  int style;
  // Passed to MsgBox as it stands; where it is empty, the row expects the application's name as
  // the window title.
  QString title;
  QMessageBox::StandardButton click;  // NoButton: press the key instead
  // Read only where click is NoButton; the rows that click a button leave it 0.
  int key;
  int result;
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
  QString shownTitle;
};

// MsgBox blocks in its own event loop, so the handler given to ModalScript does its work while the
// box is open: it copies what is shown into locals, then clicks a button or presses a key. The
// copies and the result are compared once MsgBox has returned.
TEST(QtMessageBox, ShowsTheStyleAndReturnsTheButtonPressed) {
  const auto ok = QMessageBox::Ok, cancel = QMessageBox::Cancel, yes = QMessageBox::Yes,
             no = QMessageBox::No, none = QMessageBox::NoButton;
  const QString app = QStringLiteral("veVuro");
  const QString own = QStringLiteral("Save List");
  // A style is the sum of a button set and an icon: MsgYesNo + MsgCritical must show Yes and No
  // with the Critical icon. Escape has to give the answer that declines, Cancel or No, and OK
  // where that is the only button.
  const MsgBoxCase cases[] = {
      {"OK only, no title", MsgOkOnly, {}, ok, 0, MsgResultOk, QMessageBox::NoIcon, ok, app},
      {"OK only, Escape",
       MsgOkOnly + MsgInformation,
       {},
       none,
       Qt::Key_Escape,
       MsgResultOk,
       QMessageBox::Information,
       ok,
       app},
      {"OK/Cancel, Cancel", MsgOkCancel + MsgQuestion, own, cancel, 0, MsgResultCancel,
       QMessageBox::Question, ok | cancel, own},
      {"OK/Cancel, OK",
       MsgOkCancel + MsgCritical,
       {},
       ok,
       0,
       MsgResultOk,
       QMessageBox::Critical,
       ok | cancel,
       app},
      {"OK/Cancel, Escape",
       MsgOkCancel + MsgExclamation,
       {},
       none,
       Qt::Key_Escape,
       MsgResultCancel,
       QMessageBox::Warning,
       ok | cancel,
       app},
      {"Yes/No, Yes", MsgYesNo + MsgCritical, own, yes, 0, MsgResultYes, QMessageBox::Critical,
       yes | no, own},
      {"Yes/No, No",
       MsgYesNo + MsgQuestion,
       {},
       no,
       0,
       MsgResultNo,
       QMessageBox::Question,
       yes | no,
       app},
      {"Yes/No, Escape",
       MsgYesNo + MsgInformation,
       {},
       none,
       Qt::Key_Escape,
       MsgResultNo,
       QMessageBox::Information,
       yes | no,
       app},
      {"Yes/No, Enter takes the first",
       MsgYesNo + MsgExclamation,
       {},
       none,
       Qt::Key_Return,
       MsgResultYes,
       QMessageBox::Warning,
       yes | no,
       app},
  };
  for (const MsgBoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    // NoIcon is also what the first row expects, so there the icon check alone cannot show that
    // the box was read; buttons and text start empty and can.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString title, text;
    ModalScript script({[&](QWidget& window) {
      auto* box = qobject_cast<QMessageBox*>(&window);
      // Leaves the handler alone, not the test: the macro is a plain return, which is also why the
      // lambda must return void.
      ASSERT_NE(box, nullptr);
      icon = box->icon();
      buttons = box->standardButtons();
      title = box->windowTitle();
      text = box->text();
      if (c.click != QMessageBox::NoButton) {
        QTest::mouseClick(box->button(c.click), Qt::LeftButton);
      } else {
        // Sent to the box and not to one of its buttons, so Enter has to find the default button
        // itself; the last row expects that to be Yes.
        QTest::keyClick(box, static_cast<Qt::Key>(c.key));
      }
      if (box->isVisible()) box->done(-1);  // never hang on a box the press did not close
    }});
    const int result = QtMessageBox().MsgBox(QStringLiteral("Save the changes?"), c.style, c.title);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_EQ(title, c.shownTitle);
    EXPECT_EQ(text, QStringLiteral("Save the changes?"));
  }
}

// Text from a file that happens to look like markup is shown as it stands,
// each line on its own line.
TEST(QtMessageBox, ShowsMarkupAsPlainText) {
  // Holds both a tag and a line break, since rich text would hide the tag and fold the break into
  // a space.
  const QString prompt = QStringLiteral("Delete <b>Smith</b>?\r\nSecond line");
  QString shown;
  int height = 0, lineSpacing = 0;
  ModalScript script({[&](QWidget& window) {
    // The object name Qt itself gives the label that holds a message box's text.
    auto* label = window.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    shown = label->text();
    height = label->sizeHint().height();
    lineSpacing = label->fontMetrics().lineSpacing();
    QTest::keyClick(&window, Qt::Key_Return);
    if (window.isVisible()) static_cast<QDialog&>(window).done(-1);
  }});
  EXPECT_EQ(QtMessageBox().MsgBox(prompt, MsgOkOnly + MsgExclamation, {}), MsgResultOk);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(shown, prompt);
  // text() returns the source string even when a label renders it as rich text, so the comparison
  // above cannot tell the two apart. The height can: two lines need at least twice the line
  // spacing, which one folded line does not reach.
  EXPECT_GE(height, 2 * lineSpacing);
}

// ---- input box

TEST(QtInputBox, ReturnsWhatWasTypedOrNothingOnCancel) {
  struct Case {
    const char* name;
    QString title;
    QString typed;  // replaces the default text
    int key;
    // Empty after Escape, although "Smithton" had been typed by then.
    QString result;
    QString shownTitle;
  };
  const Case cases[] = {
      {"typed and Enter", QStringLiteral("Repair"), QStringLiteral("Smithton"), Qt::Key_Return,
       QStringLiteral("Smithton"), QStringLiteral("Repair")},
      {"default kept", {}, {}, Qt::Key_Return, QStringLiteral("Smyth"), QStringLiteral("veVuro")},
      {"typed then Escape",
       {},
       QStringLiteral("Smithton"),
       Qt::Key_Escape,
       {},
       QStringLiteral("veVuro")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString label, shownDefault, title;
    ModalScript script({[&](QWidget& window) {
      auto* dialog = qobject_cast<QInputDialog*>(&window);
      ASSERT_NE(dialog, nullptr);
      label = dialog->labelText();
      shownDefault = dialog->textValue();
      title = dialog->windowTitle();
      auto* edit = dialog->findChild<QLineEdit*>();
      ASSERT_NE(edit, nullptr);
      // An empty typed leaves the field alone, so "default kept" must return the "Smyth" that was
      // offered.
      if (!c.typed.isEmpty()) {
        // Makes the keys replace the default; with nothing selected and the cursor at the end, the
        // field would hold "SmythSmithton".
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
      }
      QTest::keyClick(edit, static_cast<Qt::Key>(c.key));
      if (dialog->isVisible()) dialog->done(-1);
    }});
    const QString result = QtInputBox().InputBox(QStringLiteral("Type the variation"), c.title,
                                                 QStringLiteral("Smyth"));
    EXPECT_TRUE(script.Done());
    // QString compares null and empty as equal, so the Escape row accepts either.
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(label, QStringLiteral("Type the variation"));
    EXPECT_EQ(shownDefault, QStringLiteral("Smyth"));
    EXPECT_EQ(title, c.shownTitle);
  }
}

// Compares the label's format and not its text, because text() gives back the source string
// whichever format is set.
TEST(QtInputBox, ShowsMarkupAsPlainText) {
  const QString prompt = QStringLiteral("Please enter a replacement for the variation <b>%");
  // Stays empty when no label carries the prompt, so the last check then fails instead of passing
  // on a default format.
  std::optional<Qt::TextFormat> format;
  ModalScript script({[&](QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>())
      if (label->text() == prompt) format = label->textFormat();
    QTest::keyClick(&window, Qt::Key_Escape);
    if (window.isVisible()) static_cast<QDialog&>(window).done(-1);
  }});
  EXPECT_EQ(QtInputBox().InputBox(prompt, {}, {}), QString());
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(format, std::optional<Qt::TextFormat>(Qt::PlainText));
}

// ---- file dialog

struct ShownFileDialog {
  QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
  // The save rows expect this same value; the open rows expect ExistingFile and so show that the
  // mode was really read.
  QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
  bool confirmsOverwrite = false;
  QString defaultSuffix;
  QString directory;
  QString title;
};

// Reads the dialog, then chooses `name` in it (or cancels when empty).
ModalScript::Action Choose(ShownFileDialog& shown, const QString& name) {
  // The action runs after Choose has returned, so name is captured by copy, as the argument may be
  // a temporary. shown is captured by reference and must outlive the script that holds the action.
  return [&shown, name](QWidget& window) {
    auto* dialog = qobject_cast<QFileDialog*>(&window);
    ASSERT_NE(dialog, nullptr);
    shown.acceptMode = dialog->acceptMode();
    shown.fileMode = dialog->fileMode();
    // Qt's option states the opposite, hence the negation.
    shown.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    shown.defaultSuffix = dialog->defaultSuffix();
    shown.directory = dialog->directory().absolutePath();
    shown.title = dialog->windowTitle();
    if (name.isEmpty()) {
      QTest::keyClick(dialog, Qt::Key_Escape);
    } else {
      // Typed over the proposed name, as a user would.
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      // The field exists under this name in the file dialog Qt draws itself. A native dialog has
      // no such child widget, so these tests depend on the Qt one being shown.
      ASSERT_NE(edit, nullptr);
      edit->selectAll();
      QTest::keyClicks(edit, name);
      QTest::keyClick(edit, Qt::Key_Return);
    }
    // done() is protected in QFileDialog and public in QDialog, so the call goes through the base
    // class; being virtual, it still runs the derived version.
    if (dialog->isVisible()) static_cast<QDialog*>(dialog)->done(-1);
  };
}

// A failed open ends this helper only and the calling test goes on. The tests use the file's name
// and permissions, not its contents.
void WriteFile(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Smithton|Smyth\r\n");
}

TEST(QtFileDialog, MapsTheFlagsAndReturnsTheFullPath) {
  QTemporaryDir dir;
  // Taken in the same form in which Choose records the dialog's directory, so the two can be
  // compared as strings.
  const QString folder = QDir(dir.path()).absolutePath();
  WriteFile(QDir(folder).filePath(QStringLiteral("districts.txt")));
  ScriptedPlatform scripted;
  QtFileDialog files(scripted);

  struct Case {
    const char* name;
    bool save;
    int flags;
    QString defaultExt;
    QString typed;
    // Differs from typed where the default extension is added: "Dupe_districts" with "txt" becomes
    // "Dupe_districts.txt", while "report.lst" already has an extension and keeps it.
    QString chosen;  // relative to the folder; empty: cancelled
    QFileDialog::FileMode fileMode;
    bool confirmsOverwrite;
  };
  const Case cases[] = {
      {"open an existing file",
       false,
       0x81000,
       {},
       QStringLiteral("districts.txt"),
       QStringLiteral("districts.txt"),
       QFileDialog::ExistingFile,
       false},
      {"open cancelled", false, 0x81000, {}, {}, {}, QFileDialog::ExistingFile, false},
      {"save adds the extension", true, 0x88004, QStringLiteral("txt"),
       QStringLiteral("Dupe_districts"), QStringLiteral("Dupe_districts.txt"), QFileDialog::AnyFile,
       false},
      {"save keeps a typed extension", true, 0x88004, QStringLiteral("txt"),
       QStringLiteral("report.lst"), QStringLiteral("report.lst"), QFileDialog::AnyFile, false},
      {"save with overwrite prompt", true, 0x8006, QStringLiteral("txt"), QStringLiteral("new.txt"),
       QStringLiteral("new.txt"), QFileDialog::AnyFile, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled by position: proposed name, folder, title, default extension, flags. A swap of two
    // neighbouring strings would still compile.
    FileDialogRequest request{{}, folder, QStringLiteral("Choose"), c.defaultExt, c.flags};
    // Made anew for each row, so that readings from the row before cannot satisfy the checks.
    ShownFileDialog shown;
    ModalScript script({Choose(shown, c.typed)});
    const std::optional<QString> path =
        c.save ? files.GetSaveFileName(request) : files.GetOpenFileName(request);
    EXPECT_TRUE(script.Done());
    if (c.chosen.isEmpty()) {
      EXPECT_EQ(path, std::nullopt);
    } else {
      EXPECT_EQ(path, std::optional<QString>(QDir(folder).filePath(c.chosen)));
    }
    EXPECT_EQ(shown.acceptMode, c.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    EXPECT_EQ(shown.fileMode, c.fileMode);
    if (c.save) {
      // Checked for saving alone; the value in the open rows is never compared.
      EXPECT_EQ(shown.confirmsOverwrite, c.confirmsOverwrite);
    }
    EXPECT_EQ(shown.defaultSuffix, c.defaultExt);
    EXPECT_EQ(shown.directory, folder);
    EXPECT_EQ(shown.title, QStringLiteral("Choose"));
  }
}

// The two calls belong together: the second gives no folder and expects the one in which the first
// chose its file, so their order matters.
TEST(QtFileDialog, OpensWhereAProposedPathOrTheLastChoiceIs) {
  QTemporaryDir dir;
  const QString first = QDir(dir.path()).absoluteFilePath(QStringLiteral("first"));
  const QString second = QDir(dir.path()).absoluteFilePath(QStringLiteral("second"));
  // Both folders must exist on disk before a dialog can open in them.
  ASSERT_TRUE(QDir().mkpath(first));
  ASSERT_TRUE(QDir().mkpath(second));
  ScriptedPlatform scripted;
  QtFileDialog files(scripted);

  // A full path as the proposed name opens its folder.
  ShownFileDialog shown;
  {
    // The block ends this script before the next one is made.
    ModalScript script({Choose(shown, QStringLiteral("out.txt"))});
    const auto path = files.GetSaveFileName(
        {QDir(second).filePath(QStringLiteral("Dupe_x.txt")), first, {}, {}, 0x88004});
    EXPECT_TRUE(script.Done());
    // The request names the folder `first` as well, but the folder within the proposed path wins:
    // the bare "out.txt" lands in `second`.
    EXPECT_EQ(path, std::optional<QString>(QDir(second).filePath(QStringLiteral("out.txt"))));
  }
  EXPECT_EQ(shown.directory, second);
  // No folder given: where the last choice was.
  {
    // Cancels, but Choose reads the directory before it presses Escape, so shown is still filled
    // in.
    ModalScript script({Choose(shown, {})});
    EXPECT_EQ(files.GetOpenFileName({{}, {}, {}, {}, 0x81000}), std::nullopt);
    EXPECT_TRUE(script.Done());
  }
  // shown already held this folder from the first call, so the Done() check above is what ties the
  // value to the second dialog.
  EXPECT_EQ(shown.directory, second);
}

TEST(QtFileDialog, RefusesAReadOnlyFileWhereTheFlagsSaySo) {
  QTemporaryDir dir;
  const QString folder = QDir(dir.path()).absolutePath();
  const QString locked = QDir(folder).filePath(QStringLiteral("locked.txt"));
  WriteFile(locked);
  // Leaves no write permission. It has to follow WriteFile, which opens the file for writing.
  ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  ScriptedPlatform scripted;
  QtFileDialog files(scripted);

  // Refused with a message, then shown again, where the user cancels.
  scripted.AnswerMsgBox(MsgResultOk);
  ShownFileDialog shown;
  // One action for each time the dialog is shown, in that order: the first picks the locked file,
  // the second cancels. Both fill the same shown, which this test does not compare.
  ModalScript script({Choose(shown, QStringLiteral("locked.txt")), Choose(shown, {})});
  EXPECT_EQ(files.GetSaveFileName({{}, folder, QStringLiteral("Save List"), {}, 0x88004}),
            std::nullopt);
  EXPECT_TRUE(script.Done());
  // Exactly one message, for the one refusal; cancelling adds none. The expected text comes from
  // ReadOnlyMessage itself, so its wording is not checked here.
  EXPECT_EQ(scripted.MessageTexts(), QStringList{QtFileDialog::ReadOnlyMessage(locked)});

  // Without the flag the same file is taken.
  ModalScript taken({Choose(shown, QStringLiteral("locked.txt"))});
  // 0x80004 is the earlier 0x88004 less 0x8000. No message answer is queued for this call, as the
  // path should come back at once.
  EXPECT_EQ(files.GetSaveFileName({{}, folder, {}, {}, 0x80004}), std::optional<QString>(locked));
}

}  // namespace
}  // namespace quorvin
