// Process File, the change list's ticks and clicks, applying its rows, Clear
// and Save Selected Variations, on the real window as a user drives it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <signal.h>
#include <sys/resource.h>
#include <string>
#include <vector>

#include "core/colours.h"
#include "platform/message_box.h"
#include "platform/units.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/widget_helpers.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/dialogs/report_window.h"
#include "ui/main_window/district_list_model.h"
#include "ui/main_window/window_text.h"

namespace quorvin {
namespace {

using testing::ClickButton;
using testing::ExampleFile;
using testing::FindButton;
using testing::ListRow;
using testing::MainWindowFixture;
using testing::RecordedPrompt;
using testing::RowAt;
using testing::RowCount;
using testing::RowTexts;

// Ashby holds no pair; Barton holds one; Carlton has no variation of its name.
const std::string kDistricts =
    "Ashby+Leicestershire+x+1837+3+9999+0+15+3b|Ashbey|Asbie\r\n"
    "Barton+Lincolnshire+x+1837+3+9999+0+14+7a|Barton on Humber|Barton On Humber\r\n"
    "Carlton+Yorkshire+x+1837+3+9999+0+9+5a|Carleton\r\n";

// Binary mode keeps the \r\n line ends as they stand on disk. A file that can't be opened gives an
// empty string.
std::string Slurp(const QString& path) {
  std::ifstream in(PathBytes(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QString Write(const std::filesystem::path& folder, const char* name, const std::string& bytes) {
  const std::filesystem::path path = folder / name;
  // The stream is a temporary, closed at the end of this statement, so the bytes are written
  // before the path is handed to the window. A file of the same name is replaced.
  std::ofstream(path, std::ios::binary) << bytes;
  return PathText(path.string());
}

// A click on a row's text near its start: the single column of these lists
// is wider than the list.
void ClickItem(QTreeView& list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QRect rect = RowAt(list, row).Rect();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers,
                    QPoint(rect.left() + 40, rect.center().y()));
}

// Drives one real window with scripted services and a scratch folder, made anew for each test. The
// helpers build on each other: Open reads a district file, PickDistrict makes one of its districts
// current, Process fills the change list, Apply adds its rows to that district. An ASSERT that
// fails inside a helper leaves that helper, not the test.
class ChangeFileWindow : public ::testing::Test {
 protected:
  Form1& W() { return f.W(); }
  QTreeView& Changes() { return *Ctl<QTreeView>(W(), "LvChanges"); }

  // Opens a district file; hasResults when its read shows the results window.
  void Open(const std::string& bytes = kDistricts, bool hasResults = true) {
    districtPath = Write(folder.Path(), "districts.txt", bytes);
    // After changes the user agrees to lose them.
    if (W().Document().FileChanged) f.Scripted.AnswerMsgBox(MsgResultYes);
    // The answers are queued before the click because the dialogs run inside it. Each service has
    // its own queue, so only the order within one service matters.
    f.Scripted.AnswerOpenFile(districtPath);
    // An answer queued for a window that doesn't come would be taken by the next modal window or
    // reported as unused, so hasResults has to match the bytes.
    if (hasResults) f.Scripted.AnswerModal([](QDialog& report) { report.accept(); });
    ASSERT_TRUE(ClickButton(W(), QStringLiteral("cbOpen")));
    ASSERT_EQ(W().State().EditMode, ModeFileOpen);
  }

  // Looks the name up in the model and clicks where the view shows that row. Nothing scrolls, so
  // the row must be in view, as it is with the two or three districts used here. The label and the
  // mode are checked to make sure the click took effect.
  void PickDistrict(const QString& name) {
    DistrictListModel& rows = W().DistrictRows();
    for (int row = 0; row < rows.rowCount(); ++row) {
      if (rows.CellText(row, DistrictListModel::ColName) != name) continue;
      QTreeView& list = *Ctl<QTreeView>(W(), "lvAlpha");
      const QRect rect = list.visualRect(rows.index(row, 0));
      QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
      ASSERT_EQ(Ctl<QLabel>(W(), "lbApplyTo")->text(), name);
      ASSERT_EQ(W().State().EditMode, ModeDistrict);
      return;
    }
    FAIL() << "no district row " << name.toStdString();
  }

  void Process(const QString& path) {
    f.Scripted.AnswerOpenFile(path);
    ASSERT_TRUE(ClickButton(W(), QStringLiteral("btnProcess")));
  }
  QString ProcessText(const char* name, const std::string& bytes) {
    const QString path = Write(folder.Path(), name, bytes);
    Process(path);
    return path;
  }

  ListRow Row(int i) { return RowAt(Changes(), i); }
  // A click on the row's text, or on its check box.
  void ClickRow(int i) { ClickItem(Changes(), i); }
  // Asks the style where it draws the box, so the click lands on it whatever style runs the tests.
  // The option is filled in by hand with the row's rectangle and text; without HasCheckIndicator
  // the style would lay out no box to aim at.
  void ClickBox(int i) {
    QStyleOptionViewItem option;
    option.initFrom(&Changes());
    option.rect = Row(i).Rect();
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = Row(i).Text();
    const QRect box = Changes().style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator,
                                                        &option, &Changes());
    QTest::mouseClick(Changes().viewport(), Qt::LeftButton, {}, box.center());
  }
  bool Ticked(int i) { return Row(i).Ticked(); }

  // Applies with the named button; the information box is answered, and the
  // details window, when one is expected, is read and closed.
  void Apply(const char* button, QStringList* details = nullptr) {
    // The message box is answered in every run, the details window only when the caller passes a
    // list. A run that opens the window without one fails for want of an answer, so leaving
    // details out also tests that no duplicates were reported.
    f.Scripted.AnswerMsgBox(MsgResultOk);
    if (details != nullptr) {
      f.Scripted.AnswerModal([details](QDialog& dialog) {
        // The cast isn't checked at run time, so this handler must be queued only for a run that
        // opens the duplicates window. It runs during the click below, while the caller's list is
        // still alive.
        auto& report = static_cast<VarCheck&>(dialog);
        EXPECT_EQ(report.windowTitle(), QStringLiteral("Details of Duplicates"));
        for (int i = 0; i < report.List1()->count(); ++i)
          *details << report.List1()->item(i)->text();
        report.cbClose()->click();
      });
    }
    ASSERT_TRUE(ClickButton(W(), QLatin1String(button)));
  }
  QString LastMessage() {
    // With no message yet the index is -1, for which value() gives an empty string where last()
    // would not be allowed.
    return f.Scripted.MessageTexts().value(f.Scripted.MessageTexts().size() - 1);
  }

  // Reads the slots of the current district's record, in record order and with their marks, and
  // not the rows of the variation list. An undone addition keeps its slot, so tests of undo
  // compare the list's rows instead.
  QStringList Variations() {
    const DistrictRecord& d = W().Document().District(W().Document().CurrentDistrict);
    QStringList texts;
    for (const VariationEntry& slot : d.Variations) texts << ToQString(slot.Text.View());
    return texts;
  }

  // Declared before the window fixture, so it is destroyed after it and the window never outlives
  // the folder object.
  ScratchFolder folder;
  MainWindowFixture f;
  QString districtPath;
};

TEST_F(ChangeFileWindow, APlainFileBecomesRowsWithKeysTagsColoursAndSummary) {
  Open();
  PickDistrict(QStringLiteral("Ashby"));
  Process(ExampleFile("changes.txt"));
  // This refers into the vector of prompts, which may move when another prompt is recorded, so it
  // is read only before the next Process.
  const RecordedPrompt& dialog = f.Scripted.Prompts().back();
  EXPECT_EQ(dialog.Service, QStringLiteral("OpenFile"));
  EXPECT_EQ(dialog.FileRequest.Flags, 0x81000);
  // The first dialog starts in the program folder. Picking the file then stores its folder,
  // without the file name, under ProcessFile.
  EXPECT_EQ(dialog.FileRequest.InitialDir, f.Scripted.ProgramFolder());
  EXPECT_EQ(f.Scripted.GetSetting(QStringLiteral("VEVuro"), QStringLiteral("Paths"),
                                  QStringLiteral("ProcessFile")),
            QStringLiteral(QUORVIN_SOURCE_DIR "/examples"));

  // Rows keep the file's order and spelling, down to the blank before "Aberforde". Repeats such as
  // "aberfurd" after "!Aberfurd" still get a row of their own, because duplicates are sorted out
  // on applying and not on reading.
  EXPECT_EQ(RowTexts(Changes()),
            (QStringList{QStringLiteral("Aberforth"), QStringLiteral("!Aberfurd"),
                         QStringLiteral("%Aberford Cum Lotherton"), QStringLiteral("Aberf*rd"),
                         QStringLiteral(" Aberforde"), QStringLiteral("Aber?ford"),
                         QString::fromUtf8("Ab\u00e9rford"), QStringLiteral("ABREFORD"),
                         QStringLiteral("aberfurd")}));
  // Tag 0 is a row that can be applied and -1 a rejected one. "Aber?ford" is the one rejected
  // here; "Aberf*rd" and the row with the accented e are only warned about, so they keep tag 0 and
  // differ by colour. That gives the 1 invalid and 2 warnings of the summary below.
  const std::vector<int32_t> tags = {0, 0, 0, 0, 0, -1, 0, 0, 0};
  const std::vector<uint32_t> colours = {ColourBlack,   ColourBlack, ColourBlack,
                                         ColourWarning, ColourBlack, ColourInvalid,
                                         ColourWarning, ColourBlack, ColourBlack};
  for (int i = 0; i < RowCount(Changes()); ++i) {
    // Keys count from 1 while rows count from 0, so row 0 is "A1" and row 8 is "A9".
    EXPECT_EQ(Row(i).Key(), QStringLiteral("A%1").arg(i + 1));
    EXPECT_EQ(Row(i).Tag(), tags[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(Row(i).Foreground(), ToQColor(colours[static_cast<size_t>(i)])) << i;
    EXPECT_FALSE(Ticked(i)) << i;
  }
  EXPECT_EQ(Ctl<QLabel>(W(), "lbWhyError")->text(),
            QStringLiteral("1 invalid variations (red). 2 warnings (Brown)."));
  // Reading a change file leaves the window in the mode that picking the district set.
  EXPECT_EQ(W().State().EditMode, ModeDistrict);
  EXPECT_EQ(PathText(W().State().ChangeFileName), ExampleFile("changes.txt"));
  // Rows but none chosen: only Apply All and its "as Spelling".
  EXPECT_TRUE(Ctl<QPushButton>(W(), "cbApplyAll")->isEnabled());
  EXPECT_TRUE(Ctl<QPushButton>(W(), "cbApplyAllSpell")->isEnabled());
  EXPECT_FALSE(Ctl<QPushButton>(W(), "cbApplySelected")->isEnabled());
  EXPECT_FALSE(Ctl<QPushButton>(W(), "cbApplySelSpell")->isEnabled());
  EXPECT_FALSE(Ctl<QPushButton>(W(), "cbClearSel")->isEnabled());
  // Reading changes no record.
  EXPECT_FALSE(W().Document().FileChanged);

  // The next dialog opens in the folder of this one.
  Process(ExampleFile("changes.html"));
  EXPECT_EQ(f.Scripted.Prompts().back().FileRequest.InitialDir,
            QStringLiteral(QUORVIN_SOURCE_DIR "/examples"));
}

TEST_F(ChangeFileWindow, AWebPageGivesHeadingsAndTheCellsText) {
  Open();
  PickDistrict(QStringLiteral("Carlton"));
  Process(ExampleFile("changes.html"));
  EXPECT_EQ(RowTexts(Changes()),
            (QStringList{QStringLiteral("BRIXWORTH, NORTHAMPTONSHIRE"),
                         QStringLiteral("Brixworthe"), QStringLiteral("!Brigsworth"),
                         QStringLiteral("Brickworth"), QStringLiteral("BRIXWORTH"),
                         QStringLiteral("Brix|worth"), QStringLiteral("Brixw?rth"),
                         QStringLiteral("OLDER SPELLINGS"), QStringLiteral("Brikesworde"),
                         QStringLiteral("%Brixworth Hundred"), QStringLiteral("brixworthe"),
                         QStringLiteral("Br*xworth"), QString::fromUtf8("Br\u00eexworth")}));
  // Tag 1 marks a heading, here rows 0 and 7. Row 4, "BRIXWORTH", is in capitals too but is a
  // proposal with tag 0, so capitals alone don't make a heading. Rows 5 and 6 are rejected for "|"
  // and "?", and rows 11 and 12 carry warnings, hence 2 and 2 in the summary.
  const std::vector<int32_t> tags = {1, 0, 0, 0, 0, -1, -1, 1, 0, 0, 0, 0, 0};
  for (int i = 0; i < RowCount(Changes()); ++i) {
    EXPECT_EQ(Row(i).Tag(), tags[static_cast<size_t>(i)]) << i;
  }
  EXPECT_EQ(Row(0).Foreground(), ToQColor(ColourHeadingRow));
  EXPECT_EQ(Row(5).Foreground(), ToQColor(ColourInvalid));
  EXPECT_EQ(Row(11).Foreground(), ToQColor(ColourWarning));
  EXPECT_EQ(Ctl<QLabel>(W(), "lbWhyError")->text(),
            QStringLiteral("2 invalid variations (red). 2 warnings (Brown)."));
}

// Rows 0 to 4: two valid proposals, a rejected one, a heading, a valid one.
const std::string kMixedPage =
    "<HTML><HEAD>\r\n"
    "<TABLE>\r\n"
    "<TR><TD class=v>Ashbie</TD></TR>\r\n"
    "<TR><TD class=v>Asby</TD></TR>\r\n"
    "<TR><TD class=v>Ash|by</TD></TR>\r\n"
    "<TR><TD>Older</TD></TR>\r\n"
    "<TR><TD class=v>Esseby</TD></TR>\r\n"
    "</TABLE>\r\n";

// Goes through the list in one sitting: a valid row, the heading, the rejected row, several ticks,
// the space key, then Clear. Each part starts from the ticks the one before left, so the order of
// the steps matters.
TEST_F(ChangeFileWindow, TicksAreRefusedOnRedAndGreenRowsAndAClickNeverUnticksAValidOne) {
  Open();
  PickDistrict(QStringLiteral("Ashby"));
  ProcessText("mixed.html", kMixedPage);
  ASSERT_EQ(RowCount(Changes()), 5);

  // The first tick swaps the buttons: the two for selected rows go on and the two for all rows go
  // off. Edit is on because exactly one row is ticked.
  ClickBox(0);
  EXPECT_TRUE(Ticked(0));
  EXPECT_EQ(Ctl<QLabel>(W(), "lbSelectCount")->text(), QStringLiteral("Selected=1"));
  EXPECT_TRUE(Ctl<QPushButton>(W(), "cbEditSel")->isEnabled());
  EXPECT_TRUE(Ctl<QPushButton>(W(), "cbApplySelected")->isEnabled());
  EXPECT_TRUE(Ctl<QPushButton>(W(), "cbApplySelSpell")->isEnabled());
  EXPECT_TRUE(Ctl<QPushButton>(W(), "cbClearSel")->isEnabled());
  EXPECT_FALSE(Ctl<QPushButton>(W(), "cbApplyAll")->isEnabled());
  EXPECT_FALSE(Ctl<QPushButton>(W(), "cbApplyAllSpell")->isEnabled());

  // The box of a ticked valid row: Qt unticks it, the click ticks it again.
  ClickBox(0);
  EXPECT_TRUE(Ticked(0));
  ClickRow(0);
  EXPECT_TRUE(Ticked(0));
  EXPECT_EQ(Ctl<QLabel>(W(), "lbSelectCount")->text(), QStringLiteral("Selected=1"));

  // The heading row cannot be ticked; clicking it starts an Add of its text,
  // which the editor finds acceptable.
  const int beeps = W().BeepCount();
  ClickBox(3);
  EXPECT_FALSE(Ticked(3));
  // Beeps are counted from the value taken just before, so earlier ones don't matter. Each refused
  // tick adds one: the heading makes it +1 and the rejected row below +2.
  EXPECT_EQ(W().BeepCount(), beeps + 1);
  // The heading stands in the page as "Older" and is put in capitals when it becomes a row, so the
  // editor gets "OLDER".
  EXPECT_EQ(Ctl<QLineEdit>(W(), "tbEdit")->text(), QStringLiteral("OLDER"));
  EXPECT_EQ(W().State().EditMode, ModeNewValid);
  EXPECT_TRUE(Ctl<QPushButton>(W(), "cbOk")->isEnabled());

  // Nor can a rejected row, by its box or by a click on its text; it goes to
  // the editor, unselected, in the mode of a new variation that cannot be
  // accepted yet.
  ClickBox(2);
  EXPECT_FALSE(Ticked(2));
  EXPECT_EQ(W().BeepCount(), beeps + 2);
  ClickRow(2);
  EXPECT_FALSE(Ticked(2));
  // The click leaves the row unselected as well as unticked, although its text went to the editor.
  EXPECT_FALSE(Row(2).Selected());
  EXPECT_EQ(Ctl<QLineEdit>(W(), "tbEdit")->text(), QStringLiteral("Ash|by"));
  EXPECT_EQ(W().State().EditMode, ModeNewInvalid);
  EXPECT_TRUE(Ctl<QLineEdit>(W(), "tbEdit")->isEnabled());
  EXPECT_TRUE(Ctl<QPushButton>(W(), "cbCancel")->isEnabled());
  EXPECT_FALSE(Ctl<QPushButton>(W(), "cbOk")->isEnabled());
  EXPECT_FALSE(Ctl<QPushButton>(W(), "cbApplyAll")->isEnabled());
  // The tick set on row 0 at the start outlasts the clicks on the heading and on the rejected row.
  EXPECT_TRUE(Ticked(0));

  // A second valid tick: Edit goes off and the editor is emptied.
  PickDistrict(QStringLiteral("Ashby"));
  // Picking a district, even the one already current, drops the ticks but keeps the rows, so the
  // next part starts with none ticked.
  EXPECT_FALSE(Ticked(0));
  ClickRow(1);
  EXPECT_TRUE(Ctl<QPushButton>(W(), "cbEditSel")->isEnabled());
  ClickRow(4);
  EXPECT_EQ(Ctl<QLabel>(W(), "lbSelectCount")->text(), QStringLiteral("Selected=2"));
  EXPECT_FALSE(Ctl<QPushButton>(W(), "cbEditSel")->isEnabled());
  EXPECT_TRUE(Ctl<QLineEdit>(W(), "tbEdit")->text().isEmpty());

  // The space key ticks the current row, as a click on its box would.
  Changes().setCurrentIndex(Row(0).Index());
  // The key goes to the list's current row, so that is set first and the list given the focus.
  // Making row 0 current doesn't tick it; the key does.
  Changes().setFocus();
  QTest::keyClick(&Changes(), Qt::Key_Space);
  EXPECT_TRUE(Ticked(0));
  // Rows 1 and 4 were ticked by clicks and row 0 by the key, which makes 3.
  EXPECT_EQ(Ctl<QLabel>(W(), "lbSelectCount")->text(), QStringLiteral("Selected=3"));

  // Clear unticks every row.
  ASSERT_TRUE(ClickButton(W(), QStringLiteral("cbClearSel")));
  for (int i = 0; i < RowCount(Changes()); ++i) EXPECT_FALSE(Ticked(i)) << i;
  EXPECT_TRUE(Ctl<QLabel>(W(), "lbSelectCount")->text().isEmpty());
  EXPECT_FALSE(Ctl<QPushButton>(W(), "cbClearSel")->isEnabled());
  EXPECT_FALSE(Ctl<QPushButton>(W(), "cbApplySelected")->isEnabled());
  // With rows in the list and none ticked, Apply All is offered again, as it was just after
  // reading.
  EXPECT_TRUE(Ctl<QPushButton>(W(), "cbApplyAll")->isEnabled());
}

// One run of an apply button. Added lists the new slots in order, with the marks they should
// carry, and Message is the whole text of the information box. Name only labels failures.
struct ApplyButtonCase {
  const char* Name;
  const char* Button;
  bool TickFirstAndLast;
  QStringList Added;
  QString Message;
};

TEST_F(ChangeFileWindow, TheFourApplyButtons) {
  // The four cases share one page, with Ashbie, Asby, the rejected "Ash|by", a heading, and
  // "!Esseby". The spelling buttons put "!" before each addition, but "!Esseby" already has one
  // and doesn't get a second. The 2 invalid variations are the rejected row and the heading, and
  // they are counted even when only ticked rows are applied; the valid but unticked Asby is not
  // mentioned.
  const std::vector<ApplyButtonCase> cases = {
      {"ApplyAll",
       "cbApplyAll",
       false,
       {QStringLiteral("Ashbie"), QStringLiteral("Asby"), QStringLiteral("!Esseby")},
       QStringLiteral("3 New variations added.\r\n2 invalid variations were ignored")},
      {"ApplyAllAsSpelling",
       "cbApplyAllSpell",
       false,
       {QStringLiteral("!Ashbie"), QStringLiteral("!Asby"), QStringLiteral("!Esseby")},
       QStringLiteral("3 New variations added.\r\n2 invalid variations were ignored")},
      {"ApplySelected",
       "cbApplySelected",
       true,
       {QStringLiteral("Ashbie"), QStringLiteral("!Esseby")},
       QStringLiteral("2 New variations added.\r\n2 invalid variations were ignored")},
      {"ApplySelectedAsSpelling",
       "cbApplySelSpell",
       true,
       {QStringLiteral("!Ashbie"), QStringLiteral("!Esseby")},
       QStringLiteral("2 New variations added.\r\n2 invalid variations were ignored")},
  };
  const std::string page =
      "<HTML><HEAD>\r\n<TR><TD class=v>Ashbie</TD></TR>\r\n<TR><TD class=v>Asby</TD></TR>\r\n"
      "<TR><TD class=v>Ash|by</TD></TR>\r\n<TR><TD>Older</TD></TR>\r\n"
      "<TR><TD class=v>!Esseby</TD></TR>\r\n";
  for (const ApplyButtonCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Opening the file again puts Ashby back to its two variations. From the second case on, the
    // document has changes from the case before, which is why Open then scripts a Yes.
    Open();
    PickDistrict(QStringLiteral("Ashby"));
    ProcessText("page.html", page);
    if (c.TickFirstAndLast) {
      // Rows 0 and 4 are Ashbie and !Esseby, the first and last of the page.
      ClickRow(0);
      ClickRow(4);
    }
    Apply(c.Button);
    EXPECT_EQ(LastMessage(), c.Message);
    // The information box is the last prompt of the run, because no line is a duplicate and so no
    // details window follows it.
    EXPECT_EQ(f.Scripted.Prompts().back().Style, MsgInformation);
    EXPECT_EQ(Variations(),
              QStringList({QStringLiteral("Ashbey"), QStringLiteral("Asbie")}) + c.Added);
    // The variation list shows them; the window is in the mode after applying.
    EXPECT_EQ(RowCount(*Ctl<QTreeView>(W(), "lvVariations")), 2 + c.Added.size());
    EXPECT_EQ(W().State().EditMode, ModeChangesApplied);
    EXPECT_TRUE(W().Document().FileChanged);
    // The label is emptied, though the document keeps its current district, which Variations above
    // relies on. Tests that apply a second time pick the district again first.
    EXPECT_TRUE(Ctl<QLabel>(W(), "lbApplyTo")->text().isEmpty());
    EXPECT_TRUE(Ctl<QLabel>(W(), "lbWhyError")->text().isEmpty());
    EXPECT_EQ(Ctl<QLabel>(W(), "lbUndo")->text(),
              ToQString(W().Document().Undo.Current().WhatAmI(W().Document().Districts)));
    // Checked apart from the comparison above, which two empty texts would also pass.
    EXPECT_FALSE(Ctl<QLabel>(W(), "lbUndo")->text().isEmpty());
    // Clear is on after a run even in the cases where nothing was ticked.
    EXPECT_TRUE(Ctl<QPushButton>(W(), "cbClearSel")->isEnabled());
    EXPECT_FALSE(Ctl<QPushButton>(W(), "cbApplyAll")->isEnabled());
    EXPECT_TRUE(Ctl<QPushButton>(W(), "cbSave")->isEnabled());
    // Applying keeps the rows and their ticks.
    EXPECT_EQ(RowCount(Changes()), 5);
    EXPECT_EQ(Ticked(0), c.TickFirstAndLast);
    // One undo slot for the run, one Add item per variation.
    const UndoClass& slot = W().Document().Undo.Current();
    // An ASSERT, because the loop reads as many items as were added. Items count from 1, and their
    // names include the "!" the button put in front.
    ASSERT_EQ(slot.Count(), c.Added.size());
    for (int i = 0; i < c.Added.size(); ++i) {
      EXPECT_EQ(slot.Item(i + 1).UndoType, UndoAdd);
      EXPECT_EQ(ToQString(slot.Item(i + 1).NewName), c.Added[i]);
    }
    // Checked within the loop, so that an answer left over is reported under the case that left it
    // and can't be used up by the next one.
    f.Scripted.VerifyAllAnswersUsed();
  }
}

// The limit is on rows that can be added, not on lines. The first file has 21 lines, but one is
// rejected, so 20 remain and no question comes; Apply scripts a single message box, and a question
// would take its answer. The second file has 21 valid lines and is asked about.
TEST_F(ChangeFileWindow, AboveTwentyRowsTheUserIsAskedFirst) {
  std::string twenty;
  for (int i = 1; i <= 20; ++i) twenty += "Ashby Row " + std::to_string(i) + "\r\n";
  Open();
  PickDistrict(QStringLiteral("Ashby"));
  ProcessText("twenty.txt", twenty + "Bad|Row\r\n");
  Apply("cbApplyAll");
  EXPECT_EQ(LastMessage(),
            QStringLiteral("20 New variations added.\r\n1 invalid variations were ignored"));
  // Ashby had 2 variations and gained 20.
  EXPECT_EQ(Variations().size(), 22);

  PickDistrict(QStringLiteral("Carlton"));
  ProcessText("twentyone.txt", twenty + "Ashby Row 21\r\n");
  // After No there is no information box, so one answer is enough and the question itself is the
  // last message.
  f.Scripted.AnswerMsgBox(MsgResultNo);
  ASSERT_TRUE(ClickButton(W(), QStringLiteral("cbApplyAll")));
  EXPECT_EQ(LastMessage(), QStringLiteral("Warning - That will add approximately 21 Variations\r\n"
                                          "Is that what you want to do?"));
  EXPECT_EQ(f.Scripted.Prompts().back().Style, MsgQuestion + MsgYesNo);
  EXPECT_EQ(Variations(), QStringList{QStringLiteral("Carleton")});
  // A refusal leaves the mode as it was, so the button can be pressed again below without picking
  // the district anew.
  EXPECT_EQ(W().State().EditMode, ModeDistrict);

  // Both answers go into the same queue, so their order counts: Yes for the question, then the OK
  // that Apply adds for the information box.
  f.Scripted.AnswerMsgBox(MsgResultYes);
  Apply("cbApplyAll");
  EXPECT_EQ(LastMessage(), QStringLiteral("21 New variations added."));
  // Carlton had 1 variation and gained 21.
  EXPECT_EQ(Variations().size(), 22);
}

// A line is a duplicate if, leaving aside case and blanks at its start, it equals a variation of
// the district, the district's own name, or a row added earlier in the same run. Of the five lines
// three are skipped that way and two added.
TEST_F(ChangeFileWindow, DuplicatesAreSkippedAndListedInTheDetailsWindow) {
  Open();
  PickDistrict(QStringLiteral("Ashby"));
  const QString changes = ProcessText("dupes.txt",
                                      "ASBIE\r\n"     // the district holds it
                                      "Esseby\r\n"    // new
                                      " esseby\r\n"   // repeats the row above
                                      "ashby\r\n"     // the district's own name
                                      "Ashbee\r\n");  // new
  QStringList details;
  Apply("cbApplyAll", &details);
  EXPECT_EQ(f.Scripted.MessageTexts().last(),
            QStringLiteral("2 New variations added.\r\n"
                           "3 lines ignored which duplicate existing variations."));
  // Each text names the line without its leading blank, then the entry it repeats in that entry's
  // own spelling.
  EXPECT_EQ(details, (QStringList{QStringLiteral("Variation ASBIE duplicates Asbie"),
                                  QStringLiteral("Variation esseby duplicates Esseby"),
                                  QStringLiteral("Variation ashby duplicates Ashby")}));
  EXPECT_EQ(Variations(), (QStringList{QStringLiteral("Ashbey"), QStringLiteral("Asbie"),
                                       QStringLiteral("Esseby"), QStringLiteral("Ashbee")}));

  // The details window is about the change file: Save List proposes its name.
  f.Scripted.AnswerMsgBox(MsgResultOk);
  // Scripted directly and not through Apply, because this handler also presses Save and Print. The
  // answer to the save dialog is queued inside it, just before the click that asks for it, and is
  // a cancel, so no list is written.
  f.Scripted.AnswerModal([this](QDialog& dialog) {
    auto& report = static_cast<VarCheck&>(dialog);
    f.Scripted.AnswerSaveFile(std::nullopt);
    report.cbSave()->click();
    report.cbPrint()->click();
    report.cbClose()->click();
  });
  ASSERT_TRUE(ClickButton(W(), QStringLiteral("cbClearSel")));
  // The window is in the mode after applying, so the district is picked again before the second
  // run.
  PickDistrict(QStringLiteral("Ashby"));
  ASSERT_TRUE(ClickButton(W(), QStringLiteral("cbApplyAll")));
  // The save dialog opens while the details window is up, so its place among the prompts isn't
  // fixed; searching from the end finds the newest one.
  const auto saveDialog =
      std::find_if(f.Scripted.Prompts().rbegin(), f.Scripted.Prompts().rend(),
                   [](const RecordedPrompt& p) { return p.Service == QLatin1String("SaveFile"); });
  ASSERT_NE(saveDialog, f.Scripted.Prompts().rend());
  // The proposed name is "Dupe_" followed by the change file's own name, without its folder.
  EXPECT_EQ(saveDialog->FileRequest.FileName, QStringLiteral("Dupe_dupes.txt"));
  ASSERT_FALSE(f.Scripted.PrintedLines().isEmpty());
  EXPECT_TRUE(f.Scripted.PrintedLines().first().contains(changes))
      << f.Scripted.PrintedLines().first().toStdString();
  // The two lines added by the first run, Esseby and Ashbee, are in the district now, so all five
  // are duplicates and nothing is added.
  EXPECT_EQ(f.Scripted.MessageTexts().last(),
            QStringLiteral("0 New variations added.\r\n"
                           "5 lines ignored which duplicate existing variations."));
  EXPECT_EQ(PathText(W().State().ChangeFileName), changes);
}

// Barton's two variations differ only in the case of one letter, so they are a pair before any
// change file is applied. Such pairs are listed after each run but not counted as ignored lines.
TEST_F(ChangeFileWindow, PairsTheDistrictHeldComeUnderTheirHeading) {
  Open();
  PickDistrict(QStringLiteral("Barton"));
  const QString heading =
      QStringLiteral("The following duplicates already existed in this district");
  const QStringList pair = {
      QStringLiteral("Variation Barton On Humber duplicates Barton on Humber")};
  ProcessText("one.txt", "Bartone\r\n");
  QStringList details;
  Apply("cbApplyAll", &details);
  // The details window opens though no line was skipped: the message speaks of the file's lines,
  // the window also of the pair the district held.
  EXPECT_EQ(LastMessage(), QStringLiteral("1 New variations added."));
  EXPECT_EQ(details, QStringList{heading} + pair);

  // Skipped lines first, then the heading, then the pairs.
  PickDistrict(QStringLiteral("Barton"));
  // "BARTONE" repeats the Bartone that the first run added, and "Barton Upon Humber" is new, hence
  // one of each in the message.
  ProcessText("two.txt", "BARTONE\r\nBarton Upon Humber\r\n");
  details.clear();
  f.Scripted.AnswerMsgBox(MsgResultOk);
  f.Scripted.AnswerModal([&details](QDialog& dialog) {
    auto& report = static_cast<VarCheck&>(dialog);
    for (int i = 0; i < report.List1()->count(); ++i) details << report.List1()->item(i)->text();
    report.cbClose()->click();
  });
  ASSERT_TRUE(ClickButton(W(), QStringLiteral("cbApplyAll")));
  EXPECT_EQ(LastMessage(), QStringLiteral("1 New variations added.\r\n"
                                          "1 lines ignored which duplicate existing variations."));
  const QStringList skipped = {QStringLiteral("Variation BARTONE duplicates Bartone")};
  EXPECT_EQ(details, skipped + QStringList{heading} + pair);
  // The details window is the last prompt, so it comes after the information box has been
  // answered.
  EXPECT_EQ(f.Scripted.Prompts().back().Text, QStringLiteral("Details of Duplicates"));
}

TEST_F(ChangeFileWindow, SavedVariationsReadBackAsRowsOfAnotherDistrict) {
  // No two variations here are alike, so the read shows no results window and Open is told not to
  // expect one.
  Open(
      "Ashby+Leicestershire+x+1837+3+9999+0+15+3b|Ashbe|!Ashbey|Ashbie|!%Asbie|Asby|Esby|"
      "Essebi|Esseby|Eseby|%Ashby%1850\r\n"
      "Carlton+Yorkshire+x+1837+3+9999+0+9+5a|Carleton\r\n",
      false);
  PickDistrict(QStringLiteral("Ashby"));
  QTreeView& list = *Ctl<QTreeView>(W(), "lvVariations");
  ASSERT_EQ(RowCount(list), 10);
  // Three rows, chosen out of order with Ctrl; they are saved in list order.
  const std::vector<int> picks = {7, 1, 4};
  for (size_t i = 0; i < picks.size(); ++i) {
    // The first click goes without Ctrl and selects its row alone; the other two add to that
    // selection.
    ClickItem(list, picks[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
  }
  ASSERT_EQ(W().State().EditMode, ModeManyVariations);
  // The texts are taken from the rows shown, so the test holds whatever order the list puts the
  // ten variations in.
  const QStringList expected = {RowAt(list, 1).Text(), RowAt(list, 4).Text(),
                                RowAt(list, 7).Text()};

  const QString saved = PathText((folder.Path() / "saved.txt").string());
  // Something already stands at the chosen path, so the comparison of the whole content below also
  // shows that nothing of it remains.
  Write(folder.Path(), "saved.txt", "an older file, replaced\r\n");
  f.Scripted.AnswerSaveFile(saved);
  f.Scripted.AnswerMsgBox(MsgResultOk);
  ASSERT_TRUE(ClickButton(W(), QStringLiteral("cbSaveVariations")));
  // The last prompt is the box that reports the save, so the save dialog is the one before it.
  const RecordedPrompt& dialog = f.Scripted.Prompts()[f.Scripted.Prompts().size() - 2];
  EXPECT_EQ(dialog.Service, QStringLiteral("SaveFile"));
  EXPECT_EQ(dialog.FileRequest.DialogTitle, QStringLiteral("Open Variation Save File"));
  EXPECT_EQ(dialog.FileRequest.Flags, 0x8006);
  EXPECT_EQ(dialog.FileRequest.DefaultExt, QStringLiteral("txt"));
  EXPECT_TRUE(dialog.FileRequest.FileName.isEmpty());
  EXPECT_EQ(LastMessage(), QStringLiteral("3 Variations Saved to ") + saved);
  // Each row ends in \r\n, the last one too, and the bytes are those of the code page, so the text
  // is converted before comparing.
  EXPECT_EQ(Slurp(saved), FromQStringLossy(expected.join(QStringLiteral("\r\n"))) + "\r\n");

  PickDistrict(QStringLiteral("Carlton"));
  Process(saved);
  EXPECT_EQ(RowTexts(Changes()), expected);
  Apply("cbApplyAll");
  EXPECT_EQ(LastMessage(), QStringLiteral("3 New variations added."));
  // Marks such as "!" and "%" are part of the saved text and come back with it, so the other
  // district gets the same variations.
  EXPECT_EQ(Variations(), QStringList{QStringLiteral("Carleton")} + expected);
}

// The path given is that of a folder, which can't be read as a file whatever rights the tests run
// with.
TEST_F(ChangeFileWindow, AChangeFileThatCannotBeReadChangesNothing) {
  Open();
  PickDistrict(QStringLiteral("Ashby"));
  const QString first = ProcessText("first.txt", "Esseby\r\nAsby\r\n");
  // Ticks a row so that the checks below can tell a list left alone from one filled again with the
  // same texts.
  ClickRow(1);
  const QString folderPath = PathText((folder.Path() / "a folder").string());
  QDir().mkpath(folderPath);
  f.Scripted.AnswerMsgBox(MsgResultOk);
  Process(folderPath);
  EXPECT_TRUE(LastMessage().startsWith(QStringLiteral("The change file ") + folderPath +
                                       QStringLiteral(" could not be read.\r\n")))
      << LastMessage().toStdString();
  EXPECT_GT(LastMessage().size(), (QStringLiteral("The change file ") + folderPath).size() + 20);
  EXPECT_EQ(f.Scripted.Prompts().back().Style, MsgExclamation);
  // Rows, ticks, file name and district all stay as the first file left them, so a failed read
  // must not clear the list before it knows that it can fill it.
  EXPECT_EQ(RowTexts(Changes()), (QStringList{QStringLiteral("Esseby"), QStringLiteral("Asby")}));
  EXPECT_TRUE(Ticked(1));
  EXPECT_EQ(PathText(W().State().ChangeFileName), first);
  EXPECT_EQ(Variations(), (QStringList{QStringLiteral("Ashbey"), QStringLiteral("Asbie")}));
  EXPECT_FALSE(W().Document().FileChanged);
}

TEST_F(ChangeFileWindow, AFailedSaveSaysWhyAndLeavesTheOldFileAsItWas) {
  Open();
  PickDistrict(QStringLiteral("Ashby"));
  QTreeView& list = *Ctl<QTreeView>(W(), "lvVariations");
  ClickItem(list, 0);
  // The folder "missing" doesn't exist, so the save fails before a byte is written, with the
  // system's own text for the reason.
  const QString target = PathText((folder.Path() / "missing" / "saved.txt").string());
  f.Scripted.AnswerSaveFile(target);
  f.Scripted.AnswerMsgBox(MsgResultOk);
  ASSERT_TRUE(ClickButton(W(), QStringLiteral("cbSaveVariations")));
  EXPECT_TRUE(LastMessage().startsWith(QStringLiteral("The variations could not be saved to ") +
                                       target + QStringLiteral("\r\n")))
      << LastMessage().toStdString();
  EXPECT_TRUE(LastMessage().contains(QStringLiteral("No such file or directory")));
  EXPECT_EQ(f.Scripted.Prompts().back().Style, MsgExclamation);
  EXPECT_FALSE(QFile::exists(target));
  // The selection's mode stays, so the user could save again to another place; the second part
  // below builds on the row still selected.
  EXPECT_EQ(W().State().EditMode, ModeOneVariation);
  EXPECT_FALSE(W().Document().FileChanged);

  // A write that fails part way, over a file that exists: the old file stays.
  // A file size limit makes it fail for root too.
  const QString old = Write(folder.Path(), "old.txt", std::string(64, 'o') + "\r\n");
  // Adds a second row to the selection. Ashbey and Asbie with their line ends are 15 bytes, well
  // over the limit of 4 set below.
  ClickItem(list, 1, Qt::ControlModifier);
  f.Scripted.AnswerSaveFile(old);
  f.Scripted.AnswerMsgBox(MsgResultOk);
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Only the soft limit is lowered; the hard one stays, so the process may raise the soft limit
  // again afterwards.
  struct rlimit small = saved;
  small.rlim_cur = 4;
  // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error that the window can report.
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and asserted later: an ASSERT here would leave the test with the limit
  // still on, and it holds for the whole process.
  const bool clicked = ClickButton(W(), QStringLiteral("cbSaveVariations"));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  ASSERT_TRUE(clicked);
  EXPECT_TRUE(LastMessage().startsWith(QStringLiteral("The variations could not be saved to ") +
                                       old + QStringLiteral("\r\n")))
      << LastMessage().toStdString();
  EXPECT_TRUE(LastMessage().contains(QStringLiteral("File too large")));
  // All 66 bytes of the old file are still there, so the new text can't have been written straight
  // over it.
  EXPECT_EQ(Slurp(old), std::string(64, 'o') + "\r\n");
  // Counts the entries of the scratch folder, which also shows that the failed save above didn't
  // create "missing".
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                          std::filesystem::directory_iterator()),
            2);  // districts.txt and old.txt, no temporary file left
}

TEST_F(ChangeFileWindow, ARejectedRowPutRightInTheEditorIsAddedWithOk) {
  Open();
  PickDistrict(QStringLiteral("Ashby"));
  ProcessText("mixed.html", kMixedPage);
  // A click on a rejected row puts its text in the editor in place of ticking it.
  ClickRow(2);
  ASSERT_EQ(Ctl<QLineEdit>(W(), "tbEdit")->text(), QStringLiteral("Ash|by"));
  // Ctrl+A, then the corrected text typed over it.
  QTest::keyClick(Ctl<QLineEdit>(W(), "tbEdit"), Qt::Key_A, Qt::ControlModifier);
  // The keys arrive one by one, as from a user, and the first replaces the selected text.
  QTest::keyClicks(Ctl<QLineEdit>(W(), "tbEdit"), QStringLiteral("Ashbye"));
  ASSERT_EQ(Ctl<QLineEdit>(W(), "tbEdit")->text(), QStringLiteral("Ashbye"));
  ASSERT_TRUE(ClickButton(W(), QStringLiteral("cbOk")));
  // The corrected text is added as a new last variation; the others keep their places.
  EXPECT_EQ(Variations(), (QStringList{QStringLiteral("Ashbey"), QStringLiteral("Asbie"),
                                       QStringLiteral("Ashbye")}));
}

TEST_F(ChangeFileWindow, EditStartsAnAddOfTheOneTickedRow) {
  Open();
  PickDistrict(QStringLiteral("Ashby"));
  ProcessText("mixed.html", kMixedPage);
  // Row 4 is Esseby, and its tick is the only one, which Edit needs.
  ClickRow(4);
  ASSERT_TRUE(ClickButton(W(), QStringLiteral("cbEditSel")));
  EXPECT_EQ(Ctl<QLineEdit>(W(), "tbEdit")->text(), QStringLiteral("Esseby"));
  EXPECT_EQ(W().State().EditMode, ModeNewValid);
  ASSERT_TRUE(ClickButton(W(), QStringLiteral("cbOk")));
  EXPECT_EQ(Variations().last(), QStringLiteral("Esseby"));
}

// The three additions of one run share one undo slot, yet each click takes back a single one, so
// three clicks are needed to get back to the start.
TEST_F(ChangeFileWindow, UndoTakesBackTheAdditionsNewestFirst) {
  Open();
  PickDistrict(QStringLiteral("Ashby"));
  ProcessText("three.txt", "Esseby\r\nAsby\r\nAshbee\r\n");
  Apply("cbApplyAll");
  const QStringList before = {QStringLiteral("Ashbey"), QStringLiteral("Asbie")};
  ASSERT_EQ(Variations(), before + QStringList({QStringLiteral("Esseby"), QStringLiteral("Asby"),
                                                QStringLiteral("Ashbee")}));
  const QStringList live = {QStringLiteral("Esseby"), QStringLiteral("Asby"),
                            QStringLiteral("Ashbee")};
  for (int undone = 1; undone <= 3; ++undone) {
    ASSERT_TRUE(ClickButton(W(), QStringLiteral("cbUndo")));
    // Read from the list shown, because in the record an undone addition leaves a deleted slot
    // behind. Both sides are sorted, as the order of the rows isn't what is tested.
    QStringList shown = RowTexts(*Ctl<QTreeView>(W(), "lvVariations"));
    shown.sort();
    // After the first click live.mid(0, 2) leaves Esseby and Asby, so Ashbee, the newest, went
    // first; after the third nothing of the run is left.
    QStringList expected = before + live.mid(0, 3 - undone);
    expected.sort();
    EXPECT_EQ(shown, expected) << undone;
  }
}

// Every byte of the code page, also those it leaves undefined, comes through
// the change list into the district as it stood in the file.
TEST_F(ChangeFileWindow, CodePageBytesReachTheDistrictUnchanged) {
  Open();
  PickDistrict(QStringLiteral("Carlton"));
  // A hex escape takes in every hex digit that follows it. The letters after these are n or t,
  // which are none; a letter from a to f there would change the byte.
  const std::string bytes[] = {"Carlt\xF6n", "Carl\x81ton", "Carl\x9Dton", "Carl\x80ton",
                               "Carlt\xFFn"};
  std::string file;
  for (const std::string& line : bytes) file += line + "\r\n";
  ProcessText("bytes.txt", file);
  ASSERT_EQ(RowCount(Changes()), 5);
  Apply("cbApplyAll");
  const DistrictRecord& d = W().Document().District(W().Document().CurrentDistrict);
  // Carleton and the five lines of the file.
  ASSERT_EQ(d.VariationCount(), 6);
  // Slots count from 1 and slot 1 is Carleton, so line k of the file is in slot k + 2. The stored
  // bytes are compared directly, since going through QString could hide a change.
  for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(d.Variations[k + 2].Text.View(), bytes[k]) << k;
}

}  // namespace
}  // namespace quorvin
