// The variation editor on the real window: typing (and what the key filter
// refuses), the add check, Ok for an add and for an edit, Cancel, the keys,
// "Edit" from a change row and the paired marker boxes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "core/colours.h"
#include "platform/units.h"
#include "tests/support/widget_helpers.h"
#include "tests/ui/editing_fixture.h"

namespace quorvin {
namespace {

using testing::EditingWindow;
using testing::ListRow;
using testing::Q;
using testing::RowAt;
using testing::RowCount;
using testing::ShowChangeRows;

// Alford (district 1) holds Alfords and Old Alford.
constexpr int32_t kAlford = 1;

// A text typed into an empty add, with the mode and the status line it must lead to.
struct TypedCase {
  const char* name;
  const char* typed;  // UTF-8
  int16_t mode;
  const char* status;
};

TEST(VariationEditor, TheAddCheckDecidesOkAndTheStatusLine) {
  // Duplicates are found regardless of case and of a leading marker: "alfords" matches Alfords,
  // and "!Old Alford" matches Old Alford. The status line names the existing entry as it is
  // stored, and texts invalid for other reasons leave it empty.
  const TypedCase cases[] = {
      {"valid", "Alfourd", ModeNewValid, ""},
      {"valid with a warning", "Alf*rd", ModeNewValid, ""},
      {"valid dependency", "Alfourd%Vol", ModeNewValid, ""},
      {"invalid: trailing space", "Alfourd ", ModeNewInvalid, ""},
      {"invalid dependency", "Alfo%rd%Vol", ModeNewInvalid, ""},
      {"lone spelling marker", "!", ModeNewInvalid, ""},
      {"lone date marker", "%", ModeNewInvalid, ""},
      {"ends in a percent", "Alfourd%", ModeNewInvalid, ""},
      {"duplicates a variation", "alfords", ModeNewInvalid, "Duplicates Alfords"},
      {"duplicates a variation under a marker", "!Old Alford", ModeNewInvalid,
       "Duplicates Old Alford"},
      {"duplicates the district's name", "ALFORD", ModeNewInvalid, "Duplicates Alford"},
  };
  // One window serves all the cases. Each ends with Cancel, which must bring back ModeDistrict and
  // an empty status line, so that the next starts from the same state.
  EditingWindow f;
  Form1& w = f.W();
  f.ClickDistrict(kAlford);
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.Press("cbAdd");
    // An add begins invalid, since an empty text cannot be added, and Ok stays disabled until
    // something valid is typed.
    EXPECT_EQ(f.S().EditMode, ModeNewInvalid);
    EXPECT_FALSE(Ctl<QPushButton>(w, "cbOk")->isEnabled());
    EXPECT_TRUE(Ctl<QLineEdit>(w, "tbEdit")->hasFocus());
    f.Type(Q(c.typed));
    // The key filter lets all of these texts through whole. What makes some of them invalid is the
    // add check, a later and separate step.
    EXPECT_EQ(Ctl<QLineEdit>(w, "tbEdit")->text(), Q(c.typed));
    EXPECT_EQ(f.S().EditMode, c.mode);
    EXPECT_EQ(Ctl<QPushButton>(w, "cbOk")->isEnabled(), c.mode == ModeNewValid);
    EXPECT_TRUE(Ctl<QPushButton>(w, "cbCancel")->isEnabled());
    EXPECT_EQ(Ctl<QLabel>(w, "lbStatus")->text(), Q(c.status));
    f.Press("cbCancel");
    EXPECT_EQ(f.S().EditMode, ModeDistrict);
    EXPECT_TRUE(Ctl<QLabel>(w, "lbStatus")->text().isEmpty());
  }
  EXPECT_EQ(f.Slots(kAlford), (std::vector<std::string>{"Alfords", "Old Alford"}));
  EXPECT_FALSE(f.Doc().FileChanged);
  // Invalid text is shown by the mode and the status line alone; the beep is kept for refused keys
  // and for warnings at Ok.
  EXPECT_EQ(w.BeepCount(), 0);
}

TEST(VariationEditor, TheStatusLineFollowsEachKeystroke) {
  EditingWindow f;
  Form1& w = f.W();
  f.ClickDistrict(kAlford);
  // Typing while the district is shown starts an Add by itself.
  f.Type(QStringLiteral("Alford"));
  // "Alford" is the district's own name, so the text is a duplicate until another letter follows.
  // Two letters later "Alfordse" matches nothing and becomes valid.
  EXPECT_EQ(f.S().EditMode, ModeNewInvalid);
  EXPECT_EQ(Ctl<QLabel>(w, "lbStatus")->text(), QStringLiteral("Duplicates Alford"));
  f.Type(QStringLiteral("s"));
  EXPECT_EQ(Ctl<QLabel>(w, "lbStatus")->text(), QStringLiteral("Duplicates Alfords"));
  f.Type(QStringLiteral("e"));
  EXPECT_EQ(f.S().EditMode, ModeNewValid);
  EXPECT_TRUE(Ctl<QLabel>(w, "lbStatus")->text().isEmpty());
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbOk")->isEnabled());
  // The boxes show what kind of variation the text is.
  EXPECT_TRUE(Ctl<QCheckBox>(w, "cbVariation")->isChecked());
  EXPECT_FALSE(Ctl<QCheckBox>(w, "cbSpelling")->isChecked());
  // Two steps back from "Alfordse" give "Alford" again, so the check must also run when text is
  // removed.
  QTest::keyClick(Ctl<QLineEdit>(w, "tbEdit"), Qt::Key_Backspace);
  QTest::keyClick(Ctl<QLineEdit>(w, "tbEdit"), Qt::Key_Backspace);
  EXPECT_EQ(Ctl<QLabel>(w, "lbStatus")->text(), QStringLiteral("Duplicates Alford"));
  // Emptied, the box keeps the last status and stays in the add.
  QTest::keyClick(Ctl<QLineEdit>(w, "tbEdit"), Qt::Key_A, Qt::ControlModifier);
  // Ctrl+A selected everything, so a single Backspace empties the box.
  QTest::keyClick(Ctl<QLineEdit>(w, "tbEdit"), Qt::Key_Backspace);
  EXPECT_TRUE(Ctl<QLineEdit>(w, "tbEdit")->text().isEmpty());
  EXPECT_EQ(f.S().EditMode, ModeNewInvalid);
  EXPECT_EQ(Ctl<QLabel>(w, "lbStatus")->text(), QStringLiteral("Duplicates Alford"));
}

// A key the filter must refuse, with the text and caret position that make it refusable.
struct RefusedKeyCase {
  const char* name;
  const char* before;  // typed first (UTF-8), all accepted
  int caret;           // then the caret is moved here with Home and Right
  const char* key;     // the refused character (UTF-8)
  // Counted per broken rule and not per key, so one key can beep twice.
  int beeps;
};

TEST(VariationEditor, EachRefusedKeyBeepsAndLeavesTheText) {
  // "!" typed at position 3 of "!Alf" breaks two rules, being neither first nor the only one, and
  // beeps twice; at position 0 it breaks only the second. The emoji is two UTF-16 units but one
  // character, and beeps once.
  const RefusedKeyCase cases[] = {
      {"space first", "", 0, " ", 1},
      {"space before the text", "Alf", 0, " ", 1},
      {"space after a leading !", "!", 1, " ", 1},
      {"space after a leading %", "%", 1, " ", 1},
      {"! not first", "Alf", 2, "!", 1},
      {"second ! at the start", "!Alf", 0, "!", 1},
      {"second ! not first beeps twice", "!Alf", 3, "!", 2},
      {"% after a space", "Alf ", 4, "%", 1},
      {"% in front of a !", "!Alf", 0, "%", 1},
      {"? without a marked part", "Alf", 3, "?", 1},
      {"? before the last %", "Alf%Vol", 2, "?", 1},
      {"| anywhere", "Alf", 1, "|", 1},
      {"| at the end", "Alf%Vol", 7, "|", 1},
      {"a letter without a code-page byte", "Alf", 3, "\xC4\x80", 1},
      {"an emoji", "Alf", 3, "\xF0\x9F\x98\x80", 1},
  };
  EditingWindow f;
  Form1& w = f.W();
  f.ClickDistrict(kAlford);
  for (const RefusedKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    f.Press("cbAdd");
    f.Type(Q(c.before));
    // If part of the starting text were refused, the caret positions and the beeps counted below
    // would mean something else.
    ASSERT_EQ(Ctl<QLineEdit>(w, "tbEdit")->text(), Q(c.before));
    QTest::keyClick(Ctl<QLineEdit>(w, "tbEdit"), Qt::Key_Home);
    // From Home each Right passes one character, so caret 2 in "Alf" stands between l and f.
    for (int k = 0; k < c.caret; ++k) QTest::keyClick(Ctl<QLineEdit>(w, "tbEdit"), Qt::Key_Right);
    // The window's count runs on through all the cases, so the difference is what is checked.
    const int beepsBefore = w.BeepCount();
    const int16_t modeBefore = f.S().EditMode;
    f.TypeCharacter(Q(c.key));
    EXPECT_EQ(Ctl<QLineEdit>(w, "tbEdit")->text(), Q(c.before));
    // A refused key must not move the caret either, or the next key would land in the wrong place.
    EXPECT_EQ(Ctl<QLineEdit>(w, "tbEdit")->cursorPosition(), c.caret);
    EXPECT_EQ(w.BeepCount() - beepsBefore, c.beeps);
    EXPECT_EQ(f.S().EditMode, modeBefore);
    f.Press("cbCancel");
  }
  // And keys that pass where the others are refused.
  f.Press("cbAdd");
  // The same characters in allowed places: "%" straight after a leading "!", a space inside the
  // name, and "?" after the last "%".
  f.Type(QStringLiteral("!%Alf ord%Vol?"));
  EXPECT_EQ(Ctl<QLineEdit>(w, "tbEdit")->text(), QStringLiteral("!%Alf ord%Vol?"));
  f.TypeCharacter(QString(QChar(0x00EB)));  // a letter the code page holds
  EXPECT_EQ(Ctl<QLineEdit>(w, "tbEdit")->text(), QStringLiteral("!%Alf ord%Vol?") + QChar(0x00EB));
}

TEST(VariationEditor, PastedTextIsFilteredCharacterByCharacter) {
  EditingWindow f;
  Form1& w = f.W();
  f.ClickDistrict(kAlford);
  f.Press("cbAdd");
  // Each character is judged against the text before it. The leading space meets an empty box and
  // is refused; "Al", "for", "d" and "ey" get in, which gives "Alfordey".
  f.Paste(QStringLiteral(" Al|for\td") + QChar(0x0100) + QStringLiteral("ey\r\n"));
  EXPECT_EQ(Ctl<QLineEdit>(w, "tbEdit")->text(), QStringLiteral("Alfordey"));
  EXPECT_EQ(w.BeepCount(), 6);  // space first, |, tab, the letter, CR, LF
  EXPECT_EQ(f.S().EditMode, ModeNewValid);
  // A lone tab would make a deleted slot; it never gets in.
  QTest::keyClick(Ctl<QLineEdit>(w, "tbEdit"), Qt::Key_A, Qt::ControlModifier);
  // The whole text is selected, yet a paste with nothing left after filtering must not delete the
  // selection.
  f.Paste(QStringLiteral("\t"));
  EXPECT_EQ(Ctl<QLineEdit>(w, "tbEdit")->text(), QStringLiteral("Alfordey"));
  EXPECT_EQ(w.BeepCount(), 7);
  // The box takes a paste back as one piece.
  QTest::keyClick(Ctl<QLineEdit>(w, "tbEdit"), Qt::Key_End);
  f.Paste(QStringLiteral("s"));
  EXPECT_EQ(Ctl<QLineEdit>(w, "tbEdit")->text(), QStringLiteral("Alfordeys"));
  QTest::keyClick(Ctl<QLineEdit>(w, "tbEdit"), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Ctl<QLineEdit>(w, "tbEdit")->text(), QStringLiteral("Alfordey"));

  // Editing a selected variation gets no checks at Ok, so the filter is all
  // that keeps a "|" out of it.
  f.Press("cbCancel");
  // The row is chosen first, so the paste below goes through an edit and not an add.
  f.ClickVariation(QStringLiteral("Old Alford"));
  QTest::keyClick(Ctl<QLineEdit>(w, "tbEdit"), Qt::Key_End);
  f.Paste(QStringLiteral("|Alfordey"));
  // The "|" is dropped and the rest is kept: "Old Alford" and "Alfordey" run together without a
  // separator.
  EXPECT_EQ(Ctl<QLineEdit>(w, "tbEdit")->text(), QStringLiteral("Old AlfordAlfordey"));
  EXPECT_EQ(f.S().EditMode, ModeEditSelected);
}

TEST(VariationEditor, PasteFromTheMenuIsFilteredAndDropsAreRefused) {
  EditingWindow f;
  Form1& w = f.W();
  f.ClickDistrict(kAlford);
  f.Press("cbAdd");
  QApplication::clipboard()->setText(QStringLiteral("Al|ford\tey"));
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                              Ctl<QLineEdit>(w, "tbEdit")->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(Ctl<QLineEdit>(w, "tbEdit"), &menuEvent);
  // The box's menu opens as a popup without blocking, so sendEvent has already returned and the
  // menu can be looked up while it is shown.
  QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QAction* paste = nullptr;
  for (QAction* action : menu->actions()) {
    // The action's text also holds a mnemonic and the shortcut, so it is searched for the word and
    // not compared.
    if (action->text().contains(QStringLiteral("Paste"))) paste = action;
  }
  ASSERT_NE(paste, nullptr);
  ASSERT_TRUE(paste->isEnabled());
  paste->trigger();
  // An open popup would take the input meant for the window.
  menu->close();
  EXPECT_EQ(Ctl<QLineEdit>(w, "tbEdit")->text(), QStringLiteral("Alfordey"));
  // One beep for the "|" and one for the tab of "Al|ford\tey".
  EXPECT_EQ(w.BeepCount(), 2);

  // What an input method commits is filtered as a paste.
  QInputMethodEvent composed;
  // Of "s|" the letter goes in and the "|" beeps, which brings the total from 2 to 3.
  composed.setCommitString(QStringLiteral("s|"));
  QApplication::sendEvent(Ctl<QLineEdit>(w, "tbEdit"), &composed);
  EXPECT_EQ(Ctl<QLineEdit>(w, "tbEdit")->text(), QStringLiteral("Alfordeys"));
  EXPECT_EQ(w.BeepCount(), 3);
  // Drops would bypass the filter: the box takes none.
  EXPECT_FALSE(Ctl<QLineEdit>(w, "tbEdit")->acceptDrops());
  EXPECT_EQ(f.S().EditMode, ModeNewValid);
}

TEST(VariationEditor, OkOnAnAddAppendsRecordsAndClearsTheEditor) {
  EditingWindow f;
  Form1& w = f.W();
  // A deleted slot before the end stays deleted: new variations go at the end.
  ASSERT_TRUE(f.Doc().DeleteVariation(kAlford, 1));
  // The slot was deleted in the document directly, so the click is what shows the district with
  // its new state.
  f.ClickDistrict(kAlford);
  f.Press("cbAdd");
  f.Type(QStringLiteral("!Alfourd"));
  EXPECT_TRUE(Ctl<QCheckBox>(w, "cbSpelling")->isChecked());
  f.Press("cbOk");
  // "\t" is how a deleted slot reads. It keeps its place, so the slot numbers after it do not
  // shift, and the new variation becomes slot 3.
  EXPECT_EQ(f.Slots(kAlford), (std::vector<std::string>{"\t", "Old Alford", "!Alfourd"}));
  EXPECT_EQ(Ctl<QLabel>(w, "lbUndo")->text(), QStringLiteral("Add !Alfourd to Alford"));
  EXPECT_EQ(f.S().EditMode, ModeDistrict);
  EXPECT_TRUE(Ctl<QLineEdit>(w, "tbEdit")->text().isEmpty());
  for (QCheckBox* box : {Ctl<QCheckBox>(w, "cbSpelling"), Ctl<QCheckBox>(w, "cbVariation"),
                         Ctl<QCheckBox>(w, "cbValidinyears"), Ctl<QCheckBox>(w, "cbVNF")})
    EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
  EXPECT_TRUE(f.Doc().FileChanged);
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbSave")->isEnabled());
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbAdd")->isEnabled());
  EXPECT_FALSE(Ctl<QPushButton>(w, "cbOk")->isEnabled());
  EXPECT_TRUE(Ctl<QTreeView>(w, "lvAlpha")->hasFocus());
  // The list leaves out the deleted slot and is sorted, so the variation added last comes first
  // here.
  EXPECT_EQ(f.VariationRows(),
            (QStringList{QStringLiteral("!Alfourd"), QStringLiteral("Old Alford")}));
  EXPECT_EQ(w.BeepCount(), 0);
  EXPECT_EQ(Ctl<QLabel>(w, "lbWhyError")->palette().color(QPalette::Window), ToQColor(ColourGrey));
}

TEST(VariationEditor, OkWithAWarningBeepsAndShowsItOnCyan) {
  EditingWindow f;
  Form1& w = f.W();
  f.ClickDistrict(kAlford);
  // Typed with no press of Add, as typing on a shown district starts one.
  f.Type(QStringLiteral("Alf*"));
  ASSERT_TRUE(Ctl<QPushButton>(w, "cbOk")->isEnabled());
  QTest::keyClick(Ctl<QLineEdit>(w, "tbEdit"), Qt::Key_Return);  // Enter presses Ok
  // A warning does not stop the add: the record is stored, and the beep and the colour follow.
  EXPECT_EQ(f.Slots(kAlford).back(), "Alf*");
  EXPECT_EQ(w.BeepCount(), 1);
  // The warning stands on cyan; the refill then puts the district's summary
  // over its text, the new variation being one of its warnings.
  EXPECT_EQ(Ctl<QLabel>(w, "lbWhyError")->text(), QStringLiteral("1 warnings (Brown)."));
  EXPECT_EQ(Ctl<QLabel>(w, "lbWhyError")->palette().color(QPalette::Window), ToQColor(ColourCyan));
  EXPECT_EQ(f.S().EditMode, ModeDistrict);
}

TEST(VariationEditor, OkOnAnEditChangesTheSlotTrimmed) {
  EditingWindow f;
  Form1& w = f.W();
  f.ClickDistrict(kAlford);
  f.ClickVariation(QStringLiteral("Alfords"));
  EXPECT_EQ(f.S().EditMode, ModeOneVariation);
  EXPECT_EQ(Ctl<QLineEdit>(w, "tbEdit")->text(), QStringLiteral("Alfords"));
  // Slots are counted from 1, so Alfords is slot 1 while it stands at index 0 of the list that
  // Slots returns.
  EXPECT_EQ(f.S().CurrentVariation, 1);
  // The click on the row leaves the focus where the list put it, so the box takes it before the
  // keys are sent.
  Ctl<QLineEdit>(w, "tbEdit")->setFocus();
  QTest::keyClick(Ctl<QLineEdit>(w, "tbEdit"), Qt::Key_End);
  // "Alfords" becomes "Alfordse  ". The two trailing spaces remain in the box while editing and
  // are cut at Ok, in the record as well as in the undo text.
  f.Type(QStringLiteral("e  "));
  EXPECT_EQ(f.S().EditMode, ModeEditSelected);
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbOk")->isEnabled());
  // Delete is off during the edit, so the slot being changed cannot vanish before Ok.
  EXPECT_FALSE(Ctl<QPushButton>(w, "cbDelete")->isEnabled());
  // Clicks in the list change nothing while the variation is edited.
  f.ClickVariation(QStringLiteral("Old Alford"));
  EXPECT_EQ(f.S().EditMode, ModeEditSelected);
  EXPECT_EQ(Ctl<QLineEdit>(w, "tbEdit")->text(), QStringLiteral("Alfordse  "));
  EXPECT_EQ(f.S().CurrentVariation, 1);
  f.Press("cbOk");
  EXPECT_EQ(f.Slots(kAlford), (std::vector<std::string>{"Alfordse", "Old Alford"}));
  EXPECT_EQ(Ctl<QLabel>(w, "lbUndo")->text(), QStringLiteral("Change Alfords to Alfordse"));
  EXPECT_EQ(f.S().EditMode, ModeDistrict);
  EXPECT_TRUE(Ctl<QLineEdit>(w, "tbEdit")->text().isEmpty());
  EXPECT_TRUE(f.Doc().FileChanged);
}

TEST(VariationEditor, AnEditIsStoredEvenEmptyOrDuplicated) {
  EditingWindow f;
  Form1& w = f.W();
  f.ClickDistrict(kAlford);
  f.ClickVariation(QStringLiteral("Old Alford"));
  Ctl<QLineEdit>(w, "tbEdit")->setFocus();
  QTest::keyClick(Ctl<QLineEdit>(w, "tbEdit"), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(Ctl<QLineEdit>(w, "tbEdit"), Qt::Key_Backspace);
  EXPECT_EQ(f.S().EditMode, ModeEditSelected);
  // An edit does not go through the add check, so Ok is available even for an empty box.
  ASSERT_TRUE(Ctl<QPushButton>(w, "cbOk")->isEnabled());
  f.Press("cbOk");
  // An empty string is not a deleted slot: that would read "\t" and be missing from the list,
  // while this one still has a row, sorted first.
  EXPECT_EQ(f.Slots(kAlford), (std::vector<std::string>{"Alfords", ""}));
  EXPECT_EQ(Ctl<QLabel>(w, "lbUndo")->text(), QStringLiteral("Change Old Alford to "));
  EXPECT_EQ(f.VariationRows(), (QStringList{QString(), QStringLiteral("Alfords")}));

  // A duplicate is stored too; the rescan marks the pair.
  f.ClickVariation(QString());
  Ctl<QLineEdit>(w, "tbEdit")->setFocus();
  // The box of the empty variation has nothing in it, so the typed text becomes the whole new
  // value.
  f.Type(QStringLiteral("alfords"));
  f.Press("cbOk");
  EXPECT_EQ(f.Slots(kAlford), (std::vector<std::string>{"Alfords", "alfords"}));
  EXPECT_TRUE(f.District(kAlford).Variations[1].IsDuplicate);
  EXPECT_TRUE(f.District(kAlford).Variations[2].IsDuplicate);
  // Both variations of the pair are marked, but the pair counts once.
  EXPECT_EQ(f.District(kAlford).DuplicateCount, 1);
  EXPECT_EQ(f.VariationRow(QStringLiteral("alfords"))->Foreground(), ToQColor(ColourDuplicate));
}

TEST(VariationEditor, CancelAndEscapeLeaveTheRecords) {
  EditingWindow f;
  Form1& w = f.W();
  f.ClickDistrict(kAlford);
  f.Type(QStringLiteral("Alfourd"));
  f.Press("cbCancel");
  EXPECT_EQ(f.S().EditMode, ModeDistrict);
  EXPECT_TRUE(Ctl<QLineEdit>(w, "tbEdit")->text().isEmpty());
  EXPECT_FALSE(Ctl<QCheckBox>(w, "cbVariation")->isChecked());

  f.ClickVariation(QStringLiteral("Alfords"));
  Ctl<QLineEdit>(w, "tbEdit")->setFocus();
  // One letter is enough to move from ModeOneVariation to ModeEditSelected, so Cancel has an edit
  // to drop.
  f.Type(QStringLiteral("x"));
  EXPECT_EQ(f.S().EditMode, ModeEditSelected);
  QTest::keyClick(Ctl<QLineEdit>(w, "tbEdit"), Qt::Key_Escape);  // Escape presses Cancel
  EXPECT_EQ(f.S().EditMode, ModeDistrict);
  EXPECT_TRUE(Ctl<QLineEdit>(w, "tbEdit")->text().isEmpty());

  EXPECT_EQ(f.Slots(kAlford), (std::vector<std::string>{"Alfords", "Old Alford"}));
  EXPECT_FALSE(f.Doc().FileChanged);
  EXPECT_TRUE(Ctl<QLabel>(w, "lbUndo")->text().isEmpty());
  // A cancelled add or edit leaves no entry behind that a later Undo could take back.
  EXPECT_EQ(f.Doc().Undo.Current().Count(), 0);
}

TEST(VariationEditor, CtrlZUndoesTheTypingWhileTypingAndTheLastEditOtherwise) {
  EditingWindow f;
  Form1& w = f.W();
  f.ClickDistrict(kAlford);
  f.Type(QStringLiteral("Alfourd"));
  f.Press("cbOk");
  ASSERT_EQ(f.Slots(kAlford).size(), 3u);

  f.Press("cbAdd");
  f.Type(QStringLiteral("Alfo"));
  // The box joins the four typed letters into one undo step, so a single Ctrl+Z empties it.
  QTest::keyClick(Ctl<QLineEdit>(w, "tbEdit"), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(Ctl<QLineEdit>(w, "tbEdit")->text().isEmpty());  // the box's own undo
  EXPECT_EQ(f.S().EditMode, ModeNewInvalid);
  EXPECT_EQ(f.Slots(kAlford).size(), 3u);
  // The variation added before is still there, which shows that the key went to the box and not to
  // the records.
  EXPECT_EQ(f.Slots(kAlford).back(), "Alfourd");
  f.Press("cbCancel");

  // Nothing typed: Ctrl+Z in the box is Undo.
  Ctl<QLineEdit>(w, "tbEdit")->setFocus();
  QTest::keyClick(Ctl<QLineEdit>(w, "tbEdit"), Qt::Key_Z, Qt::ControlModifier);
  // Undoing an add marks the slot as deleted and does not remove it, so the district still has
  // three slots.
  EXPECT_EQ(f.Slots(kAlford).back(), "\t");
  EXPECT_TRUE(Ctl<QLabel>(w, "lbUndo")->text().isEmpty());

  // And anywhere else in the window.
  f.Type(QStringLiteral("Alfourd"));
  f.Press("cbOk");
  ASSERT_TRUE(Ctl<QTreeView>(w, "lvAlpha")->hasFocus());
  QTest::keyClick(Ctl<QTreeView>(w, "lvAlpha"), Qt::Key_Z, Qt::ControlModifier);
  // The second add went behind the deleted slot 3 into slot 4. Its undo deletes that one too,
  // which leaves two deleted slots at the end.
  EXPECT_EQ(f.Slots(kAlford), (std::vector<std::string>{"Alfords", "Old Alford", "\t", "\t"}));
}

TEST(VariationEditor, EditFromATickedChangeRowStartsAnAddInEveryMode) {
  EditingWindow f;
  Form1& w = f.W();
  f.ClickDistrict(kAlford);
  ShowChangeRows(w, {{QStringLiteral("Alfourde"), 0}, {QStringLiteral("Old Alforde"), 0}});
  ListRow proposal = RowAt(*Ctl<QTreeView>(w, "LvChanges"), 0);
  proposal.SetTicked(true);

  // After change rows were applied the mode is ModeChangesApplied, in which
  // an edit would overwrite slot CurrentVariation, here of another district.
  f.ClickDistrict(2);
  // Leaves CurrentVariation pointing at a slot chosen in district 2, the stale number that an edit
  // in the wrong mode would write to.
  f.ClickVariation(QStringLiteral("Bartons"));
  f.ClickDistrict(kAlford);
  // Ticked again after the district clicks, so the row is ticked whatever they did to the list.
  proposal.SetTicked(true);
  // Setting the mode directly changes no control, so both refreshes must follow before the button
  // is pressed.
  f.S().EditMode = ModeChangesApplied;
  w.RefreshControls();
  w.RefreshChangeButtons();
  f.Press("cbEditSel");
  EXPECT_EQ(Ctl<QLineEdit>(w, "tbEdit")->text(), QStringLiteral("Alfourde"));
  EXPECT_EQ(f.S().EditMode, ModeNewValid);
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbOk")->isEnabled());
  f.Press("cbOk");
  // The proposal is appended as slot 3, and slot 1 keeps its text. The check of district 2 shows
  // that its slots were not written to either.
  EXPECT_EQ(f.Slots(kAlford), (std::vector<std::string>{"Alfords", "Old Alford", "Alfourde"}));
  EXPECT_EQ(f.Slots(2), (std::vector<std::string>{"Bartons", "Old Barton"}));
  EXPECT_EQ(Ctl<QLabel>(w, "lbUndo")->text(), QStringLiteral("Add Alfourde to Alford"));

  // In ModeDistrict the same, and the proposal can be altered before Ok.
  proposal.SetTicked(true);
  w.RefreshChangeButtons();
  f.Press("cbEditSel");
  // The same proposal now matches the variation just added, so the add starts out invalid until
  // the text is altered.
  EXPECT_EQ(f.S().EditMode, ModeNewInvalid);
  EXPECT_EQ(Ctl<QLabel>(w, "lbStatus")->text(), QStringLiteral("Duplicates Alfourde"));
}

TEST(VariationEditor, TheBoxEmptiedByTheChangeListIsNoEditOfSeveralVariations) {
  EditingWindow f;
  Form1& w = f.W();
  f.ClickDistrict(kAlford);
  ShowChangeRows(w, {{QStringLiteral("Alfourde"), 0}, {QStringLiteral("Old Alforde"), 0}});
  f.ClickVariation(QStringLiteral("Alfords"));
  f.ClickVariation(QStringLiteral("Old Alford"), Qt::ControlModifier);
  ASSERT_EQ(f.S().EditMode, ModeManyVariations);
  ASSERT_FALSE(Ctl<QLineEdit>(w, "tbEdit")->text().isEmpty());
  // Two rows ticked: the change list empties the edit box.
  RowAt(*Ctl<QTreeView>(w, "LvChanges"), 0).SetTicked(true);
  RowAt(*Ctl<QTreeView>(w, "LvChanges"), 1).SetTicked(true);
  // The refresh empties the box from code. That must not be taken for typing, or an edit with an
  // empty text would start and Ok would become available.
  w.RefreshChangeButtons();
  EXPECT_TRUE(Ctl<QLineEdit>(w, "tbEdit")->text().isEmpty());
  EXPECT_EQ(f.S().EditMode, ModeManyVariations);
  EXPECT_FALSE(Ctl<QPushButton>(w, "cbOk")->isEnabled());
  // The two variations are still selected, so they can still be deleted.
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbDelete")->isEnabled());
  EXPECT_EQ(f.Slots(kAlford), (std::vector<std::string>{"Alfords", "Old Alford"}));
}

TEST(VariationEditor, ThePairedMarkerBoxes) {
  EditingWindow f;
  Form1& w = f.W();
  f.ClickDistrict(kAlford);
  // ModeDistrict with no change row ticked: either box beeps and stays unticked.
  QTest::mouseClick(Ctl<QCheckBox>(w, "cbSpelling"), Qt::LeftButton);
  EXPECT_FALSE(Ctl<QCheckBox>(w, "cbSpelling")->isChecked());
  QTest::mouseClick(Ctl<QCheckBox>(w, "cbVariation"), Qt::LeftButton);
  EXPECT_FALSE(Ctl<QCheckBox>(w, "cbVariation")->isChecked());
  EXPECT_EQ(w.BeepCount(), 2);

  // With a ticked row the pair excludes each other.
  Ctl<QLabel>(w, "lbSelectCount")->setText(QStringLiteral("Selected=1"));
  // The boxes go by the text of the count label; no row of the change list is ticked in this test.
  QTest::mouseClick(Ctl<QCheckBox>(w, "cbSpelling"), Qt::LeftButton);
  QTest::mouseClick(Ctl<QCheckBox>(w, "cbVariation"), Qt::LeftButton);
  // Ticking one box unticks the other, in both directions, without a beep.
  EXPECT_TRUE(Ctl<QCheckBox>(w, "cbVariation")->isChecked());
  EXPECT_FALSE(Ctl<QCheckBox>(w, "cbSpelling")->isChecked());
  QTest::mouseClick(Ctl<QCheckBox>(w, "cbSpelling"), Qt::LeftButton);
  EXPECT_TRUE(Ctl<QCheckBox>(w, "cbSpelling")->isChecked());
  EXPECT_FALSE(Ctl<QCheckBox>(w, "cbVariation")->isChecked());
  EXPECT_EQ(w.BeepCount(), 2);

  // Outside ModeDistrict "Variation" cannot be changed; "Spelling Mistake"
  // changes only itself.
  f.ClickVariation(QStringLiteral("Alfords"));
  ASSERT_EQ(f.S().EditMode, ModeOneVariation);
  ASSERT_TRUE(Ctl<QCheckBox>(w, "cbVariation")->isChecked());
  // The click is undone silently here, unlike in ModeDistrict, where a refused click beeps.
  QTest::mouseClick(Ctl<QCheckBox>(w, "cbVariation"), Qt::LeftButton);
  EXPECT_TRUE(Ctl<QCheckBox>(w, "cbVariation")->isChecked());
  QTest::mouseClick(Ctl<QCheckBox>(w, "cbSpelling"), Qt::LeftButton);
  EXPECT_TRUE(Ctl<QCheckBox>(w, "cbSpelling")->isChecked());
  // Both boxes are ticked at once, so the rule that one excludes the other holds in ModeDistrict
  // and not here.
  EXPECT_TRUE(Ctl<QCheckBox>(w, "cbVariation")->isChecked());
  // Ticking "Spelling Mistake" puts no "!" into the text and starts no edit.
  EXPECT_EQ(Ctl<QLineEdit>(w, "tbEdit")->text(), QStringLiteral("Alfords"));
  EXPECT_EQ(f.S().EditMode, ModeOneVariation);
  EXPECT_EQ(w.BeepCount(), 2);
}

}  // namespace
}  // namespace quorvin
