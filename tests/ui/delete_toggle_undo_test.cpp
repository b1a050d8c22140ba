// Delete, the marker toggles and Undo on the real window, and a session of
// edits saved and read back byte for byte.

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "core/district_file.h"
#include "tests/support/widget_helpers.h"
#include "tests/ui/editing_fixture.h"
#include "ui/main_window/variation_list_model.h"

namespace quorvin {
namespace {

using testing::EditingLine;
using testing::EditingLines;
using testing::EditingWindow;
using testing::FileBytes;
using testing::ListRow;
using testing::Q;
using testing::RowAt;
using testing::RowCount;
using testing::RowTexts;
using Texts = std::vector<std::string>;

// Barton (2) with four variations, Chard (3) with every kind of marker.
std::vector<std::string> MarkedLines() {
  // The array counts from 0 and the district numbers from 1, so lines[1] is district 2 and
  // lines[2] district 3. The other districts stay as EditingLines gives them.
  std::vector<std::string> lines = EditingLines();
  lines[1] = "Barton+Shire+x+1837+3+9999+0+2+|Bartons|Old Barton|Barton Moor|Bartin";
  lines[2] = "Chard+Shire+x+1837+3+9999+0+3+|Chard Moor|!Chardd|%Charde|!%Chardy|Chard%Vol";
  return lines;
}
// Numbers as the document counts districts, one more than the index of the same line in
// MarkedLines().
constexpr int32_t kBarton = 2;
constexpr int32_t kChard = 3;

TEST(DeleteVariations, OneRowAskedAndAnsweredNoThenYes) {
  EditingWindow f(MarkedLines());
  Form1& w = f.W();
  f.ClickDistrict(kBarton);
  f.ClickVariation(QStringLiteral("Old Barton"));
  // The answer is queued before the press, because the question comes up while the press is still
  // being handled.
  f.Scripted.AnswerMsgBox(MsgResultNo);
  f.Press("cbDelete");
  ASSERT_FALSE(f.Scripted.Prompts().empty());
  const testing::RecordedPrompt& asked = f.Scripted.Prompts().back();
  EXPECT_EQ(asked.Text, QStringLiteral("Are you sure you want to delete variation Old Barton"));
  EXPECT_EQ(asked.Style, MsgQuestion + MsgYesNo);
  EXPECT_TRUE(asked.Title.isEmpty());
  EXPECT_EQ(f.Slots(kBarton), (Texts{"Bartons", "Old Barton", "Barton Moor", "Bartin"}));
  // Answering No keeps the records but drops the selection and the text in the edit box. That is
  // why the row is clicked again before the next Delete.
  EXPECT_EQ(f.S().EditMode, ModeDistrict);
  EXPECT_TRUE(Ctl<QLineEdit>(w, "tbEdit")->text().isEmpty());
  EXPECT_FALSE(f.Doc().FileChanged);
  EXPECT_EQ(f.Doc().Undo.Current().Count(), 0);

  // The Delete key in the list presses Delete.
  f.ClickVariation(QStringLiteral("Old Barton"));
  f.Scripted.AnswerMsgBox(MsgResultYes);
  QTest::keyClick(Ctl<QTreeView>(w, "lvVariations"), Qt::Key_Delete);
  // A deleted variation keeps its slot, with a tab as its text, so the slots behind it keep their
  // numbers. The count stays 4 although the list shows three rows.
  EXPECT_EQ(f.Slots(kBarton), (Texts{"Bartons", "\t", "Barton Moor", "Bartin"}));
  EXPECT_EQ(f.District(kBarton).VariationCount(), 4);
  EXPECT_EQ(Ctl<QLabel>(w, "lbUndo")->text(), QStringLiteral("Delete Old Barton from Barton"));
  EXPECT_EQ(f.VariationRows(), (QStringList{QStringLiteral("Bartin"), QStringLiteral("Barton Moor"),
                                            QStringLiteral("Bartons")}));
  EXPECT_EQ(f.S().EditMode, ModeDistrict);
  EXPECT_EQ(f.S().CurrentVariation, 0);
  EXPECT_TRUE(f.Doc().FileChanged);
  EXPECT_TRUE(Ctl<QTreeView>(w, "lvAlpha")->hasFocus());
  // With nothing selected the key does nothing (Delete is disabled).
  const size_t prompts = f.Scripted.Prompts().size();
  QTest::keyClick(Ctl<QTreeView>(w, "lvVariations"), Qt::Key_Delete);
  // An unchanged prompt count shows that the key did not even bring up the question.
  EXPECT_EQ(f.Scripted.Prompts().size(), prompts);
}

TEST(DeleteVariations, ThreeRowsInListOrderThenThreeUndos) {
  EditingWindow f(MarkedLines());
  Form1& w = f.W();
  f.ClickDistrict(kBarton);
  // The rows are clicked in the order Old Barton, Bartons, Barton Moor, but stand in the list as
  // Barton Moor, Bartons, Old Barton. The captions checked after the delete therefore tell list
  // order from click order.
  f.ClickVariation(QStringLiteral("Old Barton"));
  f.ClickVariation(QStringLiteral("Bartons"), Qt::ControlModifier);
  f.ClickVariation(QStringLiteral("Barton Moor"), Qt::ControlModifier);
  ASSERT_EQ(f.S().EditMode, ModeManyVariations);
  f.Scripted.AnswerMsgBox(MsgResultNo);
  f.Press("cbDelete");
  // With several rows selected the question gives their number instead of a name.
  EXPECT_EQ(f.Scripted.Prompts().back().Text,
            QStringLiteral("Are you sure you want to delete these 3 variations?"));
  EXPECT_EQ(f.Slots(kBarton), (Texts{"Bartons", "Old Barton", "Barton Moor", "Bartin"}));
  EXPECT_EQ(f.S().EditMode, ModeDistrict);

  // The No above ended the selection of several rows, so it is built again from a plain click.
  f.ClickVariation(QStringLiteral("Old Barton"));
  f.ClickVariation(QStringLiteral("Bartons"), Qt::ControlModifier);
  f.ClickVariation(QStringLiteral("Barton Moor"), Qt::ControlModifier);
  f.Scripted.AnswerMsgBox(MsgResultYes);
  f.Press("cbDelete");
  EXPECT_EQ(f.Slots(kBarton), (Texts{"\t", "\t", "\t", "Bartin"}));
  EXPECT_EQ(f.VariationRows(), (QStringList{QStringLiteral("Bartin")}));
  // One item per row, in list order: the lowest row's is the newest.
  EXPECT_EQ(f.Doc().Undo.Current().Count(), 3);
  EXPECT_EQ(Ctl<QLabel>(w, "lbUndo")->text(), QStringLiteral("Delete Old Barton from Barton"));

  // Each Undo fills the first deleted slot, so the texts come back in other slots.
  f.Press("cbUndo");
  EXPECT_EQ(f.Slots(kBarton), (Texts{"Old Barton", "\t", "\t", "Bartin"}));
  EXPECT_EQ(Ctl<QLabel>(w, "lbUndo")->text(), QStringLiteral("Delete Bartons from Barton"));
  f.Press("cbUndo");
  EXPECT_EQ(Ctl<QLabel>(w, "lbUndo")->text(), QStringLiteral("Delete Barton Moor from Barton"));
  f.Press("cbUndo");
  // The Undos bring back Old Barton, Bartons and Barton Moor in that order, into slots 1, 2 and 3.
  // Old Barton and Bartons have thus changed places against the start, while Barton Moor is back
  // in its own slot.
  EXPECT_EQ(f.Slots(kBarton), (Texts{"Old Barton", "Bartons", "Barton Moor", "Bartin"}));
  EXPECT_TRUE(Ctl<QLabel>(w, "lbUndo")->text().isEmpty());
  EXPECT_EQ(f.VariationRows().size(), 4);
  EXPECT_EQ(f.S().EditMode, ModeDistrict);
}

TEST(DeleteVariations, UndoAppendsWhenNoSlotIsFree) {
  EditingWindow f(MarkedLines());
  f.ClickDistrict(kBarton);
  f.ClickVariation(QStringLiteral("Bartin"));
  f.Scripted.AnswerMsgBox(MsgResultYes);
  f.Press("cbDelete");
  // The freed slot is taken by an edit of the record before Undo runs.
  ASSERT_TRUE(f.Doc().SetVariationText(kBarton, 4, "Barton Hall"));
  f.Press("cbUndo");
  // Barton Hall stays in slot 4 and Bartin goes into a new slot 5, so the restored text does not
  // overwrite the newer one.
  EXPECT_EQ(f.Slots(kBarton),
            (Texts{"Bartons", "Old Barton", "Barton Moor", "Barton Hall", "Bartin"}));
}

// The rows of the list as (text, selected) in list order.
std::vector<std::pair<QString, bool>> RowStates(QTreeView& list) {
  // Text and selection are kept together in row order, so one comparison covers the order, the
  // texts and the highlighting.
  std::vector<std::pair<QString, bool>> rows;
  for (int i = 0; i < RowCount(list); ++i)
    rows.emplace_back(RowAt(list, i).Text(), RowAt(list, i).Selected());
  return rows;
}

TEST(MarkerToggles, AddShriekOnAMixedSelectionKeepsTheRowsInPlace) {
  EditingWindow f(MarkedLines());
  Form1& w = f.W();
  f.ClickDistrict(kChard);
  // The order is taken before the toggle because a toggle rewrites the rows where they stand. A
  // list filled afresh would bring the texts that start with ! to the front.
  const QStringList before = f.VariationRows();
  f.ClickVariation(QStringLiteral("Chard Moor"));
  f.ClickVariation(QStringLiteral("%Charde"), Qt::ControlModifier);
  f.ClickVariation(QStringLiteral("Chard%Vol"), Qt::ControlModifier);
  EXPECT_EQ(Ctl<QPushButton>(w, "cbShriek")->text(), QStringLiteral("Add !"));
  // The caption says Remove although Chard Moor, one of the three selected rows, has no % at all.
  EXPECT_EQ(Ctl<QPushButton>(w, "cbDate")->text(), QStringLiteral("Remove Date%"));
  f.Press("cbShriek");
  // Rows in the same places, with the new texts, still selected.
  std::vector<std::pair<QString, bool>> expected;
  for (const QString& text : before) {
    // The texts of this district all differ, so the text alone is enough to pick out the three
    // rows that were clicked.
    const bool chosen = text == QStringLiteral("Chard Moor") || text == QStringLiteral("%Charde") ||
                        text == QStringLiteral("Chard%Vol");
    expected.emplace_back(chosen ? QStringLiteral("!") + text : text, chosen);
  }
  EXPECT_EQ(RowStates(*Ctl<QTreeView>(w, "lvVariations")), expected);
  // The ! goes in front of the whole text, also before a % that is already there: %Charde becomes
  // !%Charde. Slots 2 and 4 were not selected and keep what they had.
  EXPECT_EQ(f.Slots(kChard),
            (Texts{"!Chard Moor", "!Chardd", "!%Charde", "!%Chardy", "!Chard%Vol"}));
  // The rows are still highlighted, but the window is back in district mode with the toggles
  // disabled. Another toggle needs a new click in the list first.
  EXPECT_FALSE(Ctl<QPushButton>(w, "cbShriek")->isEnabled());
  EXPECT_FALSE(Ctl<QPushButton>(w, "cbDate")->isEnabled());
  EXPECT_EQ(f.S().EditMode, ModeDistrict);
  EXPECT_TRUE(Ctl<QLineEdit>(w, "tbEdit")->text().isEmpty());
  EXPECT_TRUE(f.Doc().FileChanged);
  EXPECT_EQ(f.Doc().Undo.Current().Count(), 3);
  // The caption is the item of the lowest selected row.
  EXPECT_EQ(before.back(), QStringLiteral("Chard%Vol"));
  EXPECT_EQ(Ctl<QLabel>(w, "lbUndo")->text(), QStringLiteral("Change Chard%Vol to !Chard%Vol"));

  for (int k = 0; k < 3; ++k) f.Press("cbUndo");
  EXPECT_EQ(f.Slots(kChard), (Texts{"Chard Moor", "!Chardd", "%Charde", "!%Chardy", "Chard%Vol"}));
  EXPECT_TRUE(Ctl<QLabel>(w, "lbUndo")->text().isEmpty());
  // The same texts in the same order as before the toggle, now that the last Undo has filled the
  // list again.
  EXPECT_EQ(f.VariationRows(), before);
}

TEST(MarkerToggles, RemoveShriekAndTheDateMarkerOneItemPerRow) {
  EditingWindow f(MarkedLines());
  Form1& w = f.W();
  f.ClickDistrict(kChard);
  f.ClickVariation(QStringLiteral("!Chardd"));
  f.ClickVariation(QStringLiteral("Chard Moor"), Qt::ControlModifier);
  f.ClickVariation(QStringLiteral("!%Chardy"), Qt::ControlModifier);
  EXPECT_EQ(Ctl<QPushButton>(w, "cbShriek")->text(), QStringLiteral("Remove !"));
  f.Press("cbShriek");
  // Chard Moor had no ! to lose and stays as it is, while !%Chardy loses the ! and keeps its %.
  EXPECT_EQ(f.Slots(kChard), (Texts{"Chard Moor", "Chardd", "%Charde", "%Chardy", "Chard%Vol"}));
  // Unchanged rows record an item too.
  EXPECT_EQ(f.Doc().Undo.Current().Count(), 3);

  // The plain click replaces the rows left highlighted by the toggle, so the two Ctrl clicks build
  // a new selection of three.
  f.ClickVariation(QStringLiteral("%Charde"));
  f.ClickVariation(QStringLiteral("%Chardy"), Qt::ControlModifier);
  f.ClickVariation(QStringLiteral("Chard%Vol"), Qt::ControlModifier);
  EXPECT_EQ(Ctl<QPushButton>(w, "cbDate")->text(), QStringLiteral("Remove Date%"));
  f.Press("cbDate");
  // Removing the date marker takes off a % at the start of the text. The one inside Chard%Vol
  // stays, and so that row's caption below has the same text on both sides.
  EXPECT_EQ(f.Slots(kChard), (Texts{"Chard Moor", "Chardd", "Charde", "Chardy", "Chard%Vol"}));
  EXPECT_EQ(f.Doc().Undo.Current().Count(), 6);
  EXPECT_EQ(Ctl<QLabel>(w, "lbUndo")->text(), QStringLiteral("Change Chard%Vol to Chard%Vol"));

  f.ClickVariation(QStringLiteral("Chardd"));
  EXPECT_EQ(Ctl<QPushButton>(w, "cbDate")->text(), QStringLiteral("Add Date%"));
  f.Press("cbDate");
  // Slot 2 has now gone from !Chardd to Chardd to %Chardd. Three items from the first toggle,
  // three from the second and one from this one make the seven undone below.
  EXPECT_EQ(f.Slots(kChard), (Texts{"Chard Moor", "%Chardd", "Charde", "Chardy", "Chard%Vol"}));

  // Seven items, seven Undos, newest first; the unchanged rows' change nothing.
  for (int k = 0; k < 7; ++k) f.Press("cbUndo");
  EXPECT_EQ(f.Slots(kChard), (Texts{"Chard Moor", "!Chardd", "%Charde", "!%Chardy", "Chard%Vol"}));
  EXPECT_TRUE(Ctl<QLabel>(w, "lbUndo")->text().isEmpty());
}

TEST(MarkerToggles, NoRescanUntilTheNextEdit) {
  std::vector<std::string> lines = MarkedLines();
  lines[2] = "Chard+Shire+x+1837+3+9999+0+3+|Charde|%Charde|Chardy";
  EditingWindow f(lines);
  Form1& w = f.W();
  f.ClickDistrict(kChard);
  // The colour of a row that is no duplicate, taken before the toggle to compare with afterwards.
  const QColor plain = f.VariationRow(QStringLiteral("Charde"))->Foreground();
  f.ClickVariation(QStringLiteral("%Charde"));
  f.Press("cbDate");  // two "Charde" now
  EXPECT_EQ(f.Slots(kChard), (Texts{"Charde", "Charde", "Chardy"}));
  // Variations is indexed by slot number from 1, unlike the vector from Slots(). This is therefore
  // the first Charde, and Variations[2] further down is the one that lost its %.
  EXPECT_FALSE(f.District(kChard).Variations[1].IsDuplicate);
  EXPECT_EQ(f.District(kChard).DuplicateCount, 0);
  EXPECT_EQ(RowAt(*Ctl<QTreeView>(w, "lvVariations"), 1).Text(), QStringLiteral("Charde"));
  EXPECT_EQ(RowAt(*Ctl<QTreeView>(w, "lvVariations"), 1).Foreground(), plain);
  // The next edit's rescan finds the pair.
  f.AddVariation(kChard, QStringLiteral("Chardley"));
  // The two equal texts count as one duplicate, and it is the later slot of the pair that is
  // checked for the mark.
  EXPECT_EQ(f.District(kChard).DuplicateCount, 1);
  EXPECT_TRUE(f.District(kChard).Variations[2].IsDuplicate);
}

TEST(MarkerToggles, AVariationWithATrailingSpaceIsUndoneToo) {
  std::vector<std::string> lines = MarkedLines();
  lines[1] = "Barton+Shire+x+1837+3+9999+0+2+|Old Barton |Bartons";
  EditingWindow f(lines);
  f.ClickDistrict(kBarton);
  f.ClickVariation(QStringLiteral("Old Barton "));
  f.Press("cbShriek");
  EXPECT_EQ(f.Slots(kBarton), (Texts{"!Old Barton ", "Bartons"}));
  // The two spaces before "to" are right: the first belongs to the variation, the second to the
  // caption. The Undo has to give back the text with its space.
  EXPECT_EQ(Ctl<QLabel>(f.W(), "lbUndo")->text(),
            QStringLiteral("Change Old Barton  to !Old Barton "));
  f.Press("cbUndo");
  EXPECT_EQ(f.Slots(kBarton), (Texts{"Old Barton ", "Bartons"}));
}

// Undo after toggles: each Undo puts its row back in its place and, as every
// fill does, leaves no row chosen. The second one only moves the row that
// changed.
TEST(UndoCommand, AnUndoneToggleMovesItsRowBackAndLeavesNoRowChosen) {
  EditingWindow f(MarkedLines());
  Form1& w = f.W();
  const auto rows = [](std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts) list << QLatin1String(text);
    return list;
  };
  f.ClickDistrict(kBarton);
  f.ClickVariation(QStringLiteral("Bartons"));
  f.ClickVariation(QStringLiteral("Old Barton"), Qt::ControlModifier);
  f.Press("cbShriek");
  // The toggle left both rows in place, so the marked texts stand where Bartons and Old Barton
  // stood and the list is out of sorted order for now.
  EXPECT_EQ(f.VariationRows(), rows({"Bartin", "Barton Moor", "!Bartons", "!Old Barton"}));
  f.Press("cbUndo");
  // This Undo takes back Old Barton, the lower row and so the newer item. The list is sorted again
  // with it, and !Bartons, still marked, moves to the front.
  EXPECT_EQ(f.VariationRows(), rows({"!Bartons", "Bartin", "Barton Moor", "Old Barton"}));
  EXPECT_TRUE(Ctl<QTreeView>(w, "lvVariations")->selectionModel()->selectedRows().isEmpty());

  // A row is chosen first, so that the empty selection checked below is the work of the Undo and
  // was not there already.
  f.ClickVariation(QStringLiteral("Bartin"));
  // The spies are set up after the first Undo and so count only the signals of the second.
  QSignalSpy resets(&w.VariationRows(), &QAbstractItemModel::modelReset);
  QSignalSpy moves(&w.VariationRows(), &QAbstractItemModel::rowsMoved);
  f.Press("cbUndo");
  EXPECT_EQ(f.VariationRows(), rows({"Bartin", "Barton Moor", "Bartons", "Old Barton"}));
  EXPECT_TRUE(Ctl<QTreeView>(w, "lvVariations")->selectionModel()->selectedRows().isEmpty());
  EXPECT_FALSE(Ctl<QTreeView>(w, "lvVariations")->selectionModel()->currentIndex().isValid());
  EXPECT_FALSE(Ctl<QPushButton>(w, "cbDelete")->isEnabled());
  EXPECT_EQ(resets.count(), 0);
  // Bartons loses its ! and goes from row 0 to row 2, behind Bartin and Barton Moor. That is one
  // move, with no reset of the model.
  EXPECT_EQ(moves.count(), 1);
}

TEST(UndoCommand, EmptyHistoryDoesNothing) {
  EditingWindow f;
  Form1& w = f.W();
  f.ClickDistrict(1);
  // A text set by hand, which would be gone if an Undo without any item still touched the label.
  Ctl<QLabel>(w, "lbWhyError")->setText(QStringLiteral("left alone"));
  f.Press("cbUndo");
  EXPECT_EQ(Ctl<QLabel>(w, "lbWhyError")->text(), QStringLiteral("left alone"));
  EXPECT_FALSE(f.Doc().FileChanged);
  EXPECT_EQ(f.Slots(1), (Texts{"Alfords", "Old Alford"}));
}

TEST(UndoCommand, AcrossDistrictsThreeEightThree) {
  EditingWindow f;
  Form1& w = f.W();
  f.AddVariation(3, QStringLiteral("Chardy"));
  f.AddVariation(3, QStringLiteral("Chardley"));
  f.AddVariation(8, QStringLiteral("Hexam"));
  f.AddVariation(3, QStringLiteral("Chardford"));
  // Three consecutive slots; the first edit after start-up lands in slot 2.
  EXPECT_EQ(f.Doc().Undo.CurrentUndoSlot, 4);
  // Edits that follow each other in one district share a slot: both early Chard edits are in slot
  // 2 and Hexham's is in slot 3. Coming back to Chard opens slot 4 instead of adding to slot 2.
  EXPECT_EQ(f.Doc().Undo.UndoSlots[2].Count(), 2);
  EXPECT_EQ(f.Doc().Undo.UndoSlots[3].Count(), 1);
  EXPECT_EQ(f.Doc().Undo.UndoSlots[4].Count(), 1);

  f.ClickDistrict(5);  // looking elsewhere
  f.Press("cbUndo");
  // The Undo goes to the district of its item by itself, here from 5 to 3.
  EXPECT_EQ(f.Doc().CurrentDistrict, 3);
  EXPECT_EQ(Ctl<QLabel>(w, "lbApplyTo")->text(), QStringLiteral("Chard"));
  // An undone add leaves a tab in its slot, as a delete does, so Chard still has five slots.
  EXPECT_EQ(f.Slots(3), (Texts{"Chards", "Old Chard", "Chardy", "Chardley", "\t"}));
  EXPECT_EQ(Ctl<QLabel>(w, "lbUndo")->text(), QStringLiteral("Add Hexam to Hexham"));
  f.Press("cbUndo");
  EXPECT_EQ(f.Doc().CurrentDistrict, 8);
  EXPECT_EQ(f.Slots(8), (Texts{"Hexhams", "Old Hexham", "\t"}));
  EXPECT_EQ(f.VariationRows(),
            (QStringList{QStringLiteral("Hexhams"), QStringLiteral("Old Hexham")}));
  // With slots 4 and 3 used up, the caption comes from slot 2, whose two Chard items are undone
  // newest first: Chardley, then Chardy.
  EXPECT_EQ(Ctl<QLabel>(w, "lbUndo")->text(), QStringLiteral("Add Chardley to Chard"));
  f.Press("cbUndo");
  EXPECT_EQ(f.Doc().CurrentDistrict, 3);
  EXPECT_EQ(Ctl<QLabel>(w, "lbUndo")->text(), QStringLiteral("Add Chardy to Chard"));
  f.Press("cbUndo");
  EXPECT_EQ(f.Slots(3), (Texts{"Chards", "Old Chard", "\t", "\t", "\t"}));
  EXPECT_TRUE(Ctl<QLabel>(w, "lbUndo")->text().isEmpty());
  EXPECT_EQ(f.S().EditMode, ModeDistrict);
  // Nothing more to undo.
  f.Press("cbUndo");
  EXPECT_EQ(f.Slots(3), (Texts{"Chards", "Old Chard", "\t", "\t", "\t"}));
}

TEST(UndoCommand, TwentyOneDistrictsKeepTheLastTwenty) {
  EditingWindow f;
  // Each add is in another district and so takes an undo slot of its own. The twenty-first pushes
  // out the oldest, that of district 1.
  for (int32_t d = 1; d <= 21; ++d) f.AddVariation(d, QStringLiteral("Newe"));
  // One press more than there are items kept, so the last one finds nothing to undo.
  for (int k = 0; k < 21; ++k) f.Press("cbUndo");
  EXPECT_EQ(f.Slots(1), (Texts{"Alfords", "Old Alford", "Newe"}));
  for (int32_t d = 2; d <= 21; ++d) {
    EXPECT_EQ(f.Slots(d).back(), "\t") << d;
  }
  // District 2 holds the oldest item still kept, so it was the last one the Undos went to.
  EXPECT_EQ(f.Doc().CurrentDistrict, 2);
}

TEST(UndoCommand, AnUndoneChangeAfterSaveMarksTheFileChangedAgain) {
  EditingWindow f;
  Form1& w = f.W();
  f.ClickDistrict(1);
  f.ClickVariation(QStringLiteral("Alfords"));
  Ctl<QLineEdit>(w, "tbEdit")->setFocus();
  // End puts the cursor behind the last letter, so the typed e makes Alfordse.
  QTest::keyClick(Ctl<QLineEdit>(w, "tbEdit"), Qt::Key_End);
  f.Type(QStringLiteral("e"));
  f.Press("cbOk");
  f.Save();
  EXPECT_FALSE(f.Doc().FileChanged);
  f.ClickDistrict(1);
  EXPECT_FALSE(Ctl<QPushButton>(w, "cbSave")->isEnabled());

  // Save leaves the undo history as it is. The file on disk now has Alfordse while the Undo brings
  // the record back to Alfords, so there is something to save again.
  f.Press("cbUndo");
  EXPECT_EQ(f.Slots(1), (Texts{"Alfords", "Old Alford"}));
  EXPECT_TRUE(f.Doc().FileChanged);
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbSave")->isEnabled());
  // Open asks before the change is lost.
  f.Scripted.AnswerMsgBox(MsgResultNo);
  f.Press("cbOpen");
  EXPECT_EQ(f.Scripted.Prompts().back().Text,
            QStringLiteral("This will loose your changes.\r\nAre you sure you want to do this?"));
  EXPECT_EQ(f.Slots(1), (Texts{"Alfords", "Old Alford"}));
}

TEST(UndoCommand, ADistrictTheListDoesNotShowKeepsItsItem) {
  std::vector<std::string> lines = EditingLines();
  lines.insert(lines.begin() + 4, "#QV_Note Fifth district");  // belongs to Ely, now line 6
  EditingWindow f(lines);
  Form1& w = f.W();
  f.AddVariation(1, QStringLiteral("Alfourd"));
  // Only the districts with a note are listed now.
  QListWidgetItem* note = Ctl<QListWidget>(w, "lbComments")
                              ->findItems(QStringLiteral("Note"), Qt::MatchContains)
                              .value(0);
  // value(0) gives a null pointer when no entry matches, so this has to hold before the item is
  // clicked.
  ASSERT_NE(note, nullptr);
  f.ClickListItem(note);
  f.AddVariation(6, QStringLiteral("Elye"));
  f.Press("cbUndo");
  EXPECT_EQ(f.Slots(6), (Texts{"Elys", "Old Ely", "\t"}));

  // One answer for each of the two message boxes that the failing Undo shows.
  f.Scripted.AnswerMsgBox(MsgResultOk);
  f.Scripted.AnswerMsgBox(MsgResultOk);
  f.Press("cbUndo");
  EXPECT_EQ(f.Scripted.MessageTexts().mid(f.Scripted.MessageTexts().size() - 2),
            (QStringList{QStringLiteral("Undo crash - Failed to find District 1"),
                         QStringLiteral("Please save your work and exit")}));
  EXPECT_EQ(f.Scripted.Prompts().back().Style, MsgCritical + MsgOkOnly);
  // The failed Undo changes nothing: Alfourd is still in the record and its item is still the
  // newest. The same Undo can therefore work later.
  EXPECT_EQ(f.Slots(1), (Texts{"Alfords", "Old Alford", "Alfourd"}));
  EXPECT_EQ(Ctl<QLabel>(w, "lbUndo")->text(), QStringLiteral("Add Alfourd to Alford"));

  // Listed again, the district's edit can be undone.
  f.ClickListItem(Ctl<QListWidget>(w, "lbComments")->item(0));
  f.Press("cbUndo");
  EXPECT_EQ(f.Doc().CurrentDistrict, 1);
  EXPECT_EQ(f.Slots(1), (Texts{"Alfords", "Old Alford", "\t"}));
}

TEST(UndoCommand, AChangeIsUndoneAfterACategoryEmptiedTheList) {
  std::vector<std::string> lines = EditingLines();
  lines.insert(lines.begin() + 4, "#QV_Note Fifth district");
  EditingWindow f(lines);
  Form1& w = f.W();
  f.ClickDistrict(1);
  f.EditVariation(QStringLiteral("Alfords"), QStringLiteral("Alfordes"));
  f.ClickListItem(Ctl<QListWidget>(w, "lbComments")
                      ->findItems(QStringLiteral("Note"), Qt::MatchContains)
                      .value(0));
  ASSERT_EQ(RowCount(*Ctl<QTreeView>(w, "lvVariations")), 0);
  // District 1 is still the current one although its rows are gone and the Note category does not
  // list it. The Undo below restores the text and fills the rows again, where the test above got
  // an error for a district that was not current.
  ASSERT_EQ(f.Doc().CurrentDistrict, 1);
  f.Press("cbUndo");
  EXPECT_EQ(f.Slots(1), (Texts{"Alfords", "Old Alford"}));
  EXPECT_EQ(f.VariationRows(),
            (QStringList{QStringLiteral("Alfords"), QStringLiteral("Old Alford")}));
}

TEST(EditingSession, SavedFileHoldsExactlyTheEdits) {
  EditingWindow f(MarkedLines());
  Form1& w = f.W();
  f.AddVariation(1, QStringLiteral("Alfourd"));  // an add
  f.ClickDistrict(kBarton);                      // two deleted, one of them undone
  // In list order Bartin comes before Old Barton, so Old Barton's item is the newer one. The
  // single Undo below brings it back and leaves Bartin deleted.
  f.ClickVariation(QStringLiteral("Bartin"));
  f.ClickVariation(QStringLiteral("Old Barton"), Qt::ControlModifier);
  f.Scripted.AnswerMsgBox(MsgResultYes);
  f.Press("cbDelete");
  f.Press("cbUndo");        // Old Barton back, into the first deleted slot: its own
  f.ClickDistrict(kChard);  // both toggles
  f.ClickVariation(QStringLiteral("Chard Moor"));
  f.Press("cbShriek");
  f.ClickVariation(QStringLiteral("!Chardd"));
  f.Press("cbDate");
  f.ClickDistrict(4);  // an edit, then an add undone
  f.ClickVariation(QStringLiteral("Dovers"));
  Ctl<QLineEdit>(w, "tbEdit")->setFocus();
  // Home puts the cursor in front of the text, so the typing gives Great Dovers.
  QTest::keyClick(Ctl<QLineEdit>(w, "tbEdit"), Qt::Key_Home);
  f.Type(QStringLiteral("Great "));
  f.Press("cbOk");
  f.AddVariation(4, QStringLiteral("Dovor"));
  f.Press("cbUndo");

  f.Save();

  std::vector<std::string> expected = MarkedLines();
  expected[0] += "|Alfourd";
  // Deleted slots are not written: Bartin's leaves neither a tab nor an empty field behind. The
  // same goes for the undone Dovor in the Dover line.
  expected[1] = "Barton+Shire+x+1837+3+9999+0+2+|Bartons|Old Barton|Barton Moor";
  // A date marker added to !Chardd goes behind the !, which gives !%Chardd and not %!Chardd.
  expected[2] = "Chard+Shire+x+1837+3+9999+0+3+|!Chard Moor|!%Chardd|%Charde|!%Chardy|Chard%Vol";
  expected[3] = "Dover+Shire+x+1837+3+9999+0+4+|Great Dovers|Old Dover";
  EXPECT_EQ(testing::ReadBytes(f.FilePath), FileBytes(expected));

  // Read back, the file gives the same records.
  f.Scripted.AnswerOpenFile(QString::fromStdString(f.FilePath));
  f.Press("cbOpen");
  // Three slots now instead of four, because the deleted one was not in the file.
  EXPECT_EQ(f.Slots(kBarton), (Texts{"Bartons", "Old Barton", "Barton Moor"}));
  EXPECT_EQ(f.Slots(4), (Texts{"Great Dovers", "Old Dover"}));
}

TEST(EditingSession, TheExampleFileWorkedOnAsAUserWould) {
  EditingWindow f(EditingWindow::TheExample{});
  // What Save would write before any edit: the file as read.
  std::vector<std::string> expected = DistrictFileLines(f.Doc());

  f.AddVariation(5, QStringLiteral("Aberforth"));
  f.AddVariation(5, QStringLiteral("Aberfort"));
  f.Press("cbUndo");  // an add undone
  f.ClickDistrict(7);
  f.EditVariation(QStringLiteral("Belingham"), QStringLiteral("Bellingam"));
  f.ClickDistrict(16);
  // These are slots 4 and 3 of Chorlton, deleted in that order. The Undo takes the newer item,
  // Chorleton, and slot 3 is also the first deleted one, so the text lands where it was.
  f.DeleteVariation(QStringLiteral("CHORLTON UPON MEDLOCK"));
  f.DeleteVariation(QStringLiteral("Chorleton"));
  f.Press("cbUndo");  // a delete undone: back into the first deleted slot, its own
  f.ClickDistrict(19);
  f.DeleteVariation(QStringLiteral(" Derbey"));
  f.Press("cbUndo");  // restored without its leading space
  f.ClickVariation(QStringLiteral("Darby "));
  f.Press("cbShriek");
  f.ClickVariation(QStringLiteral("Derbie"));
  f.Press("cbDate");
  // This takes back the newest item alone, the % on Derbie. The ! on "Darby " stays and is
  // expected in the saved line.
  f.Press("cbUndo");  // a toggle undone
  f.ClickDistrict(22);
  f.ClickVariation(QStringLiteral("Kingstone"));
  f.Press("cbDate");
  f.EditVariation(QStringLiteral("Kingston upon Thames"), QStringLiteral("Kingston on Thames"));
  // The edit is undone but the toggle before it is not, so Kingstone is saved with its %.
  f.Press("cbUndo");  // an edit undone
  f.Save();

  // Compares whole lines and changes the first that matches. A line that is not found fails the
  // test, so an outdated text in the calls below cannot pass unnoticed.
  auto replace = [&](const std::string& from, const std::string& to) {
    for (std::string& line : expected) {
      if (line == from) {
        line = to;
        return;
      }
    }
    ADD_FAILURE() << "no line " << from;
  };
  replace("Aberford+Yorkshire+x+1837+1+1850+2+22+|Aberford|Aberforde|!Abreford",
          "Aberford+Yorkshire+x+1837+1+1850+2+22+|Aberford|Aberforde|!Abreford|Aberforth");
  replace("Bellingham+Northumberland+x+1837+3+9999+5+25+10b|Belingham|Bellinghame",
          "Bellingham+Northumberland+x+1837+3+9999+5+25+10b|Bellingam|Bellinghame");
  replace(
      "Chorlton+Lancashire+x+1837+3+1869+4+20+8c|Chorlton upon Medlock|!Chorleton|Chorleton|"
      "CHORLTON UPON MEDLOCK",
      "Chorlton+Lancashire+x+1837+3+1869+4+20+8c|Chorlton upon Medlock|!Chorleton|Chorleton");
  // Derbey has lost its leading space by being deleted and restored, while "Darby " keeps its
  // trailing space through the toggle.
  replace("Derby+Derbyshire+x+1837+3+9999+0+19+7b| Derbey|Darby |Der?by|Der\tbie|Derbie",
          "Derby+Derbyshire+x+1837+3+9999+0+19+7b|Derbey|!Darby |Der?by|Der\tbie|Derbie");
  replace("Kingston+Surrey+x+1837+3+9999+0+4+2a|Kingston upon Thames|Kingstone",
          "Kingston+Surrey+x+1837+3+9999+0+4+2a|Kingston upon Thames|%Kingstone");
  const std::string saved = testing::ReadBytes(f.FilePath);
  EXPECT_EQ(saved, FileBytes(expected));
  // Everything else is as read: the null variation went in the repair.
  EXPECT_NE(testing::ReadBytes(testing::ExampleFile("districts.txt").toStdString())
                .find("|Cookfield|%|Cuckfeild\r\n"),
            std::string::npos);
  EXPECT_NE(saved.find("|Cookfield|Cuckfeild\r\n"), std::string::npos);

  // Reopened, the saved file gives the same lines again.
  f.Scripted.AnswerOpenFile(QString::fromStdString(f.FilePath));
  f.AnswerExampleRead();
  f.Press("cbOpen");
  f.Scripted.VerifyAllAnswersUsed();
  // Writing the reopened records gives the saved bytes again, so a second round of reading and
  // saving changes nothing.
  EXPECT_EQ(FileBytes(DistrictFileLines(f.Doc())), saved);
}

}  // namespace
}  // namespace quorvin
