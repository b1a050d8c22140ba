/*
 * Turns the findings of a district file into a flat, filterable table and lets the user walk
 * through them. The model keeps the findings in line order in all_, and shown_ lists the indexes
 * of those that pass the filter, so a row number is a position in shown_. Changes to the findings
 * or the filter run inside a model reset, and the end of that reset refreshes the panel's count
 * label. SetFindings comes first: it supplies the records that RefreshDistrict and the name and
 * variation columns read. Clicks, activation and StepToProblem all end in ChooseRow, which maps
 * the row back to its finding and emits ProblemChosen.
 */
#include "ui/main_window/problems_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "core/colours.h"
#include "platform/text_codec.h"
#include "platform/units.h"

namespace quorvin {

namespace {

// Compares the line alone, so the same order serves the stable sort and the binary search in
// RefreshDistrict, whose probe carries nothing but a line.
bool LineBefore(const FileFinding& a, const FileFinding& b) { return a.Line < b.Line; }

}  // namespace

ProblemListModel::ProblemListModel(QObject* parent) : QAbstractItemModel(parent) {}

// Must run after every change to all_: inserting or erasing shifts positions, which would leave
// the indexes in shown_ pointing at other findings. With severities Error, Warning, Error and the
// Errors filter, shown_ becomes 0, 2.
void ProblemListModel::SortAndFilter() {
  // The checker reports a line's findings in their order; only the lines are
  // put in order.
  std::stable_sort(all_.begin(), all_.end(), LineBefore);
  shown_.clear();
  shown_.reserve(all_.size());
  for (size_t i = 0; i < all_.size(); ++i) {
    if (Passes(all_[i])) shown_.push_back(static_cast<uint32_t>(i));
  }
}

// The findings may arrive in any line order. Pairs from an earlier check go with the rest, while
// the chosen filter stays in force.
void ProblemListModel::SetFindings(const DistrictDocument& state,
                                   std::vector<FileFinding> findings) {
  beginResetModel();
  state_ = &state;
  all_ = std::move(findings);
  SortAndFilter();
  endResetModel();
}

// Swaps one line's findings in place instead of checking the file again. Lines and districts share
// their numbering here, so d serves both to find the rows and to ask for fresh findings. Without
// records, before SetFindings or after Clear, it does nothing.
void ProblemListModel::RefreshDistrict(int32_t d) {
  if (state_ == nullptr) return;
  std::vector<FileFinding> fresh;
  AppendDistrictFindings(*state_, d, fresh);
  beginResetModel();
  // A variation's findings of the line go, and its pairs; the reader's stay.
  const auto first = std::lower_bound(all_.begin(), all_.end(), FileFinding{d}, LineBefore);
  auto last = first;
  while (last != all_.end() && last->Line == d) ++last;
  std::vector<FileFinding> kept;
  for (auto it = first; it != last; ++it) {
    // Slot 0 marks a finding on the line or the name rather than on a variation.
    if (it->Slot == 0 && it->Severity != FindingSeverity::Duplicate) kept.push_back(*it);
  }
  kept.insert(kept.end(), std::make_move_iterator(fresh.begin()),
              std::make_move_iterator(fresh.end()));
  // The erase invalidates first and last, so the findings to keep were copied out beforehand and
  // the insert uses the iterator that erase returns.
  const auto at = all_.erase(first, last);
  all_.insert(at, std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
  // A pair with an entry in the district may no longer hold, and the edit
  // may have made others: the next check across the file says which.
  std::erase_if(all_, [d](const FileFinding& f) {
    return f.Severity == FindingSeverity::Duplicate && f.OtherDistrict == d;
  });
  SortAndFilter();
  endResetModel();
}

void ProblemListModel::SetDuplicatePairs(std::vector<FileFinding> pairs) {
  beginResetModel();
  // Dropping the old pairs first keeps a repeated check from listing them twice. The new ones are
  // appended, so the stable sort puts them after the other findings of their line.
  std::erase_if(all_,
                [](const FileFinding& f) { return f.Severity == FindingSeverity::Duplicate; });
  all_.insert(all_.end(), std::make_move_iterator(pairs.begin()),
              std::make_move_iterator(pairs.end()));
  SortAndFilter();
  endResetModel();
}

// Forgetting the records as well turns a later RefreshDistrict into a no-op. The filter is kept
// for the next file.
void ProblemListModel::Clear() {
  beginResetModel();
  state_ = nullptr;
  all_.clear();
  shown_.clear();
  endResetModel();
}

void ProblemListModel::SetFilter(ProblemFilter filter) {
  // A reset makes the view lose its current row, so choosing the same filter again must not cause
  // one.
  if (filter == filter_) return;
  beginResetModel();
  filter_ = filter;
  SortAndFilter();
  endResetModel();
}

bool ProblemListModel::Passes(const FileFinding& finding) const {
  switch (filter_) {
    case ProblemFilter::All:
      return true;
    case ProblemFilter::Errors:
      return finding.Severity == FindingSeverity::Error;
    case ProblemFilter::Warnings:
      return finding.Severity == FindingSeverity::Warning;
    case ProblemFilter::Duplicates:
      return finding.Severity == FindingSeverity::Duplicate;
  }
  return true;
}

// Counts in all_, not in shown_, so the totals stay the same whatever the filter hides.
int32_t ProblemListModel::CountOf(FindingSeverity severity) const {
  return static_cast<int32_t>(
      std::count_if(all_.begin(), all_.end(),
                    [severity](const FileFinding& f) { return f.Severity == severity; }));
}

int ProblemListModel::RowAfter(int32_t line, int32_t slot, bool forward) const {
  if (shown_.empty()) return -1;
  // Rows are in line order, and within a line slots rise after the line's own
  // findings (slot 0); the first row past the place, or the last before it.
  const auto before = [&](uint32_t i) {
    const FileFinding& f = all_[i];
    return f.Line < line || (f.Line == line && f.Slot <= slot);
  };
  const auto firstAfter = std::partition_point(shown_.begin(), shown_.end(), before);
  if (forward) {
    if (firstAfter == shown_.end()) return 0;
    return static_cast<int>(firstAfter - shown_.begin());
  }
  // Backwards: the last row strictly before the place.
  const auto strictlyBefore = [&](uint32_t i) {
    const FileFinding& f = all_[i];
    return f.Line < line || (f.Line == line && f.Slot < slot);
  };
  const auto firstAtOrAfter = std::partition_point(shown_.begin(), shown_.end(), strictlyBefore);
  if (firstAtOrAfter == shown_.begin()) return static_cast<int>(shown_.size()) - 1;
  return static_cast<int>(firstAtOrAfter - shown_.begin()) - 1;
}

// The table is flat: a valid parent has no children, here and in rowCount and columnCount, and
// indexes carry no internal pointer.
QModelIndex ProblemListModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || row >= ShownCount() || column < 0 || column >= ColumnCount) {
    return {};
  }
  return createIndex(row, column);
}

QModelIndex ProblemListModel::parent(const QModelIndex&) const { return {}; }

int ProblemListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ShownCount();
}

int ProblemListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

// Names and variation texts come from the records at the time of the call, while the message is
// the text stored with the finding.
QVariant ProblemListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= ShownCount()) return {};
  const FileFinding& finding = FindingAt(index.row());
  if (role == Qt::ForegroundRole && index.column() == ColumnSeverity) {
    switch (finding.Severity) {
      case FindingSeverity::Error:
        return ToQColor(ColourInvalid);
      case FindingSeverity::Warning:
        return ToQColor(ColourWarning);
      case FindingSeverity::Duplicate:
        return ToQColor(ColourDuplicate);
    }
  }
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  // District numbers start at 1. A finding whose number lies outside the records still shows its
  // line, severity and message, with the name and variation left blank.
  const bool hasRecord =
      state_ != nullptr && finding.District >= 1 && finding.District <= state_->DistrictCount();
  switch (index.column()) {
    case ColumnLine:
      return finding.Line > 0 ? QVariant(finding.Line) : QVariant(QString());
    case ColumnSeverity:
      return QString::fromLatin1(SeverityName(finding.Severity));
    case ColumnDistrict:
      if (!hasRecord || state_->District(finding.District).IsRetainedLine) return QString();
      return ToQString(state_->District(finding.District).Name);
    case ColumnVariation: {
      if (!hasRecord || finding.Slot <= 0) return QString();
      // A slot out of range reads as an empty slot.
      return ToQString(state_->District(finding.District).Variations[finding.Slot].Text);
    }
    case ColumnMessage:
      return ToQString(finding.Reason);
  }
  return {};
}

QVariant ProblemListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case ColumnLine:
      return QStringLiteral("Line");
    case ColumnSeverity:
      return QStringLiteral("Severity");
    case ColumnDistrict:
      return QStringLiteral("District");
    case ColumnVariation:
      return QStringLiteral("Variation");
    case ColumnMessage:
      return QStringLiteral("Message");
  }
  return {};
}

ProblemsPanel::ProblemsPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ProblemsPanel"));
  filter_ = new QComboBox(this);
  filter_->setObjectName(QStringLiteral("cbProblemFilter"));
  filter_->setAccessibleName(QStringLiteral("Show"));
  filter_->addItem(QStringLiteral("All problems"), static_cast<int>(ProblemFilter::All));
  filter_->addItem(QStringLiteral("Errors"), static_cast<int>(ProblemFilter::Errors));
  filter_->addItem(QStringLiteral("Warnings"), static_cast<int>(ProblemFilter::Warnings));
  filter_->addItem(QStringLiteral("Duplicates"), static_cast<int>(ProblemFilter::Duplicates));
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("lbProblemCount"));
  count_->setAccessibleName(QStringLiteral("Problems"));

  view_ = new QTreeView(this);
  view_->setObjectName(QStringLiteral("lvProblems"));
  view_->setAccessibleName(QStringLiteral("Problems"));
  view_->setModel(&model_);
  view_->setRootIsDecorated(false);
  view_->setUniformRowHeights(true);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setAllColumnsShowFocus(true);
  view_->header()->setStretchLastSection(true);
  view_->setColumnWidth(ProblemListModel::ColumnLine, 60);
  view_->setColumnWidth(ProblemListModel::ColumnSeverity, 80);
  view_->setColumnWidth(ProblemListModel::ColumnDistrict, 160);
  view_->setColumnWidth(ProblemListModel::ColumnVariation, 140);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(filter_);
  top->addWidget(count_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(top);
  layout->addWidget(view_, 1);

  // Connected after the items are added, because adding the first one already changes the current
  // index. The first entry, All problems, matches the model's initial filter, so the two agree
  // from the start.
  connect(filter_, &QComboBox::currentIndexChanged, this, [this](int) {
    model_.SetFilter(static_cast<ProblemFilter>(filter_->currentData().toInt()));
  });
  // A click and Enter (or a double-click) choose the row.
  connect(view_, &QTreeView::clicked, this, &ProblemsPanel::ChooseRow);
  connect(view_, &QTreeView::activated, this, &ProblemsPanel::ChooseRow);
  // The model announces its changes through resets alone, so this one signal keeps the label
  // current.
  connect(&model_, &QAbstractItemModel::modelReset, this, &ProblemsPanel::UpdateCount);
  // No reset has happened yet, so the label gets its zero counts here.
  UpdateCount();
}

void ProblemsPanel::ChooseRow(const QModelIndex& index) {
  if (!index.isValid()) return;
  const FileFinding& finding = model_.FindingAt(index.row());
  emit ProblemChosen(finding.District, finding.Slot);
}

// A model reset clears the current row, so the first step after an edit or a filter change starts
// from the place passed in.
bool ProblemsPanel::StepToProblem(int32_t district, int32_t slot, bool forward) {
  int row = -1;
  const QModelIndex current = view_->currentIndex();
  if (current.isValid()) {
    const int count = model_.ShownCount();
    // Adding count - 1 steps back without going negative: with 3 rows, row 0 gives (0 + 2) % 3 =
    // 2, and forward from row 2 gives 3 % 3 = 0. A valid current row means count is at least 1, so
    // the division is defined.
    row = (current.row() + (forward ? 1 : count - 1)) % count;
  } else {
    row = model_.RowAfter(district, slot, forward);
  }
  if (row < 0) return false;
  const QModelIndex index = model_.index(row, 0);
  view_->setCurrentIndex(index);
  view_->scrollTo(index);
  // Moving the current row from code emits neither clicked nor activated, so the choice is
  // announced directly.
  ChooseRow(index);
  return true;
}

void ProblemsPanel::UpdateCount() {
  // "1 error", "2 errors": the noun follows its count.
  const auto count = [&](FindingSeverity s, const char* one, const char* many) {
    const int n = model_.CountOf(s);
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
  };
  count_->setText(count(FindingSeverity::Error, "error", "errors") + QStringLiteral(", ") +
                  count(FindingSeverity::Warning, "warning", "warnings") + QStringLiteral(", ") +
                  count(FindingSeverity::Duplicate, "duplicate pair", "duplicate pairs"));
}

}  // namespace quorvin
