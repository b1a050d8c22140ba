// The "Similar Variations" and "Changes Since Opening" windows: their rows
// are what the checker's --similar and --diff report, grouped; a double-click
// asks to go to the district and variation; sortable, resizable.

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>
#include <QtTest/QTest>

#include "cli/diff_report.h"
#include "cli/finding_formatter.h"
#include "cli/similar_report.h"
#include "core/district_file.h"
#include "tests/core_support/silent_feedback.h"
#include "tests/support/collect_findings.h"
#include "tests/support/scripted_platform.h"
#include "ui/dialogs/changes_since_opening.h"
#include "ui/dialogs/similar_variations.h"

namespace quorvin {
namespace {

using testing::CollectFindings;

// Parses the bytes in memory, with feedback that shows nothing, so each call gives a separate
// document that can be edited without touching another.
DistrictDocument Read(std::string_view bytes) {
  DistrictDocument document;
  SilentFeedback feedback;
  ReadDistrictBytes(document, bytes, feedback);
  return document;
}

// The spellings make two clusters: Smithton, Smithtun, Smithtown and Smithtan over three
// districts, and Barton, Bartonne and Bartonn over two. The comment line counts as a record, so
// Colby is number 4, not 3, and the edits below address it by that number.
constexpr std::string_view kFile =
    "Smithton+Leics+x+1837+3+9999+0+15+3b|Smithton|Smithtun\r\n"
    "Barton+Lincs+x+1837+3+9999+0+15+3b|Barton|Smithtown|Bartonne\r\n"
    "# a comment\r\n"
    "Colby+Norfolk+x+1837+3+9999+0+15+3b|Colby|Bartonn|Smithtan\r\n";

// With an empty parent the row is a group; with a group's index as parent it is one of that
// group's members.
QString Text(const QStandardItemModel& model, const QModelIndex& parent, int row, int column) {
  return model.index(row, column, parent).data().toString();
}

// The view takes a double-click only on the row pressed before it, hence the single click first.
// The row must be visible, with the window shown and its group expanded, or its rectangle is empty
// and the click goes astray.
void DoubleClick(QTreeView& view, const QModelIndex& index) {
  const QPoint at = view.visualRect(index).center();
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
}

TEST(SimilarVariationsWindow, OneGroupPerClusterOfTheCheckerWithItsMembers) {
  const DistrictDocument document = Read(kFile);
  const SimilarClusters clusters = FindSimilarClusters(document);
  CollectFindings checker;
  ReportSimilarClusters("districts.txt", document, clusters, checker);
  // The first note of each cluster carries the whole cluster.
  std::vector<const Finding*> firstNotes;
  // The pointers lead into checker.Findings, so nothing may be added to it while they are in use.
  for (const Finding& finding : checker.Findings) {
    if (!finding.ClusterMembers.empty()) firstNotes.push_back(&finding);
  }
  ASSERT_EQ(firstNotes.size(), 2u);

  testing::ScriptedPlatform scripted;
  Platform platform = scripted.platform();
  auto window = MakeSimilarVariationsWindow(platform, nullptr);
  FillSimilarVariations(*window, document, clusters);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Similar Variations"));
  QStandardItemModel& model = window->Model();
  ASSERT_EQ(window->GroupCount(), static_cast<int>(firstNotes.size()));
  // A group names its first three different texts and counts its districts.
  EXPECT_EQ(Text(model, {}, 0, 0),
            QStringLiteral("\"Smithton\" ~ \"Smithtun\" ~ \"Smithtown\" ~ \u2026"));
  EXPECT_EQ(Text(model, {}, 0, 1), QStringLiteral("3 districts"));
  // Three texts fit in full, so there is no ellipsis here, unlike the group of four. Barton holds
  // two of the three members, which leaves two districts.
  EXPECT_EQ(Text(model, {}, 1, 0), QStringLiteral("\"Barton\" ~ \"Bartonne\" ~ \"Bartonn\""));
  EXPECT_EQ(Text(model, {}, 1, 1), QStringLiteral("2 districts"));
  for (int g = 0; g < window->GroupCount(); ++g) {
    // Groups and clusters are matched by position, which holds only until the view is sorted.
    const Finding& expected = *firstNotes[static_cast<size_t>(g)];
    SCOPED_TRACE(expected.TextLine);
    const QModelIndex group = model.index(g, 0);
    ASSERT_EQ(model.rowCount(group), static_cast<int>(expected.ClusterMembers.size()));
    for (int m = 0; m < model.rowCount(group); ++m) {
      const FindingItem& item = expected.ClusterMembers[static_cast<size_t>(m)];
      // Text, District and Variation are optional values and are read without a check, so each
      // cluster member must have them set.
      EXPECT_EQ(Text(model, group, m, 0), QString::fromStdString(*item.Text));
      EXPECT_EQ(Text(model, group, m, 1), QString::fromStdString(*item.District));
      EXPECT_EQ(Text(model, group, m, 2), QString::number(item.Line));
      EXPECT_EQ(Text(model, group, m, 3), QString::number(*item.Variation));
    }
  }
  const auto* summary = window->findChild<QLabel*>(QStringLiteral("lbSummary"));
  ASSERT_NE(summary, nullptr);
  // Groups of four and three members could give at most 6 + 3 = 9 pairs. The 8 here shows that two
  // members of a cluster need not be similar to each other.
  EXPECT_EQ(summary->text(), QStringLiteral("8 similar pairs in 2 clusters"));

  window->resize(700, 400);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QTreeView& view = window->View();
  // Members of a collapsed group have no place on the screen and could not be clicked.
  view.expandAll();
  QSignalSpy goTo(window.get(), &GroupedReportWindow::GoTo);
  const QModelIndex second = model.index(1, 0, model.index(0, 0));
  DoubleClick(view, second);
  ASSERT_EQ(goTo.size(), 1);
  // The signal carries the line first and then the variation number, here those of the second
  // member of the first group.
  EXPECT_EQ(goTo[0][0].toInt(), firstNotes[0]->ClusterMembers[1].Line);
  EXPECT_EQ(goTo[0][1].toInt(), *firstNotes[0]->ClusterMembers[1].Variation);

  // Sorted by the variation column, descending, when its header is clicked twice.
  view.sortByColumn(0, Qt::DescendingOrder);
  // Sorting rearranges the model itself, so its rows can be read in the new order. It comes last
  // in the test because it upsets the match with firstNotes.
  for (int g = 1; g < window->GroupCount(); ++g) {
    EXPECT_GE(Text(model, {}, g - 1, 0), Text(model, {}, g, 0));
  }
}

TEST(ChangesSinceOpeningWindow, TheDiffOfTheCheckerGroupedByDistrict) {
  const DistrictDocument read = Read(kFile);
  DistrictDocument edited = Read(kFile);
  // Smithton gains a third variation, Barton loses "Smithtown", and Colby gains "Colbie" while its
  // "Bartonn" becomes "Coleby". These four edits give the five findings required below, so
  // findings are not one for each edit.
  ASSERT_GT(edited.AppendVariation(1, "Smythton"), 0);
  ASSERT_TRUE(edited.DeleteVariation(2, 2));
  ASSERT_GT(edited.AppendVariation(4, "Colbie"), 0);
  ASSERT_TRUE(edited.SetVariationText(4, 2, "Coleby"));
  const DistrictDiff diff = DiffDistrictFiles(read, edited);
  CollectFindings checker;
  ReportDiff("districts.txt", "memory", diff, checker);
  ASSERT_EQ(checker.Findings.size(), 5u);

  testing::ScriptedPlatform scripted;
  Platform platform = scripted.platform();
  auto window = MakeChangesSinceOpeningWindow(platform, nullptr);
  FillChangesSinceOpening(*window, diff);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Changes Since Opening"));
  QStandardItemModel& model = window->Model();
  // Smithton, Barton and Colby.
  ASSERT_EQ(window->GroupCount(), 3);
  // Groups stand in file order, and the unchanged comment line between Barton and Colby makes
  // none.
  EXPECT_EQ(Text(model, {}, 0, 0), QStringLiteral("Smithton"));
  EXPECT_EQ(Text(model, {}, 1, 0), QStringLiteral("Barton"));
  EXPECT_EQ(Text(model, {}, 2, 0), QStringLiteral("Colby"));
  // k runs on across the groups because the checker's findings are one flat list. A surplus row
  // stops at the ASSERT_LT, and a missing one leaves k short of the total after the loops.
  size_t k = 0;
  for (int g = 0; g < window->GroupCount(); ++g) {
    const QModelIndex group = model.index(g, 0);
    for (int m = 0; m < model.rowCount(group); ++m, ++k) {
      ASSERT_LT(k, checker.Findings.size());
      const Finding& expected = checker.Findings[k];
      SCOPED_TRACE(expected.TextLine);
      EXPECT_EQ(Text(model, group, m, 1), QString::fromStdString(expected.Reason));
      EXPECT_EQ(Text(model, group, m, 2), QString::fromStdString(*expected.Item.Text));
      EXPECT_EQ(Text(model, group, m, 3), QString::number(expected.Item.Line));
    }
  }
  EXPECT_EQ(k, checker.Findings.size());

  window->resize(700, 400);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->View().expandAll();
  QSignalSpy goTo(window.get(), &GroupedReportWindow::GoTo);
  // Smithton's added "Smythton".
  const QModelIndex added = model.index(0, 0, model.index(0, 0));
  ASSERT_EQ(Text(model, model.index(0, 0), 0, 2), QStringLiteral("Smythton"));
  DoubleClick(window->View(), added);
  ASSERT_EQ(goTo.size(), 1);
  EXPECT_EQ(goTo[0][0].toInt(), 1);
  // Smithton had two variations when read, so the appended one is number 3. The number belongs to
  // the edited document, not to the one first read.
  EXPECT_EQ(goTo[0][1].toInt(), 3);
  // Enter on a row goes there as well.
  window->View().setCurrentIndex(added);
  // Enter acts on the current row, which is why that is set first. The count of 2 includes the
  // double-click's signal.
  QTest::keyClick(&window->View(), Qt::Key_Return);
  ASSERT_EQ(goTo.size(), 2);
  EXPECT_EQ(goTo[1][1].toInt(), 3);
}

TEST(GroupedReportWindows, ResizableAndTheSizeKept) {
  testing::ScriptedPlatform scripted;
  Platform platform = scripted.platform();
  const QSize larger(1000, 640);
  {
    // This window is destroyed at the end of the block, so the next one can learn the size only
    // through the platform they share.
    auto window = MakeSimilarVariationsWindow(platform, nullptr);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // The resize is done while ShowModal runs, as a user would do it in the open window.
    scripted.AnswerModal([&](QDialog& dialog) { dialog.resize(larger); });
    window->ShowModal();
  }
  auto again = MakeSimilarVariationsWindow(platform, nullptr);
  // The size is checked inside the modal run, so it is the size the new window has when it comes
  // up.
  scripted.AnswerModal([&](QDialog& dialog) { EXPECT_EQ(dialog.size(), larger); });
  again->ShowModal();
}

}  // namespace
}  // namespace quorvin
