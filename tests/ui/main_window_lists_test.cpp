// The district list, comment categories and comments, choosing a district and
// choosing variations, on the real window as a user drives it.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

#include "core/colours.h"
#include "platform/message_box.h"
#include "platform/units.h"
#include "tests/support/widget_helpers.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/main_window/district_panel.h"
#include "ui/main_window/variation_panel.h"

namespace quorvin {
namespace {

using testing::ClickButton;
using testing::ClickCategory;
using testing::ClickDistrict;
using testing::ClickVariation;
using testing::DistrictNames;
using testing::DistrictRow;
using testing::ListRow;
using testing::MainWindowFixture;
using testing::RowAt;
using testing::RowCount;
using testing::ShowChangeRows;
using testing::VariationRow;
using testing::VariationTexts;
using testing::WriteTestFile;

// Drives the real window through scripted answers to its dialogs: a test queues the answers,
// writes a small district file, opens it through the Open button and then clicks rows in the
// lists. The two texts below are the data for most tests, and several expectations depend on the
// exact order of their lines and fields. After each click the tests compare the widgets with the
// window's state and document, which must agree on the chosen district, the chosen variation and
// the edit mode. Districts and variations are numbered from 1 in file order, while the lists show
// them sorted, so a row number is never used as a slot number.
const std::string kCommentsFile =
    "#QV_History Abolished in 1850; its townships went to Tadcaster and to other places far "
    "away in the old county of York, where the registrars of the neighbouring districts took "
    "over their books and kept them until the next change of boundaries in 1869.\r\n"
    "Aberford+Yorkshire+x+1837+1+1850+2+22+|Aberforde|!Abreford\r\n"
    "#QV_Boundary Part went to Manchester.\r\n"
    "#qv_history Called Chorlton upon Medlock until 1869.\r\n"
    "Chorlton+Lancashire+x+1837+3+1869+4+20+8c|Chorlton upon Medlock\r\n"
    "#QV_ Spaced out\r\n"
    "#QV_\r\n"
    "Kingston+Surrey+x+1837+3+9999+0+4+2a|Kingstone\r\n"
    "Bakewell+Derbyshire+x+1837+3+9999+0+19+7b|Bakwell\r\n"
    "#QV_Trailing after the last district.\r\n";

// Derby holds one variation for each kind of trouble plus a good one in slot 6, "Derbie". Wetherby
// covers the marks: none, %, !% and ! in slots 1 to 4. Bakewell has nothing wrong. Moving an entry
// changes the slots that the tests expect.
const std::string kVariationsFile =
    "Derby+Derbyshire+x+1837+3+9999+0+19+7b| Derbey|Derb*|Darbie|!Darbie|Derby Upon trent|"
    "Derbie\r\n"
    "Wetherby+Yorkshire+x+1837+3+9999+0+23+9b|Wetherbye|%Wetherbie|!%Wetherbee|!Wethirby\r\n"
    "Bakewell+Derbyshire+x+1837+3+9999+0+19+7b|Bakwell|Bakewel\r\n";

// The lowest byte is red, so Colour(236) is red 236 with no green or blue.
QColor Colour(uint32_t bbggrr) { return ToQColor(bbggrr); }

// Gives each test a window of its own and a folder for its files; gtest builds a new object per
// test, so no state passes from one to the next.
class MainWindowLists : public ::testing::Test {
 protected:
  // The answers are queued before the click because the window asks for them while the click is
  // still being handled. Pass hasResults when the file has troubled variations, since a report
  // then opens and has to be accepted. A failed ASSERT_TRUE leaves only this method, and the
  // calling test runs on.
  void Open(const std::string& bytes, bool hasResults = false) {
    f.Scripted.AnswerOpenFile(WriteTestFile(folder, "districts.txt", bytes));
    if (hasResults) f.Scripted.AnswerModal([](QDialog& report) { report.accept(); });
    ASSERT_TRUE(ClickButton(f.W(), QStringLiteral("cbOpen")));
  }
  // Column 0 gives the comment types and column 1 their texts, in the order shown; an empty list
  // gives an empty result.
  QStringList CommentRows(int column) {
    QStringList rows;
    for (int i = 0; i < Ctl<QTreeWidget>(f.W(), "lvComments")->topLevelItemCount(); ++i)
      rows << Ctl<QTreeWidget>(f.W(), "lvComments")->topLevelItem(i)->text(column);
    return rows;
  }

  // Declared before the window's fixture so that it is destroyed after it: members go in reverse
  // order, and the files outlast the window that opened them.
  ScratchFolder folder;
  MainWindowFixture f;
};

// Three names that differ only in case become neighbours once sorted, and three neighbours make
// two pairs, hence two questions rather than one or three.
TEST_F(MainWindowLists, ADuplicatedNameIsReportedPerPairAndCancelStopsTheWarnings) {
  const std::string file =
      "Kingston+Surrey+x+1837+3+9999+0+4+2a|Kingstone\r\n"
      "Bakewell+Derbyshire+x+1837+3+9999+0+19+7b|Bakwell\r\n"
      "kingston+Herefordshire+x+1837+3+1877+2+26+6a|Kington\r\n"
      "KINGSTON+Somerset+x+1837+3+9999+0+4+2a|Kyngston\r\n";
  // One answer for each expected question, queued before the file is opened.
  f.Scripted.AnswerMsgBox(MsgResultOk);
  f.Scripted.AnswerMsgBox(MsgResultOk);
  Open(file);
  // Each message names the first of its pair as the file spells it: Kingston for rows 1 and 2 of
  // the three, kingston for rows 2 and 3.
  ASSERT_EQ(f.Scripted.MessageTexts(),
            (QStringList{QStringLiteral("District Kingston is duplicated in that file"),
                         QStringLiteral("District kingston is duplicated in that file")}));
  EXPECT_EQ(f.Scripted.Prompts().back().Style, MsgCritical + MsgOkCancel);
  // The warning drops nothing: all the duplicates stay in the list beside Bakewell.
  EXPECT_EQ(DistrictNames(f.W()).size(), 4);

  f.Scripted.AnswerMsgBox(MsgResultCancel);  // the first pair; the second is not shown
  f.Scripted.AnswerOpenFile(WriteTestFile(folder, "again.txt", file));
  ASSERT_TRUE(ClickButton(f.W(), QStringLiteral("cbOpen")));
  // The count runs on from the first opening: 2 messages before, 1 now.
  EXPECT_EQ(f.Scripted.MessageTexts().size(), 3);
  // Four and not eight, so the second file replaces the first instead of adding to it.
  EXPECT_EQ(DistrictNames(f.W()).size(), 4);
  // Cancel ends the questions, not the opening.
  EXPECT_EQ(f.W().State().EditMode, ModeFileOpen);
}

// After Open the list stands in name order without regard to case (accented
// capitals too, a name before the longer names it begins, long names past
// their shared beginning), equal names in file order; the duplicated names are
// asked about in that order; "All" sorts the same rows to the same order.
TEST_F(MainWindowLists, OpenListsInNameOrderAsAllDoesAndAsksAboutNeighbours) {
  // Every district gets the same fields, so only the name and the place in the file can decide the
  // order.
  const std::string tail = "+Surrey+x+1837+3+9999+0+4+2a|Kingstone\r\n";
  // The names stand out of order on purpose. The accented ones are single bytes, E9 and C9, which
  // the window must turn into the letters U+00E9 and U+00C9 checked below.
  const std::string file = "Stoke upon Trent Ferry Bridge North" + tail + "Ely" + tail + "stoke" +
                           tail + "Stoke upon Trent Ferry Bridge East" + tail + "\xE9ly" + tail +
                           "Stoke upon Trent Ferry" + tail + "STOKE UPON TRENT FERRY BRIDGE EAST" +
                           tail + "Stoke" + tail + "\xC9ly" + tail +
                           "#QV_Trailing after the last district.\r\n";
  // Three pairs of equal names: the two short Stokes, the two ending in East, and the two accented
  // ones.
  for (int i = 0; i < 3; ++i) f.Scripted.AnswerMsgBox(MsgResultOk);
  Open(file);
  EXPECT_EQ(f.Scripted.MessageTexts(),
            (QStringList{QStringLiteral("District stoke is duplicated in that file"),
                         QStringLiteral("District Stoke upon Trent Ferry Bridge East is "
                                        "duplicated in that file"),
                         QString::fromUtf8("District \u00E9ly is duplicated in that file")}));
  Form1& w = f.W();
  const QStringList names{QStringLiteral("Ely"),
                          QStringLiteral("stoke"),
                          QStringLiteral("Stoke"),
                          QStringLiteral("Stoke upon Trent Ferry"),
                          QStringLiteral("Stoke upon Trent Ferry Bridge East"),
                          QStringLiteral("STOKE UPON TRENT FERRY BRIDGE EAST"),
                          QStringLiteral("Stoke upon Trent Ferry Bridge North"),
                          QString::fromUtf8("\u00E9ly"),
                          QString::fromUtf8("\u00C9ly")};
  // Places in the file, counted from 1, in list order. The equal names prove the tie rule: stoke
  // is 3 and Stoke is 8, so 3 comes first; likewise 4 before 7 and 5 before 9.
  const std::vector<int32_t> tags{2, 3, 8, 6, 4, 7, 1, 5, 9};
  // Names alone can't show which of two equal districts stands in a row, so the tags are compared
  // as well.
  auto rowTags = [&w] {
    std::vector<int32_t> found;
    for (int row = 0; row < w.DistrictRows().rowCount(); ++row)
      found.push_back(w.DistrictRows().Tag(row));
    return found;
  };
  EXPECT_EQ(DistrictNames(w), names);
  EXPECT_EQ(rowTags(), tags);

  // Emptying the list first makes the next click rebuild it completely, so a list left over from
  // Open can't pass the test.
  ASSERT_TRUE(ClickCategory(w, QStringLiteral("Trailing")));
  EXPECT_EQ(DistrictNames(w), QStringList{});
  // The entry's text begins with a space, and the click looks for it with that space.
  ASSERT_TRUE(ClickCategory(w, QStringLiteral(" All")));
  EXPECT_EQ(DistrictNames(w), names);
  EXPECT_EQ(rowTags(), tags);
  // Still the three from Open: sorting again for "All" asks about no duplicates.
  EXPECT_EQ(f.Scripted.MessageTexts().size(), 3);
}

// Each column of the district list is as wide as its widest text with the
// "W" (names) or "WW" (the others) after it, or as its title with "WW";
// texts that repeat, and wide ones late in the file, count as any other.
TEST_F(MainWindowLists, OpenSizesEachColumnToItsWidestTextOrTitle) {
  // The widest name is in the third line, the widest county and volume in the fifth, and Kent
  // comes three times, so measuring only the first rows or skipping the wrong repeats would show.
  const std::string file =
      "Ely+Cambridgeshire+x+1837+1+9999+0+14++7a|Eley\r\n"
      "Ash+Kent+x+1837+1+9999+0+14++7a|Asch\r\n"
      "Wolstanton and Burslem upon Trent+Staffordshire+x+1837+3+1850+2+17+|Wolstanton\r\n"
      "Hoo+Kent+x+1900+4+1901+1+++|Hooe\r\n"
      "Wem+Shropshire and Montgomeryshire+x+1837+1+9999+0+101a+101b+102+103+104+105|Wemm\r\n"
      "Ryde+Kent+x+1837+1+9999+0+14++7a|Ride\r\n";
  Open(file);
  Form1& w = f.W();
  const DistrictListModel& rows = w.DistrictRows();
  ASSERT_EQ(rows.rowCount(), 6);
  // Seven columns but eight entries: the width of column c is kept at c + 1.
  ASSERT_EQ(w.State().ColumnWidths.size(), 8u);
  for (int column = 0; column < DistrictListModel::ColumnCount; ++column) {
    const QString suffix =
        column == DistrictListModel::ColName ? QStringLiteral("W") : QStringLiteral("WW");
    // Rounds to the nearest whole twip before the maximum is taken; cutting the fraction off could
    // come out one lower than the window's own figure.
    auto widthOf = [&w](const QString& text) {
      return static_cast<int32_t>(std::lround(w.TextWidth(text)));
    };
    // The title has "WW" in every column, the name column included, where the cells have only one
    // "W".
    int32_t widest = widthOf(DistrictListModel::ColumnTitle(column) + QStringLiteral("WW"));
    for (int row = 0; row < rows.rowCount(); ++row)
      widest = std::max(widest, widthOf(rows.CellText(row, column) + suffix));
    EXPECT_EQ(w.State().ColumnWidths[static_cast<size_t>(column + 1)], widest) << column;
    // The state keeps twips and the view has pixels, so the expected width is converted only here,
    // after the maximum is found.
    EXPECT_EQ(Ctl<QTreeView>(w, "lvAlpha")->columnWidth(column), TwipsToPixels(widest)) << column;
  }
  // Volume joins the last fields of a line with plus signs. Wem keeps all six parts, while Ely's
  // empty field in "14++7a" is left out and gives "14+7a".
  EXPECT_EQ(rows.CellText(DistrictRow(w, QStringLiteral("Wem")), DistrictListModel::ColVolume),
            QStringLiteral("101a+101b+102+103+104+105"));
  EXPECT_EQ(rows.CellText(DistrictRow(w, QStringLiteral("Ely")), DistrictListModel::ColVolume),
            QStringLiteral("14+7a"));
}

TEST_F(MainWindowLists, RowsShowTheFieldsAndTheTroubledDistrictsInRed) {
  // The file has invalid variations, so opening it also brings up the report that the second
  // argument answers.
  Open(kVariationsFile, true);
  Form1& w = f.W();
  const int derby = DistrictRow(w, QStringLiteral("Derby"));
  const int bakewell = DistrictRow(w, QStringLiteral("Bakewell"));
  DistrictListModel& rows = w.DistrictRows();
  EXPECT_EQ(rows.CellText(derby, DistrictListModel::ColVolume), QStringLiteral("19+7b"));
  EXPECT_EQ(rows.CellText(derby, DistrictListModel::ColCounty), QStringLiteral("Derbyshire"));
  EXPECT_EQ(rows.CellText(derby, DistrictListModel::ColFounded), QStringLiteral("1837"));
  EXPECT_EQ(rows.CellText(derby, DistrictListModel::ColAbolished), QStringLiteral("9999"));
  // Derby is the first district in the file, although Bakewell comes before it in the list.
  EXPECT_EQ(rows.Tag(derby), 1);
  // One invalid variation, " Derbey" with its leading space, is enough to colour the whole
  // district.
  EXPECT_EQ(rows.RowColour(derby), std::optional<uint32_t>(ColourInvalid));
  // No colour is stored for a district without trouble until it is clicked; the click test below
  // then finds black.
  EXPECT_EQ(rows.RowColour(bakewell), std::nullopt);
  EXPECT_EQ(rows.data(rows.index(derby, 0), Qt::ForegroundRole).value<QColor>(), Colour(236));
}

TEST_F(MainWindowLists, CategoriesNarrowTheListAndAllBringsEveryDistrictBack) {
  Open(kCommentsFile);
  Form1& w = f.W();
  QStringList categories;
  for (int i = 0; i < Ctl<QListWidget>(w, "lbComments")->count(); ++i)
    categories << Ctl<QListWidget>(w, "lbComments")->item(i)->text();
  // Categories stand in the order they are first met, after " All". The lower-case history line
  // adds no second entry, and the bare mark adds none. "Spaced" comes from the text after the
  // space.
  EXPECT_EQ(categories, (QStringList{QStringLiteral(" All"), QStringLiteral("History"),
                                     QStringLiteral("Boundary"), QStringLiteral("Spaced"),
                                     QStringLiteral("Trailing")}));
  // A row must be there beforehand, or the later check that the change list is empty would prove
  // nothing.
  ShowChangeRows(w, {{QStringLiteral("a proposal"), 0}});

  // Choosing a district fills its comments, its variations and the label, so that the category
  // click has something to clear.
  ASSERT_TRUE(ClickDistrict(w, QStringLiteral("Chorlton")));
  ASSERT_TRUE(ClickCategory(w, QStringLiteral("Boundary")));
  EXPECT_EQ(DistrictNames(w), QStringList{QStringLiteral("Chorlton")});
  // Narrowing the list drops all that belonged to the earlier choice, even though Chorlton is
  // still listed.
  EXPECT_EQ(RowCount(*Ctl<QTreeView>(w, "LvChanges")), 0);
  EXPECT_EQ(RowCount(*Ctl<QTreeView>(w, "lvVariations")), 0);
  EXPECT_EQ(Ctl<QTreeWidget>(w, "lvComments")->topLevelItemCount(), 0);
  EXPECT_TRUE(Ctl<QLabel>(w, "lbApplyTo")->text().isEmpty());

  ASSERT_TRUE(ClickCategory(w, QStringLiteral("History")));
  // Chorlton's line says "#qv_history", so districts are matched to a category without regard to
  // case.
  EXPECT_EQ(DistrictNames(w),
            (QStringList{QStringLiteral("Aberford"), QStringLiteral("Chorlton")}));
  // A category line with a space after the mark, and one after the last
  // district, match no district.
  ASSERT_TRUE(ClickCategory(w, QStringLiteral("Spaced")));
  EXPECT_EQ(DistrictNames(w), QStringList{});
  ASSERT_TRUE(ClickCategory(w, QStringLiteral("Trailing")));
  EXPECT_EQ(DistrictNames(w), QStringList{});
  ASSERT_TRUE(ClickCategory(w, QStringLiteral(" All")));
  // Sorted again by name: in the file Bakewell comes last, after Kingston.
  EXPECT_EQ(DistrictNames(w),
            (QStringList{QStringLiteral("Aberford"), QStringLiteral("Bakewell"),
                         QStringLiteral("Chorlton"), QStringLiteral("Kingston")}));
}

TEST_F(MainWindowLists, ADistrictsCommentsShowWithLongOnesWrappedOverRows) {
  Open(kCommentsFile);
  Form1& w = f.W();
  ASSERT_TRUE(ClickDistrict(w, QStringLiteral("Chorlton")));
  // A district owns the category lines that stand before it. The type keeps the spelling of its
  // own line, so "history" stays in lower case here though the category list says "History".
  EXPECT_EQ(CommentRows(0), (QStringList{QStringLiteral("Boundary"), QStringLiteral("history")}));
  EXPECT_EQ(CommentRows(1),
            (QStringList{QStringLiteral("Part went to Manchester."),
                         QStringLiteral("Called Chorlton upon Medlock until 1869.")}));

  ASSERT_TRUE(ClickDistrict(w, QStringLiteral("Aberford")));
  const QStringList types = CommentRows(0);
  const QStringList pieces = CommentRows(1);
  // With a single row the text would not have been wrapped, and the checks on continuation rows
  // would test nothing.
  ASSERT_GE(types.size(), 2);
  EXPECT_EQ(types.first(), QStringLiteral("History"));
  // A continuation row has one space as its type. That tells it from a comment whose type is
  // really empty, as Kingston's are.
  for (int i = 1; i < types.size(); ++i) EXPECT_EQ(types[i], QStringLiteral(" "));
  // Joining the pieces with single spaces must give back the whole text, so the breaks fall at
  // spaces and no word is cut or lost.
  EXPECT_EQ(pieces.join(QLatin1Char(' ')),
            QStringLiteral("Abolished in 1850; its townships went to Tadcaster and to other places "
                           "far away in the old county of York, where the registrars of the "
                           "neighbouring districts took over their books and kept them until "
                           "the next change of boundaries in 1869."));
  // Column width in twips less a margin of 400. At the designed width of 4501 twips a piece has to
  // stay below about 4100.
  const double limit = Ctl<QTreeWidget>(w, "lvComments")->columnWidth(1) * TwipsPerPixel() - 400;
  for (const QString& piece : pieces) EXPECT_LT(w.TextWidth(piece), limit) << piece.toStdString();

  // A category line with a space after the mark has an empty type.
  ASSERT_TRUE(ClickDistrict(w, QStringLiteral("Kingston")));
  // The bare "#QV_" line still takes a row, empty in both columns.
  EXPECT_EQ(CommentRows(0), (QStringList{QString(), QString()}));
  EXPECT_EQ(CommentRows(1), (QStringList{QStringLiteral("Spaced out"), QString()}));
  ASSERT_TRUE(ClickDistrict(w, QStringLiteral("Bakewell")));
  // Bakewell has no category line before it, so Kingston's two rows must go and nothing replaces
  // them.
  EXPECT_EQ(Ctl<QTreeWidget>(w, "lvComments")->topLevelItemCount(), 0);
}

TEST_F(MainWindowLists, ClickingADistrictColoursItsVariationsAndSumsThemUp) {
  Open(kVariationsFile, true);
  Form1& w = f.W();
  // A deleted slot shows no row.
  w.Document().DeleteVariation(1, 6);  // "Derbie"
  // The tick and the typed text set up here are leftovers that choosing a district has to clear.
  ShowChangeRows(w, {{QStringLiteral("Derbye"), 0}});
  ListRow change = RowAt(*Ctl<QTreeView>(w, "LvChanges"), 0);
  change.SetTicked(true);
  Ctl<QLineEdit>(w, "tbEdit")->setText(QStringLiteral("typed"));

  ASSERT_TRUE(ClickDistrict(w, QStringLiteral("Derby")));
  // The number is the place in the file, the same value as the tag of the district's row.
  EXPECT_EQ(w.Document().CurrentDistrict, 1);
  EXPECT_EQ(w.State().EditMode, ModeDistrict);
  EXPECT_EQ(Ctl<QLabel>(w, "lbApplyTo")->text(), QStringLiteral("Derby"));
  EXPECT_TRUE(Ctl<QLineEdit>(w, "tbEdit")->text().isEmpty());
  EXPECT_FALSE(change.Ticked());
  // Sorted with the marks counted as characters: space comes before "!", and "!" before letters,
  // so !Darbie stands ahead of Darbie.
  EXPECT_EQ(VariationTexts(w), (QStringList{QStringLiteral(" Derbey"), QStringLiteral("!Darbie"),
                                            QStringLiteral("Darbie"), QStringLiteral("Derb*"),
                                            QStringLiteral("Derby Upon trent")}));
  // Slots follow the file and not the order shown above: !Darbie is the second row but slot 4.
  const struct {
    const char* Text;
    int Slot;
    std::optional<uint32_t> Colour;
  } rows[] = {{" Derbey", 1, ColourInvalid},
              {"Derb*", 2, ColourWarning},
              {"Darbie", 3, ColourDuplicate},
              {"!Darbie", 4, ColourDuplicate},
              {"Derby Upon trent", 5, ColourUnusualCapitals}};
  for (const auto& row : rows) {
    const std::optional<ListRow> item = VariationRow(w, QLatin1String(row.Text));
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->Tag(), row.Slot) << row.Text;
    // The key is the letter A and the slot, for example A4 for !Darbie.
    EXPECT_EQ(item->Key(), QStringLiteral("A") + QString::number(row.Slot));
    EXPECT_EQ(item->Foreground(), Colour(*row.Colour)) << row.Text;
  }
  // Five coloured rows but three counts of one: the two Darbie rows make a single duplicate, and
  // unusual capitals get no line of their own.
  EXPECT_EQ(Ctl<QLabel>(w, "lbWhyError")->text(),
            QStringLiteral("1 Invalid (red).\r\n1 Duplicates(Blue).\r\n1 warnings (Brown)."));
  EXPECT_EQ(w.DistrictRows().RowColour(DistrictRow(w, QStringLiteral("Derby"))),
            std::optional<uint32_t>(ColourInvalid));
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbAdd")->isEnabled());
  EXPECT_TRUE(Ctl<QPushButton>(w, "btnProcess")->isEnabled());
  EXPECT_TRUE(Ctl<QLineEdit>(w, "tbEdit")->isEnabled());

  // A clean district: black, the default colour for every row, no summary.
  ASSERT_TRUE(ClickDistrict(w, QStringLiteral("Bakewell")));
  // Clicking stores black explicitly, where opening the file left the colour unset.
  EXPECT_EQ(w.DistrictRows().RowColour(DistrictRow(w, QStringLiteral("Bakewell"))),
            std::optional<uint32_t>(ColourBlack));
  EXPECT_TRUE(Ctl<QLabel>(w, "lbWhyError")->text().isEmpty());
  // The file has Bakwell first; the list puts Bakewel before it because e comes before w.
  EXPECT_EQ(VariationTexts(w), (QStringList{QStringLiteral("Bakewel"), QStringLiteral("Bakwell")}));
  EXPECT_EQ(Ctl<QLabel>(w, "lbApplyTo")->text(), QStringLiteral("Bakewell"));
}

TEST_F(MainWindowLists, OneClickedVariationExplainsItselfInOrderOfPrecedence) {
  Open(kVariationsFile, true);
  Form1& w = f.W();
  ASSERT_TRUE(ClickDistrict(w, QStringLiteral("Derby")));
  // One row for each kind of trouble. The duplicates name each other with their marks, so the "!"
  // is ignored when texts are compared but kept when they are shown.
  const struct {
    const char* Text;
    const char* Why;
    int Slot;
  } cases[] = {
      {" Derbey", "Leading space", 1},
      {"Derb*", "Should have !", 2},
      {"Darbie", "Duplicates !Darbie", 3},
      {"!Darbie", "Duplicates Darbie", 4},
      {"Derby Upon trent", "Unusual Capitals", 5},
  };
  for (const auto& c : cases) {
    // A click without Ctrl replaces the selection, so the mode stays at one variation through the
    // whole table.
    ASSERT_TRUE(ClickVariation(w, QLatin1String(c.Text)));
    EXPECT_EQ(Ctl<QLabel>(w, "lbWhyError")->text(), QLatin1String(c.Why)) << c.Text;
    // The editor gets the text unchanged, including the leading space that is the fault being
    // explained.
    EXPECT_EQ(Ctl<QLineEdit>(w, "tbEdit")->text(), QLatin1String(c.Text));
    EXPECT_EQ(w.State().CurrentVariation, c.Slot);
    EXPECT_EQ(w.State().EditMode, ModeOneVariation);
    EXPECT_TRUE(Ctl<QPushButton>(w, "cbDelete")->isEnabled());
    EXPECT_TRUE(Ctl<QPushButton>(w, "cbShriek")->isEnabled());
  }
  // The last case has neither mark, so both buttons offer to add one.
  EXPECT_EQ(Ctl<QPushButton>(w, "cbShriek")->text(), QStringLiteral("Add !"));
  EXPECT_EQ(Ctl<QPushButton>(w, "cbDate")->text(), QStringLiteral("Add Date%"));
  EXPECT_TRUE(Ctl<QCheckBox>(w, "cbVariation")->isChecked());
}

TEST_F(MainWindowLists, SeveralVariationsSetTheMarkerCaptionsAndTheMixtureWarning) {
  Open(kVariationsFile, true);
  Form1& w = f.W();
  ASSERT_TRUE(ClickDistrict(w, QStringLiteral("Wetherby")));

  // The first click selects alone and the second, with Ctrl, adds to it; one row has the "!" and
  // the other does not.
  ASSERT_TRUE(ClickVariation(w, QStringLiteral("!Wethirby")));
  ASSERT_TRUE(ClickVariation(w, QStringLiteral("Wetherbye"), Qt::ControlModifier));
  EXPECT_EQ(Ctl<QLabel>(w, "lbWhyError")->text(),
            QStringLiteral(
                "Warning - You've selected a mixture of Spelling and Non-Spelling Variations"));
  // One marked row of the two is enough for "Remove !", while neither has a %, so the date button
  // still offers to add it.
  EXPECT_EQ(Ctl<QPushButton>(w, "cbShriek")->text(), QStringLiteral("Remove !"));
  EXPECT_EQ(Ctl<QPushButton>(w, "cbDate")->text(), QStringLiteral("Add Date%"));
  EXPECT_EQ(w.State().EditMode, ModeManyVariations);
  // The editor holds one text, so it is closed while several rows are selected; deleting works on
  // them together.
  EXPECT_FALSE(Ctl<QLineEdit>(w, "tbEdit")->isEnabled());
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbDelete")->isEnabled());

  // Clicked without Ctrl, so the two rows selected before are dropped and the mode returns to one
  // variation.
  ASSERT_TRUE(ClickVariation(w, QStringLiteral("!%Wetherbee")));
  EXPECT_EQ(Ctl<QPushButton>(w, "cbShriek")->text(), QStringLiteral("Remove !"));
  EXPECT_EQ(Ctl<QPushButton>(w, "cbDate")->text(), QStringLiteral("Remove Date%"));
  EXPECT_EQ(w.State().EditMode, ModeOneVariation);
  EXPECT_TRUE(Ctl<QCheckBox>(w, "cbSpelling")->isChecked());
  EXPECT_TRUE(Ctl<QCheckBox>(w, "cbValidinyears")->isChecked());

  // A date-marked row with a plain one is no mixture.
  ASSERT_TRUE(ClickVariation(w, QStringLiteral("%Wetherbie")));
  ASSERT_TRUE(ClickVariation(w, QStringLiteral("Wetherbye"), Qt::ControlModifier));
  // Only the "!" separates spelling from non-spelling variations; neither row here has it, and the
  // earlier warning must be gone.
  EXPECT_TRUE(Ctl<QLabel>(w, "lbWhyError")->text().isEmpty());
  EXPECT_EQ(Ctl<QPushButton>(w, "cbShriek")->text(), QStringLiteral("Add !"));
  EXPECT_EQ(Ctl<QPushButton>(w, "cbDate")->text(), QStringLiteral("Remove Date%"));
  EXPECT_EQ(w.State().EditMode, ModeManyVariations);
}

TEST_F(MainWindowLists, WhileTheSelectedVariationIsEditedAClickChangesOnlyTheMessage) {
  Open(kVariationsFile, true);
  Form1& w = f.W();
  ASSERT_TRUE(ClickDistrict(w, QStringLiteral("Wetherby")));
  ASSERT_TRUE(ClickVariation(w, QStringLiteral("Wetherbye")));
  // The mode is set directly and the refresh brings the widgets into line with it, as the click
  // below reads both.
  w.State().EditMode = ModeEditSelected;
  w.RefreshControls();
  // A planted text, so that an empty label afterwards proves that the click cleared it.
  Ctl<QLabel>(w, "lbWhyError")->setText(QStringLiteral("something"));
  ASSERT_TRUE(ClickVariation(w, QStringLiteral("!%Wetherbee")));
  EXPECT_TRUE(Ctl<QLabel>(w, "lbWhyError")->text().isEmpty());
  EXPECT_EQ(Ctl<QLineEdit>(w, "tbEdit")->text(), QStringLiteral("Wetherbye"));
  // Slot 1 is Wetherbye, the variation being edited; the clicked row is slot 3. Taking that over
  // would aim the edit at the wrong variation.
  EXPECT_EQ(w.State().CurrentVariation, 1);
  EXPECT_EQ(Ctl<QPushButton>(w, "cbShriek")->text(), QStringLiteral("Add !"));
  EXPECT_EQ(w.State().EditMode, ModeEditSelected);
}

TEST_F(MainWindowLists, EachClickChoosesOnceWhetherItChangesTheRowOrRepeatsIt) {
  Open(kVariationsFile, true);
  Form1& w = f.W();
  // The spies count the panels' signals, which is where a click handled twice, once as a change
  // and once as a click, would show.
  QSignalSpy districts(&w.Districts(), &DistrictPanel::DistrictChosen);
  QSignalSpy variations(&w.Variations(), &VariationPanel::VariationsChosen);
  // The order matters: each "same" step needs the step before it, and the variations belong to
  // Derby, the last district chosen.
  const struct {
    const char* Click;
    std::function<bool()> Press;
    QSignalSpy& Chosen;
  } clicks[] = {
      {"a district", [&] { return ClickDistrict(w, QStringLiteral("Wetherby")); }, districts},
      {"the same district", [&] { return ClickDistrict(w, QStringLiteral("Wetherby")); },
       districts},
      {"another district", [&] { return ClickDistrict(w, QStringLiteral("Derby")); }, districts},
      {"a variation", [&] { return ClickVariation(w, QStringLiteral("Derbie")); }, variations},
      {"the same variation", [&] { return ClickVariation(w, QStringLiteral("Derbie")); },
       variations},
      {"another variation", [&] { return ClickVariation(w, QStringLiteral("Darbie")); },
       variations},
  };
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.Click);
    // Both counts start from zero before each press, so a signal from an earlier step can't be
    // taken for this one.
    districts.clear();
    variations.clear();
    ASSERT_TRUE(click.Press());
    EXPECT_EQ(click.Chosen.count(), 1);
    // The sum catches the other panel too: choosing a district refills the variation list, and
    // that must not count as choosing a variation.
    EXPECT_EQ(districts.count() + variations.count(), 1);
  }
  EXPECT_EQ(Ctl<QLineEdit>(w, "tbEdit")->text(), QStringLiteral("Darbie"));
}

TEST_F(MainWindowLists, TicksOnChangeRowsAreCountedAndHeadingRowsRefused) {
  Open(kVariationsFile, true);
  Form1& w = f.W();
  ASSERT_TRUE(ClickDistrict(w, QStringLiteral("Wetherby")));
  // The 1 makes the row a heading and the 0 an ordinary proposal.
  ShowChangeRows(w, {{QStringLiteral("Heading"), 1},
                     {QStringLiteral("Wetherbie"), 0},
                     {QStringLiteral("Wetherbey"), 0}});
  ListRow heading = RowAt(*Ctl<QTreeView>(w, "LvChanges"), 0);
  ListRow first = RowAt(*Ctl<QTreeView>(w, "LvChanges"), 1);
  ListRow second = RowAt(*Ctl<QTreeView>(w, "LvChanges"), 2);

  // With nothing ticked only the "all" buttons work, and the count is left blank rather than shown
  // as 0.
  w.RefreshChangeButtons();
  EXPECT_TRUE(Ctl<QLabel>(w, "lbSelectCount")->text().isEmpty());
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbApplyAll")->isEnabled());
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbApplyAllSpell")->isEnabled());
  EXPECT_FALSE(Ctl<QPushButton>(w, "cbApplySelected")->isEnabled());
  EXPECT_FALSE(Ctl<QPushButton>(w, "cbEditSel")->isEnabled());

  // Both ticks are set in code, and the refresh then takes the heading's away before it counts,
  // which leaves 1.
  heading.SetTicked(true);
  first.SetTicked(true);
  w.RefreshChangeButtons();
  EXPECT_FALSE(heading.Ticked());
  EXPECT_EQ(w.State().TickedChangeCount, 1);
  EXPECT_EQ(Ctl<QLabel>(w, "lbSelectCount")->text(), QStringLiteral("Selected=1"));
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbEditSel")->isEnabled());
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbApplySelected")->isEnabled());
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbApplySelSpell")->isEnabled());
  // Any tick turns the "all" buttons off, so a user who has picked rows can't apply every row by
  // mistake.
  EXPECT_FALSE(Ctl<QPushButton>(w, "cbApplyAll")->isEnabled());
  EXPECT_TRUE(Ctl<QPushButton>(w, "cbClearSel")->isEnabled());

  Ctl<QLineEdit>(w, "tbEdit")->setText(QStringLiteral("Wetherbie"));
  second.SetTicked(true);
  w.RefreshChangeButtons();
  EXPECT_EQ(Ctl<QLabel>(w, "lbSelectCount")->text(), QStringLiteral("Selected=2"));
  // Editing needs exactly one ticked row. With the second tick the button goes off and the text in
  // the editor is cleared.
  EXPECT_FALSE(Ctl<QPushButton>(w, "cbEditSel")->isEnabled());
  EXPECT_TRUE(Ctl<QLineEdit>(w, "tbEdit")->text().isEmpty());
}

}  // namespace
}  // namespace quorvin

namespace quorvin {
namespace {

TEST_F(MainWindowLists, NoListOpensAnEditFieldOnItsRows) {
  Open(kCommentsFile);
  Form1& w = f.W();
  ASSERT_TRUE(ClickDistrict(w, QStringLiteral("Chorlton")));
  ShowChangeRows(w, {{QStringLiteral("a proposal"), 0}});
  // The cast gives the four pointers one type, which the braced list needs. Each view has a row by
  // now: Chorlton supplies a district, a variation and comments, and the proposal fills the change
  // list.
  for (QTreeView* view : {Ctl<QTreeView>(w, "lvAlpha"), Ctl<QTreeView>(w, "lvVariations"),
                          Ctl<QTreeView>(w, "LvChanges"),
                          static_cast<QTreeView*>(Ctl<QTreeWidget>(w, "lvComments"))}) {
    SCOPED_TRACE(view->objectName().toStdString());
    const QModelIndex first = view->model()->index(0, 0);
    ASSERT_TRUE(first.isValid());
    EXPECT_FALSE(view->model()->flags(first) & Qt::ItemIsEditable);
    // Made current first so that the clicks land on a row already selected, one of the ways Qt can
    // start an edit.
    view->setCurrentIndex(first);
    const QPoint at = view->visualRect(first).topLeft() + QPoint(8, 4);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);  // a click on the selected row
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::keyClick(view, Qt::Key_F2);
    // Qt places an item's editor inside the viewport, so a line edit found there would mean that
    // an edit had begun.
    EXPECT_TRUE(view->viewport()->findChildren<QLineEdit*>().isEmpty());
  }
}

}  // namespace
}  // namespace quorvin
