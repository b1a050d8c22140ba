// A line of megabytes from a hostile file, shown in each kind of box: cut to
// a sensible length, so the box comes up at once and fits the screen.

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QtTest/QTest>

#include "platform/display_text.h"
#include "platform/message_box.h"
#include "platform/qt_input_box.h"
#include "platform/qt_message_box.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/widget_helpers.h"
#include "ui/dialogs/custom_message_box.h"

namespace quorvin {
namespace {

using testing::ClickButton;
using testing::FindWidget;
using testing::ModalScript;
using testing::ScriptedPlatform;

// Tries LimitLineLengths alone with a limit of 3, then sends one two-line message through three
// kinds of box and compares the label's text with a shared expectation. HugeMessage builds the
// input and ExpectedShown the result, so the box tests differ in how they reach and close the
// window. The first two boxes are driven by a ModalScript set up before the blocking call, the
// custom one by an answer queued on the scripted platform.
const QString kEllipsis = QString(QChar(0x2026));

TEST(LimitLineLengthsTest, CutsEachLongLineAndKeepsTheLineEnds) {
  const QString x4 = QStringLiteral("xxxx");
  struct Case {
    const char* name;
    QString text;
    QString shown;
  };
  // The limit counts neither the ellipsis nor the line end: with 3, "xxxx" becomes "xxx" plus the
  // ellipsis, four characters in all.
  const std::vector<Case> cases = {
      {"empty", QString(), QString()},
      {"short lines untouched", QStringLiteral("abc\r\nab\ncd\r"),
       QStringLiteral("abc\r\nab\ncd\r")},
      {"exactly the limit", QStringLiteral("abc"), QStringLiteral("abc")},
      {"one past", x4, QStringLiteral("xxx") + kEllipsis},
      {"each line on its own", QStringLiteral("Line 1\r\n") + x4 + QStringLiteral("\r\n") + x4,
       QStringLiteral("Lin") + kEllipsis + QStringLiteral("\r\nxxx") + kEllipsis +
           QStringLiteral("\r\nxxx") + kEllipsis},
      {"empty lines kept", QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n\r\n")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LimitLineLengths(c.text, 3), c.shown) << c.name;
  }
}

// As the reader's message about an incomplete line of 2 MB would read.
QString HugeMessage() {
  return QStringLiteral("Line 1 is incomplete\r\n") + QString(2'000'000, QLatin1Char('x'));
}

// The first line has only 20 characters and is expected whole, which shows that the limit applies
// per line and not to the whole message.
QString ExpectedShown() {
  return QStringLiteral("Line 1 is incomplete\r\n") +
         QString(MaxShownLineLength, QLatin1Char('x')) + kEllipsis;
}

TEST(LongLinesTest, TheSystemMessageBoxShowsTheLineCut) {
  QString shown;
  ModalScript script({[&](QWidget& window) {
    // This is the object name that QMessageBox itself gives its text label.
    auto* label = window.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    shown = label->text();
    QTest::keyClick(&window, Qt::Key_Return);
    // If Return did not close the box, this ends its modal loop, so the test can fail on the
    // result instead of waiting forever.
    if (window.isVisible()) static_cast<QDialog&>(window).done(-1);
  }});
  EXPECT_EQ(QtMessageBox().MsgBox(HugeMessage(), MsgOkOnly + MsgExclamation, {}), MsgResultOk);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(shown, ExpectedShown());
}

TEST(LongLinesTest, TheInputBoxShowsTheLineCut) {
  QString shown;
  ModalScript script({[&](QWidget& window) {
    // The label is found by having text, not by name; with several such labels the last one would
    // win.
    for (QLabel* label : window.findChildren<QLabel*>()) {
      if (!label->text().isEmpty()) shown = label->text();
    }
    static_cast<QDialog&>(window).reject();
  }});
  EXPECT_EQ(QtInputBox().InputBox(HugeMessage(), {}, {}), QString());
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(shown, ExpectedShown());
}

TEST(LongLinesTest, TheCustomMessageBoxShowsTheLineCutAndFitsTheScreen) {
  ScriptedPlatform scripted;
  Platform platform = scripted.platform();
  const QStringList captions = {QStringLiteral("Remove"), QStringLiteral("Quit")};
  scripted.AnswerModal([&](QDialog& dialog) {
    QLabel* label = FindWidget<QLabel>(dialog, QStringLiteral("lblCaption"));
    ASSERT_NE(label, nullptr);
    QString expected = ExpectedShown();
    // The custom box's label is expected to hold bare line feeds, so the shared expectation is
    // converted first.
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(label->text(), expected);
    EXPECT_LT(dialog.width(), 4000);
    // Button 0 carries the first caption, hence the result "Remove" below.
    ClickButton(dialog, QStringLiteral("cmdButton0"));
  });
  EXPECT_EQ(MyMsgBox(platform, HugeMessage(), 32514, QStringLiteral("Null Variation"), captions),
            QStringLiteral("Remove"));
}

}  // namespace
}  // namespace quorvin
