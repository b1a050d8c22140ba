// What follows a choice in the lists: a comment category, a district, its
// variations, and the ticks of the change list.

#include <string>

#include "core/code_page.h"
#include "core/colours.h"
#include "core/variation_display.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "ui/main_window/change_panel.h"
#include "ui/main_window/district_list_model.h"
#include "ui/main_window/district_panel.h"
#include "ui/main_window/editor_column.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/variation_panel.h"
#include "ui/main_window/window_text.h"

namespace quorvin {

// ---- the district list and the categories ----

DistrictListModel& Form1::DistrictRows() { return districts_->Rows(); }

double Form1::TextWidth(const QString& text) const { return districts_->TextWidth(text); }

bool Form1::SelectDistrictRow(int32_t lDistrict) { return districts_->SelectRow(lDistrict); }

int32_t Form1::SelectedDistrictTag() const { return districts_->SelectedTag(); }

void Form1::FillDistrictList(const DistrictNameOrder& order) {
  // The rows are filled before the messages, so the list is complete whatever the user answers
  // below.
  districts_->FillRows(order);
  // Neighbours in the sorted list with the same name, markers aside.
  for (const DuplicatedName& name : order.Names) {
    const int answer =
        platform_.Messages.MsgBox(QStringLiteral("District ") + ToQString(name.Core) +
                                      QStringLiteral(" is duplicated in that file"),
                                  MsgCritical + MsgOkCancel);
    // Cancel ends the messages, not the fill: with five duplicated names and Cancel at the second,
    // three go unreported and the column widths are still set.
    if (answer == MsgResultCancel) break;
  }
  districts_->ShowColumnWidths();
}

void Form1::FilterByCategory() {
  const std::optional<QString> chosen = districts_->ChosenCategory();
  // With no category chosen the lists keep what they show.
  if (!chosen) return;

  // The variations, comments, change rows and reason all belong to a district of the old list, so
  // they are emptied along with it.
  districts_->ClearRows();
  variations_->ClearRows();
  districts_->ClearComments();
  changes_->ClearRows();
  changes_->ClearApplyTo();
  variations_->ClearReason();

  // With this flag off the lists stay empty after the clearing above.
  if (!filterFillsDistricts_) return;
  districts_->ListCategory(UpperCase(TrimSpaces(FromQStringLossy(*chosen))));
}

// ---- a district and its variations ----

void Form1::SelectDistrict() {
  // Comes before the early returns, so an old reason goes even when no district is chosen.
  variations_->ResetReason();
  if (districts_->Rows().rowCount() == 0) return;
  const int row = districts_->SelectedRow();
  if (row < 0) return;  // rows, but none chosen: no tag to read
  // The tag identifies the district; the row is only its place in the list as it now stands.
  const int32_t D = districts_->Rows().Tag(row);
  document_.CurrentDistrict = D;
  FillVariationList(D);
  // FillVariationList sets this mode only for a district that has variations; setting it here
  // covers one without any.
  state_.EditMode = ModeDistrict;
  changes_->ShowApplyTo(districts_->Rows().CellText(row, DistrictListModel::ColName));
  ClearChangeTicks();
  RefreshControls();
  ClearEditControls();
  districts_->ShowComments(document_.CurrentDistrict);
}

void Form1::FillVariationList(int32_t lDistrict) {
  DistrictRecord* district = document_.EditDistrict(lDistrict);
  if (district == nullptr) return;
  DistrictRecord& R = *district;
  // Zeroed before the fill, so that nothing is carried over from an earlier one.
  R.QuestionMarkCount = 0;
  const VariationListModel::FillCounts counts = variations_->Fill(lDistrict);
  const int32_t invalidCount = counts.Invalid;
  const int32_t warningCount = counts.Warning;

  const bool troubled = invalidCount > 0 || warningCount > 0 || R.DuplicateCount > 0;
  DistrictListModel& districtRows = districts_->Rows();
  // Black is set as well as ColourInvalid, so a district whose last problem is gone loses its mark
  // at the next fill.
  districtRows.SetRowColour(districtRows.FindRow(lDistrict),
                            troubled ? ColourInvalid : ColourBlack);

  if (R.VariationCount() > 0) {
    state_.EditMode = ModeDistrict;
    RefreshControls();
  }
  // Without trouble the reason is left as it stands. With 2 invalid, 0 duplicates and 1 warning,
  // the summary has the invalid and warning parts and skips the duplicates.
  if (troubled) {
    QString summary;
    if (invalidCount > 0)
      summary += QString::number(invalidCount) + QStringLiteral(" Invalid (red).\r\n");
    if (R.DuplicateCount > 0)
      summary += QString::number(R.DuplicateCount) + QStringLiteral(" Duplicates(Blue).\r\n");
    if (warningCount > 0)
      summary += QString::number(warningCount) + QStringLiteral(" warnings (Brown).");
    variations_->ShowReason(summary);
  }
}

VariationListModel& Form1::VariationRows() { return variations_->Rows(); }

// The row given fills the editor and supplies the reason, while the marker flags and the count
// come from the whole selection.
void Form1::SelectVariations(int row) {
  const VariationListModel& rows = variations_->Rows();
  int selectedCount = 0;
  bool spellingSeen = false;
  bool dateSeen = false;
  bool plainSeen = false;
  for (const int selected : variations_->SelectedRows()) {
    ++selectedCount;
    const std::string_view text = rows.TextBytes(selected);
    // An empty text has no first character to read; the '\0' used instead makes it count as plain.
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

  variations_->ResetReason();
  // A variation being edited keeps its text in the box: a new selection must not replace what the
  // user has typed.
  if (state_.EditMode == ModeEditSelected) return;
  if (rows.Count() == 0 || row < 0 || row >= rows.Count()) return;

  editor_->SetText(rows.Text(row));  // the editor's change handling runs, as typing would

  const int32_t slot = rows.Slot(row);
  QString reason;
  // District numbers start at 1: with 12 districts, 1 to 12 are looked up, while 0 or 13 leaves
  // the reason empty.
  if (document_.CurrentDistrict >= 1 && document_.CurrentDistrict <= document_.DistrictCount()) {
    reason = ToQString(DescribeVariation(document_, document_.CurrentDistrict, slot).Reason);
  }
  variations_->ShowReason(reason);
  // The variation's own reason takes precedence; the warning about the mixture appears only where
  // there is none.
  if (spellingSeen && plainSeen && variations_->ReasonText().isEmpty()) {
    variations_->ShowReason(QStringLiteral(
        "Warning - You've selected a mixture of Spelling and Non-Spelling Variations"));
  }
  RefreshMarkerBoxes();
  state_.CurrentVariation = slot;
  variations_->ShowToggleCaptions(spellingSeen, dateSeen);
  // Set after SetText, because the change handling run there may switch the mode itself. One
  // selected row gives ModeOneVariation, three give ModeManyVariations.
  state_.EditMode = selectedCount > 1 ? ModeManyVariations : ModeOneVariation;
  RefreshControls();
}

void Form1::ChooseVariation(int32_t slot) {
  const int row = variations_->Rows().RowOf(slot);
  // A negative row means the slot is not in the list, and the selection then stays as it is.
  if (row >= 0) variations_->ChooseRow(row);
}

// ---- the ticks of the change list ----

void Form1::CountTickedChanges() {
  const ChangePanel::TickCount count = changes_->CountTicks();
  state_.TickedChangeCount = count.Ticked;
  // One beep for each tick that was refused.
  for (int32_t k = 0; k < count.Refused; ++k) Beep();
}

void Form1::RefreshChangeButtons() {
  variations_->ResetReason();
  if (changes_->Rows().Count() == 0) return;
  // The count must be fresh here, since both the buttons and the test that empties the editor
  // depend on it.
  CountTickedChanges();
  changes_->ShowTickButtons(state_.TickedChangeCount);
  // The change handling runs when the box held text.
  if (state_.TickedChangeCount != 1) editor_->SetText(QString());
}

}  // namespace quorvin
