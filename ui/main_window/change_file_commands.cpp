// The change file: Process File, the change list's ticks and clicks, applying
// its rows to the current district, Clear, and Save Selected Variations.

#include <QApplication>
#include <QBrush>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QTreeView>
#include <string>
#include <utility>
#include <vector>

#include "core/change_apply.h"
#include "core/change_file.h"
#include "core/colours.h"
#include "core/file_io.h"
#include "core/user_messages.h"
#include "platform/display_text.h"
#include "platform/message_box.h"
#include "platform/program_folders.h"
#include "platform/text_codec.h"
#include "platform/units.h"
#include "ui/dialogs/report_window.h"
#include "ui/main_window/change_panel.h"
#include "ui/main_window/district_panel.h"
#include "ui/main_window/editor_column.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/variation_panel.h"
#include "ui/main_window/window_support.h"
#include "ui/main_window/window_text.h"

namespace quorvin {

// ---- Process File ----

void Form1::ProcessChangeFile() {
  variations_->ResetReason();

  ComDlg1.FileName.clear();
  ComDlg1.Flags = FileMustExist | FileExplorerStyle;
  const QString folder =
      platform_.Settings.GetSetting(SettingsApp(), PathsSection(), ProcessFileKey());
  ComDlg1.InitDir = folder.isEmpty() ? UserFilesFolder(platform_.ProgramFolder) : folder;
  if (!ComDlg1.ShowOpen()) return;

  const QString path = ComDlg1.FileName;
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash > 0) {
    platform_.Settings.SaveSetting(SettingsApp(), PathsSection(), ProcessFileKey(),
                                   path.left(slash));
  }

  // A file that cannot be read leaves the list as it was, and with it the
  // name of the file its rows came from.
  const FileReadResult read = ReadFileBytes(PathBytes(path));
  if (!read.Ok) {
    platform_.Messages.MsgBox(QStringLiteral("The change file ") + path +
                                  QStringLiteral(" could not be read.\r\n") + PathText(read.Reason),
                              MsgExclamation + MsgOkOnly);
    return;
  }
  state_.ChangeFileName = PathBytes(path);

  ChangeRows rows;
  {
    BusyPointer busy(*this);
    rows = ReadChangeRows(SplitLines(read.Bytes));
    FillChangeList(rows);
  }
  districts_->FocusList();

  state_.EditMode = ModeDistrict;
  RefreshControls();
  if (!rows.Summary.empty()) variations_->ShowReason(ToQString(rows.Summary));
}

void Form1::FillChangeList(const ChangeRows& rows) { changes_->Fill(rows.Rows); }

ChangeListModel& Form1::ChangeFileRows() { return changes_->Rows(); }

// ---- the change list's ticks and clicks, Clear ----

void Form1::LvChanges_ItemCheck(int row) {
  if (row < 0 || row >= changes_->Rows().Count()) return;
  if (changes_->Rows().Tag(row) == ChangeRowValid) {
    RefreshChangeButtons();
    return;
  }
  // Rejected proposals and heading rows can never stay ticked.
  changes_->Rows().SetTicked(row, false);
  Beep();
}

void Form1::LvChanges_ItemClick(int row) {
  if (row < 0 || row >= changes_->Rows().Count()) return;
  if (changes_->Rows().Tag(row) == ChangeRowValid) {
    // A click ticks a valid row; it never unticks one.
    changes_->Rows().SetTicked(row, true);
    RefreshChangeButtons();
    return;
  }
  // Any other row goes to the editor, where a rejected proposal can be put
  // right and added with Ok.
  changes_->ReleaseRow(row);
  StartAddOf(changes_->Rows().Text(row));
}

void Form1::cbClearSel_Click() { ClearChangeTicks(); }

// ---- applying ----

void Form1::ApplyChangeRows(bool SelectedOnly, bool AsSpelling) {
  variations_->ResetReason();
  if (document_.EditDistrict(document_.CurrentDistrict) == nullptr) return;

  const std::vector<ChangeListRow> rows = changes_->Rows().ApplyRows();
  const int32_t planned = CountPlannedChanges(rows, SelectedOnly);
  if (planned > ApplyWithoutAskingRows &&
      platform_.Messages.MsgBox(ToQString(LargeApplyQuestion(planned)), MsgQuestion + MsgYesNo) !=
          MsgResultYes) {
    return;
  }

  ApplyChangesResult result;
  {
    BusyPointer busy(*this);
    BoxMessages messages(platform_.Messages);
    result = ApplyChangesToDistrict(document_, rows, SelectedOnly, AsSpelling, messages);
    FillVariationList(document_.CurrentDistrict);
  }
  NoteUnsavedChange();
  platform_.Messages.MsgBox(ToQString(result.Message), MsgInformation + MsgOkOnly);

  if (!result.DuplicateDetails.empty()) {
    VarCheck details(platform_, PathText(document_.CurrentFileName), this);
    details.setWindowTitle(ToQString(DuplicateDetailsCaption));
    details.List1()->clear();
    details.SetFileName(PathText(state_.ChangeFileName));
    details.AddLines(result.DuplicateDetails);
    details.ShowModal();
  }

  state_.EditMode = ModeChangesApplied;
  RefreshControls();
  changes_->ClearApplyTo();
  editor_->ShowUndoCaption(ToQString(result.UndoCaption));
}

// ---- Save Selected Variations ----

void Form1::SaveSelectedVariations() {
  ComDlg1.Flags = FileOverwritePrompt | FileHideReadOnly | FileNoReadOnlyReturn;
  ComDlg1.DialogTitle = QStringLiteral("Open Variation Save File");
  ComDlg1.FileName.clear();
  ComDlg1.DefaultExt = QStringLiteral("txt");
  if (!ComDlg1.ShowSave()) return;
  const QString path = ComDlg1.FileName;

  // The selected rows in list order, each exactly as stored.
  std::vector<std::string> texts;
  for (const int row : variations_->SelectedRows())
    texts.emplace_back(variations_->Rows().TextBytes(row));
  const FileWriteResult written = SaveVariationFile(PathBytes(path), texts);
  if (!written.Ok) {
    // The old file, if there was one, is as it was.
    platform_.Messages.MsgBox(QStringLiteral("The variations could not be saved to ") + path +
                                  QStringLiteral("\r\n") + PathText(written.Reason),
                              MsgExclamation + MsgOkOnly);
    return;
  }
  platform_.Messages.MsgBox(
      QString::number(texts.size()) + QStringLiteral(" Variations Saved to ") + path,
      MsgInformation + MsgOkOnly);
}

}  // namespace quorvin
