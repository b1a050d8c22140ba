// The problems panel: its rows are the checker's findings without the check
// across the whole file, sorted by line; the severity filter; a click, Enter
// and the steps to the next and previous problem choose a district and slot.

#include "ui/main_window/problems_panel.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest/QTest>
#include <algorithm>

#include "cli/check_report.h"
#include "cli/collecting_feedback.h"
#include "core/district_file.h"
#include "core/variation_rules.h"
#include "platform/text_codec.h"
#include "tests/support/collect_findings.h"

namespace quorvin {
namespace {

using testing::CollectFindings;

std::vector<std::string> Words() {
  return LoadLowercaseWords(QUORVIN_SOURCE_DIR "/examples/qv_lower.txt").Words;
}

// Asks for the display role, as a view does, so the tests compare the text the user sees and not
// the stored finding.
QString Cell(const ProblemListModel& model, int row, int column) {
  return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

TEST(ProblemsPanel, RowsAreTheCheckersFindingsWithoutTheCrossCheckSortedByLine) {
  const std::string path = QUORVIN_SOURCE_DIR "/examples/districts.txt";
  const QuietRead read = ReadQuietly(path, Words());
  // One read of the example file feeds two routes: BuildCheckReport hands its findings to this
  // collector, and CollectFileFindings fills the panel's model. The two must agree row for row, so
  // a finding that only one route makes fails the test.
  CollectFindings checker;
  CheckOptions options;
  options.CrossCheck = false;
  BuildCheckReport(path, read.State, read.Results, read.Messages, options, checker);
  // Several findings can share a line. The stable sort keeps them in the checker's order, which
  // the rows are compared with; a plain sort could swap them.
  std::stable_sort(checker.Findings.begin(), checker.Findings.end(),
                   [](const Finding& a, const Finding& b) { return a.Item.Line < b.Item.Line; });
  ASSERT_GT(checker.Findings.size(), 10u);

  ProblemsPanel panel;
  ProblemListModel& model = panel.Model();
  model.SetFindings(read.State, CollectFileFindings(read.State, read.Results, read.Messages));
  ASSERT_EQ(model.ShownCount(), static_cast<int>(checker.Findings.size()));
  for (int row = 0; row < model.ShownCount(); ++row) {
    const Finding& expected = checker.Findings[static_cast<size_t>(row)];
    SCOPED_TRACE(expected.TextLine);
    EXPECT_EQ(Cell(model, row, ProblemListModel::ColumnLine),
              expected.Item.Line > 0 ? QString::number(expected.Item.Line) : QString());
    EXPECT_EQ(Cell(model, row, ProblemListModel::ColumnSeverity),
              QString::fromUtf8(expected.Severity));
    EXPECT_EQ(Cell(model, row, ProblemListModel::ColumnMessage),
              QString::fromStdString(expected.Reason));
    // Only a finding tied to a slot is sure to need the district and variation cells. The
    // optionals are read inside this test because reading an empty one is undefined.
    if (expected.Item.Variation.value_or(0) > 0) {
      EXPECT_EQ(Cell(model, row, ProblemListModel::ColumnDistrict),
                QString::fromStdString(*expected.Item.District));
      EXPECT_EQ(Cell(model, row, ProblemListModel::ColumnVariation),
                QString::fromStdString(*expected.Item.Text));
      EXPECT_EQ(model.FindingAt(row).Slot, *expected.Item.Variation);
    }
    if (row > 0) {
      EXPECT_LE(model.FindingAt(row - 1).Line, model.FindingAt(row).Line);
    }
  }
}

// Two districts with findings of each kind the filter tells apart.
struct SmallFile {
  DistrictDocument State;
  ReadResults Results;
  SmallFile() {
    CollectingFeedback feedback;
    // Each line holds one district, so line and district numbers are the same here: 1 Ashby, 2
    // Barton, 3 Colby. The tests below use the two interchangeably.
    Results = ReadDistrictBytes(State,
                                "Ashby+Leics+x+1837+3+9999+0+15+3b|Ashby|Ashbey|Ash by!\r\n"
                                "Barton+Lincs+x+1837+3+9999+0+15+3b|Barton|Bartun|Barton\r\n"
                                "Colby+Norfolk+x+1837+3+9999+0+15+3b|Colby|Colbey\r\n",
                                feedback);
    // Kept in the struct because the feedback object ends with the constructor, while
    // CollectFileFindings needs the messages later.
    Messages = feedback.Messages;
  }
  std::vector<ReadMessage> Messages;
};

TEST(ProblemsPanel, TheFilterShowsOneSeverity) {
  SmallFile file;
  ProblemsPanel panel;
  ProblemListModel& model = panel.Model();
  model.SetFindings(file.State, CollectFileFindings(file.State, file.Results, file.Messages));
  std::vector<FileFinding> pair(1);
  pair[0].Line = 3;
  pair[0].District = 3;
  pair[0].Slot = 1;
  pair[0].Severity = FindingSeverity::Duplicate;
  pair[0].Reason = "Colby and Ashby both use the variation Colby";
  model.SetDuplicatePairs(pair);
  const int errors = model.CountOf(FindingSeverity::Error);
  const int warnings = model.CountOf(FindingSeverity::Warning);
  ASSERT_GT(errors, 0);
  ASSERT_GT(warnings, 0);
  ASSERT_EQ(model.CountOf(FindingSeverity::Duplicate), 1);

  auto* filter = panel.findChild<QComboBox*>(QStringLiteral("cbProblemFilter"));
  ASSERT_NE(filter, nullptr);
  // The entry for every severity comes last, so it has to bring back rows that the filters before
  // it had hidden, not merely show the list as it started.
  const struct {
    int Index;
    const char* Severity;  // nullptr: every one
    int Rows;
  } cases[] = {{1, "error", errors},
               {2, "warning", warnings},
               {3, "duplicate", 1},
               {0, nullptr, errors + warnings + 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(filter->itemText(c.Index).toStdString());
    filter->setCurrentIndex(c.Index);
    ASSERT_EQ(model.ShownCount(), c.Rows);
    for (int row = 0; c.Severity != nullptr && row < c.Rows; ++row) {
      EXPECT_EQ(Cell(model, row, ProblemListModel::ColumnSeverity), QLatin1String(c.Severity));
    }
  }
  // A second check replaces the pairs of the first.
  model.SetDuplicatePairs(pair);
  EXPECT_EQ(model.CountOf(FindingSeverity::Duplicate), 1);

  // The count above the list says each noun in the singular for one.
  auto* count = panel.findChild<QLabel*>(QStringLiteral("lbProblemCount"));
  ASSERT_NE(count, nullptr);
  // The text expected below says "error" but "warnings", so it fits only a file with exactly one
  // error and a number of warnings other than one. A change to the lines in SmallFile can break
  // this.
  ASSERT_EQ(errors, 1);
  EXPECT_EQ(count->text(), QString::number(errors) + QStringLiteral(" error, ") +
                               QString::number(warnings) +
                               QStringLiteral(" warnings, 1 duplicate pair"));
  // The same pair given twice counts as two, and the label follows without a further call.
  model.SetDuplicatePairs({pair[0], pair[0]});
  EXPECT_TRUE(count->text().endsWith(QStringLiteral(", 2 duplicate pairs")))
      << count->text().toStdString();
  model.SetDuplicatePairs({});
  EXPECT_TRUE(count->text().endsWith(QStringLiteral(", 0 duplicate pairs")))
      << count->text().toStdString();
}

TEST(ProblemsPanel, AClickEnterAndTheStepsChooseTheDistrictAndSlot) {
  SmallFile file;
  ProblemsPanel panel;
  panel.resize(700, 300);
  panel.show();
  // The click below needs a row with a real place on the screen, which the view has only once it
  // is shown and laid out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  ProblemListModel& model = panel.Model();
  model.SetFindings(file.State, CollectFileFindings(file.State, file.Results, file.Messages));
  ASSERT_GE(model.ShownCount(), 3);
  QSignalSpy chosen(&panel, &ProblemsPanel::ProblemChosen);
  QTreeView& view = panel.View();

  const QModelIndex second = model.index(1, ProblemListModel::ColumnMessage);
  // Sent to the viewport, because that is the widget that receives a view's mouse events and the
  // one visualRect measures from.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(second).center());
  ASSERT_EQ(chosen.size(), 1);
  EXPECT_EQ(chosen[0][0].toInt(), model.FindingAt(1).District);
  EXPECT_EQ(chosen[0][1].toInt(), model.FindingAt(1).Slot);

  view.setFocus();
  view.setCurrentIndex(model.index(2, 0));
  QTest::keyClick(&view, Qt::Key_Return);
  // Exactly one more signal: making the row current did not choose it, only Enter did.
  ASSERT_EQ(chosen.size(), 2);
  EXPECT_EQ(chosen[1][1].toInt(), model.FindingAt(2).Slot);

  // From a place with no current row: the first problem after it, wrapping.
  view.setCurrentIndex({});
  const int rows = model.ShownCount();
  std::vector<std::pair<int, int>> forward;
  int district = 0;
  int slot = 0;
  // One step more than there are rows, to see the wrap: with 5 rows the steps must land on 0, 1,
  // 2, 3, 4 and 0 again. Each step passes on the place that the one before it chose.
  for (int k = 0; k < rows + 1; ++k) {
    ASSERT_TRUE(panel.StepToProblem(district, slot, true));
    district = chosen.last()[0].toInt();
    slot = chosen.last()[1].toInt();
    forward.emplace_back(view.currentIndex().row(), 0);
  }
  for (int k = 0; k < rows; ++k) EXPECT_EQ(forward[static_cast<size_t>(k)].first, k);
  EXPECT_EQ(forward.back().first, 0);  // past the last, the first again
  // Backwards from the first: the last.
  ASSERT_TRUE(panel.StepToProblem(district, slot, false));
  EXPECT_EQ(view.currentIndex().row(), rows - 1);

  // With no row current, a step starts at the current district's place.
  view.setCurrentIndex({});
  // Slot 0 lies before the first variation of district 2, so a step forward may stop at that
  // district's own problems.
  const FileFinding& firstOfTwo = model.FindingAt(model.RowAfter(2, 0, true));
  EXPECT_GE(firstOfTwo.Line, 2);
  ASSERT_TRUE(panel.StepToProblem(2, 0, true));
  EXPECT_EQ(chosen.last()[0].toInt(), firstOfTwo.District);
  view.setCurrentIndex({});
  ASSERT_TRUE(panel.StepToProblem(2, 0, false));
  // Backwards from the same place the district's own problems do not count, so the row must belong
  // to an earlier line.
  EXPECT_LT(model.FindingAt(view.currentIndex().row()).Line, 2);

  model.Clear();
  view.setCurrentIndex({});
  EXPECT_FALSE(panel.StepToProblem(1, 0, true));
}

TEST(ProblemsPanel, AnEditOfADistrictRefreshesItsRows) {
  SmallFile file;
  // RefreshDistrict gets only a number, so the model reads the document it was given in
  // SetFindings. The file is declared first and so outlives the model.
  ProblemListModel model;
  model.SetFindings(file.State, CollectFileFindings(file.State, file.Results, file.Messages));
  const auto rowsOf = [&](int32_t line) {
    int n = 0;
    for (int row = 0; row < model.ShownCount(); ++row) n += model.FindingAt(row).Line == line;
    return n;
  };
  const int before = rowsOf(3);
  // Colby gets an invalid variation; Ashby's rows are untouched.
  const int ashby = rowsOf(1);
  ASSERT_GT(file.State.AppendVariation(3, "Col|by!"), 0);
  model.RefreshDistrict(3);
  // The new text holds both a bar and an exclamation mark, yet it adds a single row.
  EXPECT_EQ(rowsOf(3), before + 1);
  EXPECT_EQ(rowsOf(1), ashby);
  std::vector<FileFinding> now;
  AppendDistrictFindings(file.State, 3, now);
  int matched = 0;
  // The district's findings, worked out afresh, must match its rows in order. Rows with slot 0 are
  // passed over. The ASSERT stops a surplus row from reading past the end, and the count after the
  // loop catches a missing one.
  for (int row = 0; row < model.ShownCount(); ++row) {
    const FileFinding& f = model.FindingAt(row);
    if (f.Line == 3 && f.Slot > 0) {
      ASSERT_LT(static_cast<size_t>(matched), now.size());
      EXPECT_EQ(f.Reason, now[static_cast<size_t>(matched)].Reason);
      ++matched;
    }
  }
  EXPECT_EQ(static_cast<size_t>(matched), now.size());
}

}  // namespace
}  // namespace quorvin
