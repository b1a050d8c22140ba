#pragma once
// The problems panel: every finding of the open file as the checker reports
// it without the check across the whole file (and the duplicate pairs once
// that check has run), sorted by line, filterable by severity. Choosing a
// row, or stepping to the next or previous one, asks the window to show that
// district and variation.

#include <QAbstractItemModel>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "core/district_document.h"
#include "core/file_findings.h"

class QComboBox;
class QLabel;
class QTreeView;

namespace quorvin {

// Which findings the panel shows.
enum class ProblemFilter { All, Errors, Warnings, Duplicates };

// The findings as rows: line, severity, district, variation, message. Names
// and variation texts are read from the records when a row is drawn.
class ProblemListModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum Column { ColumnLine, ColumnSeverity, ColumnDistrict, ColumnVariation, ColumnMessage };
  static constexpr int ColumnCount = 5;

  explicit ProblemListModel(QObject* parent = nullptr);

  // Replaces every finding; state must outlive the rows (until the next Set).
  void SetFindings(const DistrictDocument& state, std::vector<FileFinding> findings);
  // District d's variation findings become what they are now, after an edit;
  // the pairs with an entry in d go until the next check.
  void RefreshDistrict(int32_t d);
  // The duplicate pairs of the check across the whole file join the rows
  // (replacing those of an earlier check).
  void SetDuplicatePairs(std::vector<FileFinding> pairs);
  void Clear();

  void SetFilter(ProblemFilter filter);
  ProblemFilter Filter() const { return filter_; }

  // Shown rows.
  int32_t ShownCount() const { return static_cast<int32_t>(shown_.size()); }
  int32_t TotalCount() const { return static_cast<int32_t>(all_.size()); }
  int32_t CountOf(FindingSeverity severity) const;
  const FileFinding& FindingAt(int row) const { return all_[shown_[static_cast<size_t>(row)]]; }

  // The shown row after (forward) or before the place (line, slot), wrapping
  // round at the ends; -1 when nothing is shown.
  int RowAfter(int32_t line, int32_t slot, bool forward) const;

  // QAbstractItemModel
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  bool Passes(const FileFinding& finding) const;
  void SortAndFilter();  // within a reset

  const DistrictDocument* state_ = nullptr;
  std::vector<FileFinding> all_;  // sorted by line, in the checker's order within a line
  std::vector<uint32_t> shown_;   // indexes into all_ that pass the filter
  ProblemFilter filter_ = ProblemFilter::All;
};

class ProblemsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit ProblemsPanel(QWidget* parent = nullptr);

  ProblemListModel& Model() { return model_; }
  QTreeView& View() { return *view_; }

  // Steps from the current row, or from the place (district, slot) when no
  // row is current, and chooses that row. False when there is no problem.
  bool StepToProblem(int32_t district, int32_t slot, bool forward);

 signals:
  // The user chose the finding on district line District, variation Slot (0:
  // the line or the name).
  void ProblemChosen(int District, int Slot);

 private:
  void ChooseRow(const QModelIndex& index);
  void UpdateCount();

  ProblemListModel model_;
  QComboBox* filter_;
  QTreeView* view_;
  QLabel* count_;
};

}  // namespace quorvin
