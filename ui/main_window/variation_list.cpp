// Choosing a district, its variation list, choosing variations, and the
// ticks of the change list.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeView>
#include <QTreeWidget>

#include "core/colours.h"
#include "core/variation_display.h"
#include "platform/units.h"
#include "ui/main_window/district_list_model.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/window_support.h"
#include "ui/main_window/window_text.h"

namespace quorvin {

namespace {

// "A" and the slot number, as the rows' keys.
constexpr int kKeyRole = Qt::UserRole + 1;

}  // namespace

void Form1::SelectDistrict() {
  lbWhyError->clear();
  PaintLabel(*lbWhyError, ColourGrey);
  if (districtRows_->rowCount() == 0) return;
  const QModelIndexList selected = lvAlpha->selectionModel()->selectedRows();
  if (selected.isEmpty()) return;  // rows, but none chosen: no tag to read
  const int row = selected.first().row();
  const int32_t D = districtRows_->Tag(row);
  document_.CurrentDistrict = D;
  FillVariationList(D);
  state_.EditMode = ModeDistrict;
  lbApplyTo->setText(districtRows_->CellText(row, DistrictListModel::ColName));
  ClearChangeTicks();
  RefreshControls();
  ClearEditControls();
  ShowDistrictComments();
}

void Form1::FillVariationList(int32_t lDistrict) {
  DistrictRecord* district = document_.EditDistrict(lDistrict);
  if (district == nullptr) return;
  DistrictRecord& R = *district;
  {
    const QSignalBlocker blocker(lvVariations);
    lvVariations->clear();
  }
  R.QuestionMarkCount = 0;
  int32_t invalidCount = 0;
  int32_t warningCount = 0;

  QList<QTreeWidgetItem*> rows;
  rows.reserve(R.VariationCount());
  for (int32_t i = 1; i <= R.VariationCount(); ++i) {
    const VariationEntry& slot = R.Variations[i];
    if (slot.IsDeleted()) continue;
    auto* row = new QTreeWidgetItem({ToQString(slot.Text)});
    row->setData(0, kKeyRole, QStringLiteral("A") + QString::number(i));
    SetRowTag(row, i);
    const VariationFinding finding = DescribeVariation(document_, lDistrict, i);
    if (finding.Shade != VariationShade::Default) row->setForeground(0, ToQColor(finding.Colour));
    if (finding.Shade == VariationShade::Invalid) ++invalidCount;
    if (finding.Shade == VariationShade::Warning) ++warningCount;
    rows.append(row);
  }
  {
    const QSignalBlocker blocker(lvVariations);
    lvVariations->insertTopLevelItems(0, rows);
    lvVariations->sortItems(0, Qt::AscendingOrder);
  }

  const bool troubled = invalidCount > 0 || warningCount > 0 || R.DuplicateCount > 0;
  districtRows_->SetRowColour(districtRows_->FindRow(lDistrict),
                              troubled ? ColourInvalid : ColourBlack);

  if (R.VariationCount() > 0) {
    state_.EditMode = ModeDistrict;
    RefreshControls();
  }
  if (troubled) {
    QString summary;
    if (invalidCount > 0)
      summary += QString::number(invalidCount) + QStringLiteral(" Invalid (red).\r\n");
    if (R.DuplicateCount > 0)
      summary += QString::number(R.DuplicateCount) + QStringLiteral(" Duplicates(Blue).\r\n");
    if (warningCount > 0)
      summary += QString::number(warningCount) + QStringLiteral(" warnings (Brown).");
    lbWhyError->setText(summary);
  }
}

void Form1::SelectVariations(QTreeWidgetItem* item) {
  int selectedCount = 0;
  bool spellingSeen = false;
  bool dateSeen = false;
  bool plainSeen = false;
  for (int i = 0; i < lvVariations->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = lvVariations->topLevelItem(i);
    if (!row->isSelected()) continue;
    ++selectedCount;
    const QString text = row->text(0);
    const QChar first = text.isEmpty() ? QChar() : text.at(0);
    if (first == QLatin1Char('!')) {
      spellingSeen = true;
    } else if (first == QLatin1Char('%')) {
      dateSeen = true;
    } else {
      plainSeen = true;
    }
    if (spellingSeen && !dateSeen && text.size() > 1 && text.at(1) == QLatin1Char('%'))
      dateSeen = true;
  }

  PaintLabel(*lbWhyError, ColourGrey);
  lbWhyError->clear();
  if (state_.EditMode == ModeEditSelected) return;
  if (lvVariations->topLevelItemCount() == 0 || item == nullptr) return;

  tbEdit->setText(item->text(0));  // the editor's change handling runs, as typing would

  const int32_t slot = RowTag(item);
  QString reason;
  if (document_.CurrentDistrict >= 1 && document_.CurrentDistrict <= document_.DistrictCount()) {
    reason = ToQString(DescribeVariation(document_, document_.CurrentDistrict, slot).Reason);
  }
  lbWhyError->setText(reason);
  if (spellingSeen && plainSeen && lbWhyError->text().isEmpty()) {
    lbWhyError->setText(QStringLiteral(
        "Warning - You've selected a mixture of Spelling and Non-Spelling Variations"));
  }
  RefreshMarkerBoxes();
  state_.CurrentVariation = slot;
  cbShriek->setText(spellingSeen ? QStringLiteral("Remove !") : QStringLiteral("Add !"));
  cbDate->setText(dateSeen ? QStringLiteral("Remove Date%") : QStringLiteral("Add Date%"));
  state_.EditMode = selectedCount > 1 ? ModeManyVariations : ModeOneVariation;
  RefreshControls();
}

void Form1::CountTickedChanges() {
  state_.TickedChangeCount = 0;
  for (int i = 0; i < LvChanges->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = LvChanges->topLevelItem(i);
    if (row->checkState(0) != Qt::Checked) continue;
    if (RowTag(row) == 0) {
      ++state_.TickedChangeCount;
    } else {
      // Only rows of proposals may stay ticked.
      Beep();
      const QSignalBlocker blocker(LvChanges);
      row->setCheckState(0, Qt::Unchecked);
    }
  }
  if (state_.TickedChangeCount != 0) {
    lbSelectCount->setText(QStringLiteral("Selected=") + QString::number(state_.TickedChangeCount));
  } else {
    lbSelectCount->clear();
  }
}

void Form1::RefreshChangeButtons() {
  lbWhyError->clear();
  PaintLabel(*lbWhyError, ColourGrey);
  if (LvChanges->topLevelItemCount() == 0) return;
  cbApplySelected->setEnabled(true);
  cbApplyAll->setEnabled(true);
  cbClearSel->setEnabled(true);
  CountTickedChanges();
  const bool ticked = !lbSelectCount->text().isEmpty();
  cbApplySelected->setEnabled(ticked);
  cbApplySelSpell->setEnabled(ticked);
  cbApplyAll->setEnabled(!ticked);
  cbApplyAllSpell->setEnabled(!ticked);
  if (state_.TickedChangeCount == 1) {
    cbEditSel->setEnabled(true);
  } else {
    cbEditSel->setEnabled(false);
    tbEdit->setText(QString());  // the editor's change handling runs when it held text
  }
}

}  // namespace quorvin
