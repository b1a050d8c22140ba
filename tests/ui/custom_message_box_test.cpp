/*
 * Checks a message box with custom captions at two levels. A table of ready-made text measures
 * goes through ComputeMessageBoxLayout alone, so its numbers don't depend on a font. The other
 * tests call MyMsgBox, and those that expect a window first hand ScriptedPlatform a lambda that
 * inspects the dialog and clicks a button. The caption MyMsgBox returns, and what the scripted
 * platform recorded, are then compared with the expected values.
 */
#include "ui/dialogs/custom_message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>
#include <optional>

#include "tests/support/scripted_platform.h"
#include "tests/support/widget_helpers.h"

namespace quorvin {
namespace {

using testing::ClickButton;
using testing::FindButton;
using testing::FindWidget;
using testing::ScriptedPlatform;

// ---------------------------------------------------------------------------
// The layout arithmetic, without a window.

struct LayoutCase {
  // Doubles as the googletest name suffix, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* Name;
  QStringList Captions;
  // One width per caption, in the same order, before padding: a widest caption of 300 gives
  // buttons of 310. Computes also takes the expected button count from this length.
  std::vector<double> CaptionWidths;
  double PromptWidth;
  // An icon moves the label's left edge from 10 to 52. In a window of 500 the widest unwrapped
  // prompt is then 500 - 62 = 438 instead of 500 - 20 = 480.
  bool HasIcon;
  // An unwrapped label is 5 taller than this: 16 gives 21, 32 gives 37.
  double PromptHeight = 16;  // one line
  // Expectations; unset ones are not checked.
  std::optional<int> B = {};
  // 25, plus 17 for each time the button width is halved. A widest caption of 490 gives 500, then
  // 250, then 125, so the height is 25 + 34 = 59.
  std::optional<int> Button0Height = {};
  // Each button counts with 20 added to its width: three of 130 need 3 x 150 = 450. The window
  // widens to this when the prompt needs less.
  std::optional<int> RowWidth = {};
  std::optional<int> LabelLeft = {};
  // 16 beside an icon while the prompt stays on unwrapped lines, otherwise 8. A wrapped prompt
  // goes back to 8 even with an icon.
  std::optional<int> LabelTop = {};
  // Without an icon this is the window width less 20, as in 660 - 20 = 640. With an icon and a
  // prompt of 100 in a row of 285 it is 100 + 62 = 162, not the 223 left beside the icon.
  std::optional<int> LabelWidth = {};
  // A wrapped label is estimated from the width of the prompt: 18 x 439 / 450 + 10 = 27.56, which
  // rounds to 28.
  std::optional<int> LabelHeight = {};
  std::optional<int> WindowWidth = {};
  // Label height plus button height plus 30, where an icon makes the label count as at least 32.
  // So 21 + 25 + 30 = 76 without an icon and 32 + 25 + 30 = 87 with one.
  std::optional<int> ClientHeight = {};
  // 10 below the label, but no higher than 52 when there is an icon. A two-line label gives 16 +
  // 37 + 10 = 63; a one-line label gives 47 and is held at 52.
  std::optional<int> ButtonTop = {};
  // A single button is centred: 362 / 2 - 37.5 = 143.5, which goes to the even 144. Several stand
  // at multiples of a step that leaves 10 after the last one, with the first moved from 0 to 8.
  // Three of 130 in 450 have a step of (450 - 10 - 130) / 2 = 155, giving 8, 155 and 310.
  std::optional<std::vector<int>> ButtonLefts = {};
  // Index of the button captioned Cancel in any case, or -1. Button 0 doesn't qualify, so of
  // "Cancel", "CANCEL", "ok" the second is chosen.
  std::optional<int> CancelButton = {};
  // Same rule for Ok and Yes: a lone "Ok" is button 0 and leaves this at -1.
  std::optional<int> DefaultButton = {};
  std::optional<bool> LongPrompt = {};
};
// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LayoutCase. Without it a failing parameter is printed as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.Name; }

// Filler captions such as B0 and B1, for rows where only the number of buttons and their widths
// matter.
QStringList Names(int count) {
  QStringList names;
  for (int i = 0; i < count; ++i) names << QStringLiteral("B%1").arg(i);
  return names;
}

// Designated initialisers must keep the declaration order of LayoutCase. Neighbouring rows sit on
// both sides of a limit, such as prompts of 480 and 481, so a limit moved by one fails. In
// NarrowingHalvesToEven, 295 + 10 = 305 halves to 152.5 and must become 152, which ordinary
// rounding up would miss.
const LayoutCase kLayoutCases[] = {
    {.Name = "OneWideCaptionIsNeverNarrowed",
     .Captions = {QStringLiteral("A very wide caption")},
     .CaptionWidths = {600},
     .PromptWidth = 100,
     .HasIcon = false,
     .B = 610,
     .Button0Height = 25,
     .RowWidth = 630,
     .LabelWidth = 610,
     .WindowWidth = 630,
     .ButtonLefts = std::vector<int>{10}},
    {.Name = "OneCaptionCentredHalfToEven",
     .Captions = {QStringLiteral("Ok")},
     .CaptionWidths = {30},
     .PromptWidth = 300,
     .HasIcon = false,
     .B = 75,
     .LabelLeft = 10,
     .LabelTop = 8,
     .LabelWidth = 300,
     .LabelHeight = 21,
     .WindowWidth = 320,
     // 160 - 37.5 = 122.5 goes to the even 122.
     .ButtonLefts = std::vector<int>{122},
     .DefaultButton = -1},
    {.Name = "TwoCaptionsWidest300",
     .Captions = Names(2),
     .CaptionWidths = {300, 120},
     .PromptWidth = 100,
     .HasIcon = false,
     .B = 310,
     .Button0Height = 25,
     .RowWidth = 660,
     .LabelWidth = 640,
     .WindowWidth = 660,
     .ButtonLefts = std::vector<int>{8, 340}},
    {.Name = "ThreeCaptionsWidest250AreNarrowedOnce",
     .Captions = Names(3),
     .CaptionWidths = {100, 249.6, 80},
     .PromptWidth = 100,
     .HasIcon = false,
     .B = 130,
     .Button0Height = 42,
     .RowWidth = 450,
     .WindowWidth = 450,
     .ClientHeight = 93,
     .ButtonTop = 39,
     .ButtonLefts = std::vector<int>{8, 155, 310}},
    {.Name = "NarrowingHalvesToEven",
     .Captions = Names(3),
     .CaptionWidths = {295, 10, 10},
     .PromptWidth = 100,
     .HasIcon = false,
     .B = 152,
     .Button0Height = 42,
     .RowWidth = 516},
    {.Name = "NarrowedTwiceGrowsTwice",
     .Captions = Names(3),
     .CaptionWidths = {490, 10, 10},
     .PromptWidth = 100,
     .HasIcon = false,
     .B = 125,
     .Button0Height = 59,
     .RowWidth = 435},
    {.Name = "SixNarrowCaptionsGetTheFloor",
     .Captions = Names(6),
     .CaptionWidths = {40, 50, 60, 64, 30, 20},
     .PromptWidth = 100,
     .HasIcon = false,
     .B = 75,
     .Button0Height = 25,
     .RowWidth = 570,
     .WindowWidth = 570,
     .ButtonLefts = std::vector<int>{8, 97, 194, 291, 388, 485}},
    {.Name = "Prompt480WithoutIconKeepsOneLine",
     .Captions = {QStringLiteral("Ok")},
     .CaptionWidths = {20},
     .PromptWidth = 480,
     .HasIcon = false,
     .LabelLeft = 10,
     .LabelTop = 8,
     .LabelWidth = 480,
     .LabelHeight = 21,
     .WindowWidth = 500,
     .ClientHeight = 76,
     .ButtonTop = 39,
     .LongPrompt = false},
    {.Name = "Prompt481WithoutIconWraps",
     .Captions = {QStringLiteral("Ok")},
     .CaptionWidths = {20},
     .PromptWidth = 481,
     .HasIcon = false,
     .LabelLeft = 10,
     .LabelTop = 8,
     .LabelWidth = 480,
     .LabelHeight = 29,  // 18 x 481 / 450 + 10
     .WindowWidth = 500,
     .ClientHeight = 84,
     .ButtonTop = 47,
     .LongPrompt = true},
    {.Name = "Prompt438WithIconKeepsOneLine",
     .Captions = {QStringLiteral("Ok")},
     .CaptionWidths = {20},
     .PromptWidth = 438,
     .HasIcon = true,
     .LabelLeft = 52,
     .LabelTop = 16,
     .LabelWidth = 438,
     .LabelHeight = 21,
     .WindowWidth = 500,
     .ClientHeight = 87,
     .ButtonTop = 52,
     .LongPrompt = false},
    {.Name = "Prompt439WithIconWrapsAtDesignTop",
     .Captions = {QStringLiteral("Ok")},
     .CaptionWidths = {20},
     .PromptWidth = 439,
     .HasIcon = true,
     .LabelLeft = 52,
     .LabelTop = 8,
     .LabelWidth = 438,
     .LabelHeight = 28,
     .WindowWidth = 500,
     .ClientHeight = 87,
     .ButtonTop = 52,
     .LongPrompt = true},
    {.Name = "IconPromptNarrowerThanRow",
     .Captions = Names(3),
     .CaptionWidths = {60, 60, 60},
     .PromptWidth = 100,
     .HasIcon = true,
     .RowWidth = 285,
     .LabelLeft = 52,
     .LabelTop = 16,
     .LabelWidth = 162,
     .WindowWidth = 285,
     .ClientHeight = 87,
     .ButtonTop = 52},
    {.Name = "IconPromptWiderThanRow",
     .Captions = {QStringLiteral("Ok")},
     .CaptionWidths = {20},
     .PromptWidth = 300,
     .HasIcon = true,
     .LabelWidth = 300,
     .WindowWidth = 362,
     .ButtonLefts = std::vector<int>{144}},
    {.Name = "IconTwoLinePromptPushesButtonsDown",
     .Captions = {QStringLiteral("Ok")},
     .CaptionWidths = {20},
     .PromptWidth = 200,
     .HasIcon = true,
     .PromptHeight = 32,
     .LabelTop = 16,
     .LabelHeight = 37,
     .ClientHeight = 92,
     .ButtonTop = 63},
    {.Name = "YesNoCancelCancelsWithTheThird",
     .Captions = {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")},
     .CaptionWidths = {30, 30, 30},
     .PromptWidth = 100,
     .HasIcon = false,
     .CancelButton = 2,
     .DefaultButton = -1},
    {.Name = "NoYesDefaultsToTheSecond",
     .Captions = {QStringLiteral("No"), QStringLiteral("Yes")},
     .CaptionWidths = {30, 30},
     .PromptWidth = 100,
     .HasIcon = false,
     .CancelButton = -1,
     .DefaultButton = 1},
    {.Name = "RolesIgnoreCaseButNeverButtonZero",
     .Captions = {QStringLiteral("Cancel"), QStringLiteral("CANCEL"), QStringLiteral("ok")},
     .CaptionWidths = {30, 30, 30},
     .PromptWidth = 100,
     .HasIcon = false,
     .CancelButton = 1,
     .DefaultButton = 2},
    {.Name = "LowerCaseCancel",
     .Captions = {QStringLiteral("OK"), QStringLiteral("cancel")},
     .CaptionWidths = {30, 30},
     .PromptWidth = 100,
     .HasIcon = false,
     .CancelButton = 1,
     .DefaultButton = -1},
};

class MessageBoxLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MessageBoxLayoutTest, Computes) {
  const LayoutCase& c = GetParam();
  MessageBoxMeasures measures;
  measures.Captions = c.Captions;
  measures.CaptionWidths = c.CaptionWidths;
  // The same for all rows, so differing button heights come from the halvings and not from the
  // caption text.
  measures.FirstCaptionHeight = 16;
  measures.PromptWidth = c.PromptWidth;
  measures.PromptHeight = c.PromptHeight;
  measures.HasIcon = c.HasIcon;
  const MessageBoxLayout layout = ComputeMessageBoxLayout(measures);
// Works only while a field has the same name in LayoutCase and MessageBoxLayout. EXPECT rather
// than ASSERT lets one run report each field that is off.
#define QV_CHECK(field)                          \
  if (c.field) {                                 \
    EXPECT_EQ(layout.field, *c.field) << #field; \
  }
  QV_CHECK(B);
  QV_CHECK(Button0Height);
  QV_CHECK(RowWidth);
  QV_CHECK(LabelLeft);
  QV_CHECK(LabelTop);
  QV_CHECK(LabelWidth);
  QV_CHECK(LabelHeight);
  QV_CHECK(WindowWidth);
  QV_CHECK(ClientHeight);
  QV_CHECK(ButtonTop);
  QV_CHECK(ButtonLefts);
  QV_CHECK(CancelButton);
  QV_CHECK(DefaultButton);
  QV_CHECK(LongPrompt);
#undef QV_CHECK
  // Runs for rows without ButtonLefts too, so a lost or extra button shows up there as well.
  EXPECT_EQ(layout.ButtonLefts.size(), c.CaptionWidths.size());
}

INSTANTIATE_TEST_SUITE_P(Table, MessageBoxLayoutTest, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// The real window.

class CustomMessageBoxWindowTest : public ::testing::Test {
 protected:
  ScriptedPlatform scripted;
  // Built from scripted, and members are initialised in declaration order, so scripted has to stay
  // above it.
  Platform platform = scripted.platform();
};

// Tries the counts just outside the range, 0 and 7. The empty record shows that no window was
// opened; the return value alone couldn't tell, and QString() also compares equal to an empty
// caption.
TEST_F(CustomMessageBoxWindowTest, CaptionCountsOutsideOneToSixShowNothing) {
  EXPECT_EQ(MyMsgBox(platform, QStringLiteral("Hello"), 0, QString(), {}), QString());
  QStringList seven;
  for (int i = 0; i < 7; ++i) seven << QStringLiteral("C%1").arg(i);
  EXPECT_EQ(MyMsgBox(platform, QStringLiteral("Hello"), 0, QString(), seven), QString());
  EXPECT_TRUE(scripted.Prompts().empty());
}

TEST_F(CustomMessageBoxWindowTest, AppliesTheLayoutAndDrawsTheIcon) {
  const QString prompt = QStringLiteral("First line of the prompt\r\nSecond line");
  const QStringList captions = {QStringLiteral("Remove"), QStringLiteral("Type"),
                                QStringLiteral("Quit")};
  // Registered before MyMsgBox opens the window. The captured locals outlive the call, and a
  // failing ASSERT in here leaves only the lambda, not the test.
  scripted.AnswerModal([&](QDialog& dialog) {
    auto* box = qobject_cast<frmCustomMessageBox*>(&dialog);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), QStringLiteral("frmCustomMessageBox"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Null Variation"));
    EXPECT_FALSE(box->windowFlags() & Qt::WindowCloseButtonHint);
    // Measures with the window's own fonts, so the expected geometry follows the machine. This
    // proves that the layout is applied; the table above covers its arithmetic.
    const MessageBoxLayout layout = ComputeMessageBoxLayout(box->Measure(prompt, 32514, captions));
    EXPECT_EQ(box->size(), QSize(layout.WindowWidth, layout.ClientHeight));
    QLabel* label = FindWidget<QLabel>(*box, QStringLiteral("lblCaption"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("First line of the prompt\nSecond line"));
    EXPECT_EQ(label->wordWrap(), layout.LongPrompt);
    EXPECT_EQ(label->geometry(),
              QRect(layout.LabelLeft, layout.LabelTop, layout.LabelWidth, layout.LabelHeight));
    for (int i = 0; i < captions.size(); ++i) {
      QPushButton* button = FindButton(*box, QStringLiteral("cmdButton%1").arg(i));
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->text(), captions[i]);
      EXPECT_EQ(button->geometry(), QRect(layout.ButtonLefts[static_cast<size_t>(i)],
                                          layout.ButtonTop, layout.B, layout.Button0Height));
    }
    // findChild also finds hidden widgets, so unused buttons must not exist at all.
    EXPECT_EQ(box->findChild<QPushButton*>(QStringLiteral("cmdButton3")), nullptr);

    // The icon stands at (10, 10), 32 pixels square; the margin beside it is bare.
    const QImage image = box->grab().toImage();
    // Sampled in the margin outside the icon. The pixel coordinates here assume a device pixel
    // ratio of 1, because grab() returns device pixels.
    const QColor background = image.pixelColor(2, 2);
    int iconPixels = 0;
    for (int y = 10; y < 42; ++y)
      for (int x = 10; x < 42; ++x)
        if (image.pixelColor(x, y) != background) ++iconPixels;
    // 100 of the 1024 pixels is enough to prove that something is drawn, without tying the test to
    // one icon design.
    EXPECT_GT(iconPixels, 100);
    // ASSERT stops at the first stray pixel instead of reporting hundreds.
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 8; ++x) ASSERT_EQ(image.pixelColor(x, y), background) << x << "," << y;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 52; ++x) ASSERT_EQ(image.pixelColor(x, y), background) << x << "," << y;
    ClickButton(*box, QStringLiteral("cmdButton1"));
  });
  EXPECT_EQ(MyMsgBox(platform, prompt, 32514, QStringLiteral("Null Variation"), captions),
            QStringLiteral("Type"));
  ASSERT_EQ(scripted.Prompts().size(), 1u);
  EXPECT_EQ(scripted.Prompts()[0].Buttons, captions);
}

struct KeyCase {
  const char* Name;
  QStringList Captions;
  int FocusButton;  // -1: the window keeps the focus
  Qt::Key Key;
  QString PressedByKey;  // empty: the key presses nothing
  // Used as an index whenever PressedByKey is empty, so it must name a real button there; -1 is
  // fine only in the other rows.
  int ThenClick;         // the button clicked when the key pressed nothing
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.Name; }

// In the last two rows the only Yes or Cancel is button 0, which gets no role, so the key must
// press nothing. The first row focuses No and still expects Yes.
const KeyCase kKeyCases[] = {
    {"EnterPressesDefaultFromAnotherButton",
     {QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("Cancel")},
     0,
     Qt::Key_Return,
     QStringLiteral("Yes"),
     -1},
    {"EscapePressesCancel",
     {QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("Cancel")},
     -1,
     Qt::Key_Escape,
     QStringLiteral("Cancel"),
     -1},
    {"EnterWithoutDefaultDoesNothing",
     {QStringLiteral("Yes"), QStringLiteral("No")},
     0,
     Qt::Key_Return,
     QString(),
     1},
    {"EscapeWithoutCancelDoesNothing",
     {QStringLiteral("Cancel"), QStringLiteral("Quit")},
     -1,
     Qt::Key_Escape,
     QString(),
     1},
};

// Uses WithParamInterface because the fixture already derives from Test; TestWithParam would bring
// in a second Test base.
class CustomMessageBoxKeyTest : public CustomMessageBoxWindowTest,
                                public ::testing::WithParamInterface<KeyCase> {};

TEST_P(CustomMessageBoxKeyTest, PressesOnlyTheButtonWithTheRole) {
  const KeyCase& c = GetParam();
  scripted.AnswerModal([&](QDialog& dialog) {
    QWidget* target = &dialog;
    if (c.FocusButton >= 0) {
      target = FindButton(dialog, QStringLiteral("cmdButton%1").arg(c.FocusButton));
      ASSERT_NE(target, nullptr);
      target->setFocus();
    }
    QTest::keyClick(target, c.Key);
    if (!c.PressedByKey.isEmpty()) {
      // Keeps events running until the window is hidden, as it may close only after keyClick has
      // returned.
      QTRY_VERIFY(!dialog.isVisible());
      return;
    }
    // Gives a late reaction to the key its chance to close the window before the check that it is
    // still open.
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialog.isVisible());
    ClickButton(dialog, QStringLiteral("cmdButton%1").arg(c.ThenClick));
  });
  const QString expected = c.PressedByKey.isEmpty() ? c.Captions[c.ThenClick] : c.PressedByKey;
  EXPECT_EQ(MyMsgBox(platform, QStringLiteral("Choose"), 0, QString(), c.Captions), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CustomMessageBoxKeyTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Mixed-case captions show that the result is the text passed in, not a normalised form.
TEST_F(CustomMessageBoxWindowTest, OnlyAButtonClosesItAndItsCaptionComesBackAsPassed) {
  scripted.AnswerModal([&](QDialog& dialog) {
    dialog.close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject();  // no cancel button here: nothing to press
    EXPECT_TRUE(dialog.isVisible());
    ClickButton(dialog, QStringLiteral("cmdButton1"));
  });
  EXPECT_EQ(MyMsgBox(platform, QStringLiteral("Keep it?"), 0, QString(),
                     {QStringLiteral("kEeP"), QStringLiteral("dRoP")}),
            QStringLiteral("dRoP"));
}

struct RepeatCase {
  int Img;
  QString Title;
  int Style;
  QString ShownTitle;
};

// A left click with exactly Shift and Ctrl on bare background shows the prompt again through
// MsgBox. The four known image numbers map to styles 16 to 64, while 0 and the unlisted 32600 give
// 0. An empty title falls back to ApplicationTitle().
TEST_F(CustomMessageBoxWindowTest, ShiftCtrlClickOnBackgroundRepeatsThePrompt) {
  const QString prompt = QStringLiteral("Repeat\r\nme");
  const RepeatCase cases[] = {
      {32513, QStringLiteral("Stop"), 16, QStringLiteral("Stop")},
      {32514, QStringLiteral("Ask"), 32, QStringLiteral("Ask")},
      {32515, QStringLiteral("Warn"), 48, QStringLiteral("Warn")},
      {32516, QStringLiteral("Info"), 64, QStringLiteral("Info")},
      {0, QString(), 0, ApplicationTitle()},
      {32600, QStringLiteral("Other"), 0, QStringLiteral("Other")},
  };
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(c.Img);
    // The scripted platform keeps its record across rows, so the checks compare with the counts at
    // the start of the row.
    const size_t before = scripted.Prompts().size();
    const qsizetype messagesBefore = scripted.MessageTexts().size();
    // Queued before the window opens, ready for the message box that the repeat brings up.
    scripted.AnswerMsgBox(MsgResultOk);
    scripted.AnswerModal([&](QDialog& dialog) {
      QLabel* label = FindWidget<QLabel>(dialog, QStringLiteral("lblCaption"));
      ASSERT_NE(label, nullptr);
      // Near the bottom left corner, clear of label and button; the childAt check confirms that no
      // child would take the click.
      const QPoint background(2, dialog.height() - 2);
      ASSERT_EQ(dialog.childAt(background), nullptr);
      const auto shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
      // Neither a plain click, nor one with Alt too, nor one on the label.
      QTest::mouseClick(&dialog, Qt::LeftButton, Qt::NoModifier, background);
      QTest::mouseClick(&dialog, Qt::LeftButton, shiftCtrl | Qt::AltModifier, background);
      QTest::mouseClick(&dialog, Qt::RightButton, shiftCtrl, background);
      QTest::mouseClick(label, Qt::LeftButton, shiftCtrl, QPoint(5, 5));
      EXPECT_EQ(scripted.MessageTexts().size(), messagesBefore);
      QTest::mouseClick(&dialog, Qt::LeftButton, shiftCtrl, background);
      // The repeat leaves the window open, so a button click is still needed to end the call.
      EXPECT_TRUE(dialog.isVisible());
      ClickButton(dialog, QStringLiteral("cmdButton0"));
    });
    EXPECT_EQ(MyMsgBox(platform, prompt, c.Img, c.Title, {QStringLiteral("Ok")}),
              QStringLiteral("Ok"));
    // The modal window, then the one repeat.
    ASSERT_EQ(scripted.Prompts().size(), before + 2);
    const testing::RecordedPrompt& shown = scripted.Prompts().back();
    EXPECT_EQ(shown.Service, QStringLiteral("MsgBox"));
    // The repeat carries the prompt as passed, with its CR LF, although the label shows plain LF.
    EXPECT_EQ(shown.Text, prompt);
    EXPECT_EQ(shown.Style, c.Style);
    EXPECT_EQ(shown.Title, c.ShownTitle);
  }
}

}  // namespace
}  // namespace quorvin
