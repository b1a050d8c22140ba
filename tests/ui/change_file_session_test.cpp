// The example district file and the example change files worked through as a
// user would: proposals applied to three districts, the details looked at, an
// addition undone, variations saved and read into another district, and the
// file saved.

#include <gtest/gtest.h>

#include <QDialog>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "core/district_file.h"
#include "tests/support/widget_helpers.h"
#include "tests/ui/editing_fixture.h"
#include "ui/dialogs/report_window.h"

namespace quorvin {
namespace {

using testing::EditingWindow;
using testing::ExampleFile;
using testing::ListRow;
using testing::RowAt;
using testing::RowCount;
using testing::RowTexts;

constexpr int32_t kAberford = 5;
constexpr int32_t kBrixworth = 10;
constexpr int32_t kWetherby = 26;

struct ChangeSession : EditingWindow {
  ChangeSession() : EditingWindow(TheExample{}) {}

  void Process(const QString& path) {
    Scripted.AnswerOpenFile(path);
    Press("btnProcess");
  }
  // Applies with the button; the message is answered and the details window,
  // when there is one, read and closed.
  QStringList Apply(const char* button, bool details) {
    QStringList lines;
    Scripted.AnswerMsgBox(MsgResultOk);
    if (details) {
      Scripted.AnswerModal([&lines](QDialog& dialog) {
        auto& report = static_cast<VarCheck&>(dialog);
        for (int i = 0; i < report.List1()->count(); ++i) lines << report.List1()->item(i)->text();
        report.cbClose()->click();
      });
    }
    Press(button);
    Scripted.VerifyAllAnswersUsed();
    return lines;
  }
  QString Message() { return Scripted.MessageTexts().last(); }
  void TickRow(int i) {
    QTreeView& list = *Ctl<QTreeView>(W(), "LvChanges");
    const QRect rect = RowAt(list, i).Rect();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rect.left() + 40, rect.center().y()));
  }
};

TEST(ChangeFileSession, TheExamplesAppliedSavedAndReadIntoAnotherDistrict) {
  ChangeSession f;
  std::vector<std::string> expected = DistrictFileLines(f.Doc());
  ASSERT_EQ(f.District(kAberford).Name, "Aberford");
  ASSERT_EQ(f.District(kBrixworth).Name, "Brixworth");
  ASSERT_EQ(f.District(kWetherby).Name, "Wetherby");

  // The plain list into Aberford; the last addition undone.
  f.ClickDistrict(kAberford);
  f.Process(ExampleFile("changes.txt"));
  EXPECT_EQ(f.Apply("cbApplyAll", true),
            (QStringList{QStringLiteral("Variation Aberforde duplicates Aberforde"),
                         QStringLiteral("Variation ABREFORD duplicates !Abreford"),
                         QStringLiteral("Variation aberfurd duplicates !Aberfurd")}));
  EXPECT_EQ(f.Message(), QStringLiteral("5 New variations added.\r\n"
                                        "3 lines ignored which duplicate existing variations.\r\n"
                                        "1 invalid variations were ignored"));
  f.Press("cbUndo");
  // The slot of the addition undone is a deleted slot now.
  EXPECT_EQ(f.Slots(kAberford).back(), "\t");
  EXPECT_EQ(f.Slots(kAberford)[f.Slots(kAberford).size() - 2], "Aberf*rd");

  // The web page into Brixworth, as spelling mistakes.
  f.ClickDistrict(kBrixworth);
  f.Process(ExampleFile("changes.html"));
  EXPECT_EQ(f.Apply("cbApplyAllSpell", true),
            (QStringList{QStringLiteral("Variation Brickworth duplicates Brickworth"),
                         QStringLiteral("Variation BRIXWORTH duplicates Brixworth"),
                         QStringLiteral("Variation brixworthe duplicates !Brixworthe")}));
  EXPECT_EQ(f.Message(), QStringLiteral("6 New variations added.\r\n"
                                        "3 lines ignored which duplicate existing variations.\r\n"
                                        "4 invalid variations were ignored"));

  // Three of its variations saved and read into Wetherby.
  f.ClickVariation(QStringLiteral("!Brigsworth"));
  f.ClickVariation(QStringLiteral("Brixwork"), Qt::ControlModifier);
  f.ClickVariation(QStringLiteral("!%Brixworth Hundred"), Qt::ControlModifier);
  const QString saved = QString::fromStdString((f.Scratch.Path() / "three.txt").string());
  f.Scripted.AnswerSaveFile(saved);
  f.Scripted.AnswerMsgBox(MsgResultOk);
  f.Press("cbSaveVariations");
  EXPECT_EQ(f.Message(), QStringLiteral("3 Variations Saved to ") + saved);
  f.ClickDistrict(kWetherby);
  f.Process(saved);
  ASSERT_EQ(RowCount(*Ctl<QTreeView>(f.W(), "LvChanges")), 3);
  f.TickRow(0);
  f.TickRow(2);
  EXPECT_TRUE(f.Apply("cbApplySelected", false).isEmpty());
  EXPECT_EQ(f.Message(), QStringLiteral("2 New variations added."));

  f.Save();
  expected[kAberford - 1] += "|Aberforth|!Aberfurd|%Aberford Cum Lotherton|Aberf*rd";
  expected[kBrixworth - 1] +=
      "|!Brixworthe|!Brigsworth|!Brikesworde|!%Brixworth Hundred|!Br*xworth|!Br\xEExworth";
  // The saved file held the three in list order; the first and last ticked.
  EXPECT_EQ(testing::ReadBytes(saved.toStdString()),
            "!%Brixworth Hundred\r\n!Brigsworth\r\nBrixwork\r\n");
  expected[kWetherby - 1] += "|!%Brixworth Hundred|Brixwork";
  EXPECT_EQ(testing::ReadBytes(f.FilePath), testing::FileBytes(expected));
}

// The change list after reading the example web page for Brixworth, and the
// details of duplicates after applying it.
TEST(ScreenshotsOfChangeFiles, ChangeListAndDetailsOfDuplicates) {
  const QString folder = QStringLiteral(QUORVIN_SCREENSHOT_DIR);
  ChangeSession f;
  f.ClickDistrict(kBrixworth);
  f.Process(ExampleFile("changes.html"));
  ASSERT_TRUE(testing::SaveScreenshot(f.W(), folder, QStringLiteral("change_list_web_page")));
  f.Scripted.AnswerMsgBox(MsgResultOk);
  f.Scripted.AnswerModal([&folder](QDialog& dialog) {
    EXPECT_TRUE(testing::SaveScreenshot(dialog, folder, QStringLiteral("details_of_duplicates")));
  });
  f.Press("cbApplyAll");
  ASSERT_TRUE(testing::SaveScreenshot(f.W(), folder, QStringLiteral("change_rows_applied")));
}

}  // namespace
}  // namespace quorvin
