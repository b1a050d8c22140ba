// Open, Save and the complete check.

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeView>
#include <QTreeWidget>

#include "core/colours.h"
#include "core/comment_categories.h"
#include "core/complete_check.h"
#include "core/district_file.h"
#include "core/file_findings.h"
#include "core/file_io.h"
#include "core/parallel_work.h"
#include "platform/message_box.h"
#include "platform/program_folders.h"
#include "platform/units.h"
#include "ui/dialogs/repair_variation.h"
#include "ui/dialogs/report_window.h"
#include "ui/main_window/change_panel.h"
#include "ui/main_window/district_panel.h"
#include "ui/main_window/editor_column.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/recovery_keeper.h"
#include "ui/main_window/variation_panel.h"
#include "ui/main_window/window_support.h"
#include "ui/main_window/window_text.h"

namespace quorvin {

namespace {

QString LoseChangesQuestion() {
  return QStringLiteral("This will loose your changes.\r\nAre you sure you want to do this?");
}

// The texts of a large read were made on the cores, each in its thread's
// part of the heap; given back by one thread alone, tens of thousands of
// them each wait on another thread's part. They go back on the cores:
// textOf(item) is the string of each item to give back.
template <typename Item, typename TextOf>
void GiveBackOnTheCores(std::vector<Item>& items, size_t piece, TextOf textOf) {
  ForEachPieceTaken(items.size(), piece, [&](size_t, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) std::string().swap(textOf(items[i]));
  });
}

void GiveBackTexts(ReadResults& results) {
  GiveBackOnTheCores(results.ResultLines, 2048,
                     [](auto& line) -> std::string& { return line.Text; });
  GiveBackOnTheCores(results.CategoryLines, 2048,
                     [](std::string& line) -> std::string& { return line; });
}

void GiveBackFindings(std::vector<FileFinding>& findings) {
  GiveBackOnTheCores(findings, 4096,
                     [](FileFinding& finding) -> std::string& { return finding.Reason; });
  std::vector<FileFinding>().swap(findings);
}

}  // namespace

bool Form1::AskToLoseChanges() {
  if (!document_.FileChanged) return true;
  if (platform_.Messages.MsgBox(LoseChangesQuestion(), MsgYesNo + MsgQuestion) != MsgResultYes)
    return false;
  // Let go by the user's choice: no recovery is offered for them.
  recovery_->Forget();
  return true;
}

void Form1::ResetForOpen() {
  changes_->ClearApplyTo();
  districts_->ResetComments();
  variations_->ClearReason();

  document_.Undo.ClearAll();
  document_.Categories.clear();

  districts_->ResetCategories();
  // Choosing " All" runs the category filter on the records still held,
  // which empties the other lists. The district list it would fill again is
  // emptied below before anyone sees it, so it is left empty.
  filterFillsDistricts_ = false;
  districts_->ChooseAllCategories();
  filterFillsDistricts_ = true;

  state_.EditMode = ModeNoFile;
  editor_->ClearUndoCaption();
  districts_->ClearRows();
  variations_->ClearRows();
}

void Form1::RefreshForNoFile() {
  state_.EditMode = ModeNoFile;
  RefreshControls();
}

void Form1::OpenDistrictFile() {
  if (!AskToLoseChanges()) return;
  ResetForOpen();

  ComDlg1.FileName.clear();
  const QString folder = platform_.Settings.GetSetting(SettingsApp(), PathsSection(), InFileKey());
  ComDlg1.InitDir = folder.isEmpty() ? UserFilesFolder(platform_.ProgramFolder) : folder;
  ComDlg1.Flags = FileMustExist | FileExplorerStyle;
  if (!ComDlg1.ShowOpen()) {
    // The lists are empty now: only "Open File" may be offered.
    RefreshForNoFile();
    return;
  }
  ReadChosenFile(ComDlg1.FileName);
}

void Form1::OpenFileAtStart(const QString& sPath) {
  const QString path = QFileInfo(sPath).absoluteFilePath();
  ResetForOpen();
  ComDlg1.FileName = path;
  ReadChosenFile(path);
}

void Form1::ReadChosenFile(const QString& sPath) {
  document_.CurrentFileName = PathBytes(sPath);
  lastDistrictPath_ = sPath;
  const qsizetype separator = sPath.lastIndexOf(QLatin1Char('/'));
  if (separator > 0) {
    platform_.Settings.SaveSetting(SettingsApp(), PathsSection(), InFileKey(),
                                   sPath.left(separator));
  }

  const std::optional<std::string> recovered = RecoveredRecordsOf(sPath);
  document_.FileChanged = false;
  ReadResults results;
  // The district lines sorted by name once, for the list and for the names
  // that occur twice among the findings.
  DistrictNameOrder nameOrder;
  std::vector<ReadMessage> listed;
  {
    const BusyPointer busy(*this);
    districts_->ClearRows();
    WindowReadFeedback feedback(platform_);
    feedback.ListMessagesInstead(readMessagesInOneList_);
    results = recovered ? ReadDistrictBytes(document_, *recovered, feedback)
                        : ReadDistrictFile(document_, feedback);
    // After a Quit the file is forgotten, its lines with it.
    if (!results.Quit) feedback.ShowIncompleteLinesLeft();
    // The findings of the file read before go first, on the cores.
    GiveBackFindings(readFindings_);
    if (results.Opened && !results.Quit) {
      nameOrder = SortedDistrictNames(document_);
      readFindings_ = CollectFileFindings(document_, results, feedback.Messages(), nameOrder.Names);
    }
    if (readMessagesInOneList_) listed = feedback.Messages();
  }
  if (!results.Opened) {
    document_.Districts.Clear();
    platform_.Messages.MsgBox(QStringLiteral("The file ") + sPath +
                                  QStringLiteral(" could not be read.\r\n") +
                                  QString::fromStdString(results.FailureReason),
                              MsgCritical + MsgOkOnly);
    RefreshForNoFile();
    return;
  }

  AddCommentCategories(document_.Categories, results.CategoryLines);
  districts_->AddCategories(document_.Categories);
  if (!results.Quit) ShowReadResults(results, listed);
  GiveBackTexts(results);
  // Still selected: choosing it again runs no filter.
  districts_->ChooseAllCategoriesQuietly();
  if (results.Quit) {
    document_.Districts.Clear();
    RefreshForNoFile();
    return;
  }
  RememberOpenedFile(sPath, recovered.has_value());
  if (document_.DistrictCount() > 0) {
    FillDistrictList(nameOrder);
    state_.EditMode = ModeFileOpen;
    RefreshControls();
  } else {
    RefreshForNoFile();
  }
  emit FileRead();
}

void Form1::ShowReadResults(const ReadResults& results, const std::vector<ReadMessage>& listed) {
  VarCheck report(platform_, PathText(document_.CurrentFileName), this);
  report.setWindowTitle(QStringLiteral("Read File Results"));
  report.List1()->clear();
  report.cbPrint()->hide();
  report.cbSave()->hide();
  // Listed messages stand where the read came upon them, among the lines.
  // The texts are converted on the cores, each part's in order.
  const std::vector<ReaderItem> items = ReaderFindingOrder(results, listed);
  std::vector<QStringList> parts(PartCount(items.size(), 4096));
  ForEachPart(items.size(), 4096, [&](size_t part, size_t begin, size_t end) {
    parts[part].reserve(static_cast<qsizetype>(end - begin));
    for (size_t i = begin; i < end; ++i) {
      const ReaderItem& item = items[i];
      parts[part].append(
          ToQString(item.Message ? listed[item.Index].Text : results.ResultLines[item.Index].Text));
    }
  });
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(items.size()));
  for (const QStringList& part : parts) lines.append(part);
  report.AddTexts(lines);
  if (results.WarningsTotal > 0) {
    report.AddLine(QStringLiteral("There were ") + QString::number(results.WarningsTotal) +
                   QStringLiteral(" Variations with warnings.\r\n"));
  }
  if (!results.ResultLines.empty() || !listed.empty() || results.CapitalsTotal > 0) {
    report.AddLine(QString::number(results.CapitalsTotal) +
                   QStringLiteral(" variations with capitalisation problems"));
    ShowReportModal(report);
  }
}

void Form1::ShowReportModal(VarCheck& report) {
  // The whole window goes, a frame around this one with it: never a frame's
  // menus over an empty area.
  QWidget& shown = *window();
  shown.hide();
  report.ShowModal();
  shown.show();
}

void Form1::SaveCommand() {
  variations_->ResetReason();
  if (SaveDistrictFile()) document_.FileChanged = false;
  emit DocumentShown();
}

void Form1::SaveInPlace() {
  if (lastDistrictPath_.isEmpty()) {
    SaveCommand();
    return;
  }
  variations_->ResetReason();
  if (WriteDistrictFileTo(lastDistrictPath_)) document_.FileChanged = false;
  emit DocumentShown();
}

bool Form1::SaveDistrictFile() {
  // The district file last opened or saved, never the change file the shared
  // dialog may have shown since.
  ComDlg1.FileName = lastDistrictPath_;
  ComDlg1.Flags = FileOverwritePrompt | FileHideReadOnly | FileNoReadOnlyReturn;
  if (!ComDlg1.ShowSave()) return false;
  return WriteDistrictFileTo(ComDlg1.FileName);
}

bool Form1::WriteDistrictFileTo(const QString& path) {
  // Cancel keeps everything unsaved, the other program's change on disk.
  if (!fileWatch_.MayOverwrite(platform_, path)) return false;
  const std::string bytes = DistrictFileBytes(document_);
  const FileWriteResult written = WriteFileAtomically(PathBytes(path), bytes);
  if (!written.Ok) {
    platform_.Messages.MsgBox(QStringLiteral("The district file could not be saved to ") + path +
                                  QStringLiteral("\r\n") + QString::fromStdString(written.Reason),
                              MsgCritical + MsgOkOnly);
    return false;
  }
  lastDistrictPath_ = path;
  fileWatch_.Remember(path, bytes);
  recovery_->Forget();
  platform_.Messages.MsgBox(QStringLiteral("File Saved to ") + path, MsgInformation + MsgOkOnly);
  return true;
}

void Form1::CompleteVariationCheck() {
  std::optional<CompleteCheckResult> check;
  {
    const BusyPointer busy(*this);
    variations_->ResetReason();
    check = ::quorvin::CompleteVariationCheck(document_);
  }
  emit CompleteCheckRan(*check);
  VarCheck report(platform_, PathText(document_.CurrentFileName), this);
  report.List1()->clear();
  report.cbSave()->show();
  report.cbPrint()->show();
  report.AddLines(check->Lines);
  ShowReportModal(report);
}

}  // namespace quorvin
