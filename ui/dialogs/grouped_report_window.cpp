/*
 * Builds a table of groups and members in a modal dialog and turns a double-click or Enter on a
 * row into a request to go to the place it names. Groups are added before the window is shown,
 * since the columns are fitted to the text just before the modal run. The place travels as two
 * data roles on a row's first cell, written when the row is made and read back when it is chosen.
 */
#include "ui/dialogs/grouped_report_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/dialogs/window_size_memory.h"

namespace quorvin {

namespace {

// Makes one cell per model column: a short row is padded with empty cells and extra cells are
// dropped, so with 3 columns a row of 2 gets one blank. There must be at least one column, as the
// place is stored on the first item.
QList<QStandardItem*> MakeRow(const GroupedReportWindow::Row& row, int columns) {
  QList<QStandardItem*> items;
  for (int c = 0; c < columns; ++c) {
    auto* item = new QStandardItem(c < row.Cells.size() ? row.Cells[c] : QString());
    item->setEditable(false);
    // Line and slot numbers sort as numbers.
    bool isNumber = false;
    const int number = item->text().toInt(&isNumber);
    // An integer in the display role puts 9 before 10, where text would put "10" first. The cell
    // then shows the number itself, so "007" reads 7.
    if (isNumber) item->setData(number, Qt::DisplayRole);
    items << item;
  }
  items[0]->setData(row.District, GroupedReportWindow::DistrictRole);
  items[0]->setData(row.Slot, GroupedReportWindow::SlotRole);
  return items;
}

}  // namespace

GroupedReportWindow::GroupedReportWindow(Platform& platform, const QString& objectName,
                                         const QString& caption, const QStringList& headers,
                                         QWidget* parent)
    : QDialog(parent), platform_(platform) {
  setObjectName(objectName);
  setWindowTitle(caption);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setSizeGripEnabled(true);
  resize(760, 480);

  model_ = new QStandardItemModel(0, static_cast<int>(headers.size()), this);
  model_->setHorizontalHeaderLabels(headers);
  view_ = new QTreeView(this);
  view_->setObjectName(QStringLiteral("tvReport"));
  view_->setAccessibleName(caption);
  view_->setModel(model_);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setUniformRowHeights(true);
  // Turning sorting on sorts at once by the header's current column, so the reset below has to
  // come after it.
  view_->setSortingEnabled(true);
  view_->sortByColumn(-1, Qt::AscendingOrder);  // as given until a header is clicked
  view_->setTextElideMode(Qt::ElideNone);
  view_->header()->setStretchLastSection(true);
  // Choose opens and closes groups itself; the tree's own toggle on a double-click would undo it.
  view_->setExpandsOnDoubleClick(false);

  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("lbSummary"));
  summary_->setAccessibleName(caption);
  cbClose_ = new QPushButton(QStringLiteral("Close"), this);
  cbClose_->setObjectName(QStringLiteral("cbClose"));
  // Buttons in a dialog are auto-default unless told otherwise, and Enter could then close the
  // window.
  cbClose_->setDefault(false);
  cbClose_->setAutoDefault(false);

  auto* foot = new QHBoxLayout;
  foot->addWidget(summary_, 1);
  foot->addWidget(cbClose_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_, 1);
  layout->addLayout(foot);

  connect(cbClose_, &QPushButton::clicked, this, &QDialog::accept);
  connect(view_, &QTreeView::doubleClicked, this, &GroupedReportWindow::Choose);
  // Enter on a row goes there too; activated would also come with a
  // double-click, and with a single click where the style says so.
  view_->installEventFilter(this);
}

GroupedReportWindow::~GroupedReportWindow() = default;

void GroupedReportWindow::AddGroup(const Row& group, const std::vector<Row>& members) {
  const int columns = model_->columnCount();
  QList<QStandardItem*> parent = MakeRow(group, columns);
  // Members hang under the group's first item, where a tree view looks for children.
  for (const Row& member : members) parent[0]->appendRow(MakeRow(member, columns));
  model_->appendRow(parent);
}

void GroupedReportWindow::SetSummary(const QString& text) { summary_->setText(text); }

int GroupedReportWindow::GroupCount() const { return model_->rowCount(); }

void GroupedReportWindow::Choose(const QModelIndex& index) {
  if (!index.isValid()) return;
  // The roles are set on column 0 only, so a click in another column is moved there first.
  const QModelIndex first = index.siblingAtColumn(0);
  const int district = first.data(DistrictRole).toInt();
  if (district <= 0) {
    // A group without a place of its own opens and closes instead.
    view_->setExpanded(first, !view_->isExpanded(first));
    return;
  }
  emit GoTo(district, first.data(SlotRole).toInt());
}

bool GroupedReportWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        view_->currentIndex().isValid()) {
      Choose(view_->currentIndex());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void GroupedReportWindow::ShowModal() {
  // Every group's text whole; the last column takes what is left.
  for (int c = 0; c + 1 < model_->columnCount(); ++c) view_->resizeColumnToContents(c);
  RestoreWindowSize(platform_.Settings, windowTitle(), *this);
  platform_.Modals.RunModal(*this);
  // The title is the key of both calls, so it has to stay the same while the window is open.
  KeepWindowSize(platform_.Settings, windowTitle(), *this);
}

}  // namespace quorvin
