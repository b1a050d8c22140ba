// Choosing a district, its variation list, choosing variations, and the
// ticks of the change list.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeView>
#include <algorithm>
#include <set>

#include "core/colours.h"
#include "core/variation_display.h"
#include "platform/units.h"
#include "ui/main_window/change_list_model.h"
#include "ui/main_window/district_list_model.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/variation_list_model.h"
#include "ui/main_window/window_support.h"
#include "ui/main_window/window_text.h"

namespace quorvin {

void Form1::SelectDistrict() {
  // Cleared ahead of the early returns, so text about an earlier district does not linger when
  // none is chosen.
  lbWhyError->clear();
  PaintLabel(*lbWhyError, ColourGrey);
  if (districtRows_->rowCount() == 0) return;
  const QModelIndexList selected = lvAlpha->selectionModel()->selectedRows();
  if (selected.isEmpty()) return;  // rows, but none chosen: no tag to read
  const int row = selected.first().row();
  const int32_t D = districtRows_->Tag(row);
  document_.CurrentDistrict = D;
  FillVariationList(D);
  // Needed for a district without variations too, for which FillVariationList leaves the mode
  // alone.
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
  R.QuestionMarkCount = 0;
  // Declared outside the block because the counts are read after the signal blocker has gone.
  VariationListModel::FillCounts counts;
  {
    // A fill is no choice of the user's: the list's selection handler stays quiet.
    const QSignalBlocker blocker(lvVariations->selectionModel());
    counts = variationRows_->Fill(lDistrict);
    // No row stays chosen, also when the fill only moved the rows that changed.
    lvVariations->selectionModel()->clear();
  }
  // The view repaints on the selection model's signals, which were blocked during the fill, so the
  // repaint is asked for by hand.
  lvVariations->viewport()->update();
  const int32_t invalidCount = counts.Invalid;
  const int32_t warningCount = counts.Warning;

  const bool troubled = invalidCount > 0 || warningCount > 0 || R.DuplicateCount > 0;
  // The row is looked up by district number, so the colour reaches the right row even if it is not
  // the selected one.
  districtRows_->SetRowColour(districtRows_->FindRow(lDistrict),
                              troubled ? ColourInvalid : ColourBlack);

  // The fill left no variation chosen, so the window goes back to showing the district as a whole.
  if (R.VariationCount() > 0) {
    state_.EditMode = ModeDistrict;
    RefreshControls();
  }
  // An untroubled district leaves the label alone, so a warning that cbOk_Click set before the
  // fill is not wiped here. A troubled one replaces it with the summary.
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

std::vector<int> Form1::SelectedVariationRows() const {
  // Ranges in the order they stand, however the user made them.
  std::vector<int> rows;
  const QItemSelection ranges = lvVariations->selectionModel()->selection();
  for (const QItemSelectionRange& range : ranges) {
    // Both ends of a range belong to it: top 2 and bottom 4 give rows 2, 3 and 4.
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  // unique drops only equal neighbours, so the sort must come first: ranges 4-5 and 1-4 give 4, 5,
  // 1, 2, 3, 4, which ends as 1 to 5.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// The slots come in list order, one for each selected row, and need not be ascending themselves.
std::vector<int32_t> Form1::SelectedVariationSlots() const {
  std::vector<int32_t> chosen;
  for (const int row : SelectedVariationRows()) chosen.push_back(variationRows_->Slot(row));
  return chosen;
}

void Form1::SelectVariations(int row) {
  int selectedCount = 0;
  bool spellingSeen = false;
  bool dateSeen = false;
  bool plainSeen = false;
  for (const int selected : SelectedVariationRows()) {
    ++selectedCount;
    const std::string_view text = variationRows_->TextBytes(selected);
    const char first = text.empty() ? '\0' : text[0];
    if (first == '!') {
      spellingSeen = true;
    } else if (first == '%') {
      dateSeen = true;
    } else {
      plainSeen = true;
    }
    if (spellingSeen && !dateSeen && text.size() > 1 && text[1] == '%') dateSeen = true;
  }

  PaintLabel(*lbWhyError, ColourGrey);
  lbWhyError->clear();
  // Stops before the box is filled, so the text of an edit in progress survives a change of
  // selection.
  if (state_.EditMode == ModeEditSelected) return;
  if (variationRows_->Count() == 0 || row < 0 || row >= variationRows_->Count()) return;

  // This must come before the reason, slot and mode are set: tbEdit_Change clears lbWhyError and,
  // from ModeOneVariation, would leave ModeEditSelected behind.
  tbEdit->setText(variationRows_->Text(row));  // the editor's change handling runs, as typing would

  const int32_t slot = variationRows_->Slot(row);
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
  // cbOk_Click changes the variation in this slot, so it has to match the text just put in the
  // box.
  state_.CurrentVariation = slot;
  cbShriek->setText(spellingSeen ? QStringLiteral("Remove !") : QStringLiteral("Add !"));
  cbDate->setText(dateSeen ? QStringLiteral("Remove Date%") : QStringLiteral("Add Date%"));
  // Replaces whatever mode the change handling set, so that merely choosing a variation does not
  // count as editing it.
  state_.EditMode = selectedCount > 1 ? ModeManyVariations : ModeOneVariation;
  RefreshControls();
}

void Form1::CountTickedChanges() {
  state_.TickedChangeCount = 0;
  // Only the ticked rows are visited; a copy, as refused ones are unticked.
  const std::set<int> ticked = changeRows_->TickedRows();
  for (const int row : ticked) {
    // Tag 0 marks a proposal. With rows 2, 5 and 7 ticked and a nonzero tag on row 5, there is one
    // beep, row 5 is unticked and the label reads "Selected=2".
    if (changeRows_->Tag(row) == 0) {
      ++state_.TickedChangeCount;
    } else {
      // Only rows of proposals may stay ticked.
      Beep();
      changeRows_->SetTicked(row, false);
    }
  }
  if (state_.TickedChangeCount != 0) {
    lbSelectCount->setText(QStringLiteral("Selected=") + QString::number(state_.TickedChangeCount));
  } else {
    // An empty label also serves as the sign that nothing is ticked: RefreshChangeButtons and
    // PairedMarkerBoxClick both test it.
    lbSelectCount->clear();
  }
}

void Form1::RefreshChangeButtons() {
  lbWhyError->clear();
  PaintLabel(*lbWhyError, ColourGrey);
  if (changeRows_->Count() == 0) return;
  cbApplySelected->setEnabled(true);
  cbApplyAll->setEnabled(true);
  cbClearSel->setEnabled(true);
  // Counting may untick refused rows, so the buttons are decided only from the label it leaves.
  CountTickedChanges();
  const bool ticked = !lbSelectCount->text().isEmpty();
  // Ticks swap the two pairs of buttons: with at least one, the "Selected" pair is enabled and the
  // "All" pair disabled; with none, the reverse.
  cbApplySelected->setEnabled(ticked);
  cbApplySelSpell->setEnabled(ticked);
  cbApplyAll->setEnabled(!ticked);
  cbApplyAllSpell->setEnabled(!ticked);
  // Editing takes the text of a single row, so two ticks disable the button just as none does.
  if (state_.TickedChangeCount == 1) {
    cbEditSel->setEnabled(true);
  } else {
    cbEditSel->setEnabled(false);
    tbEdit->setText(QString());  // the editor's change handling runs when it held text
  }
}

}  // namespace quorvin
