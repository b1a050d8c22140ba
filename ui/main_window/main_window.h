#pragma once
// The main window, Form1: every command of the editor is a control on it.
// It composes panels that own their controls, keeps the mode table and
// routes between the panels:
//   district_panel.*      the district list, comment categories and comments
//   variation_panel.*     the variation list, its buttons and the reason line
//   change_panel.*        the change list, Process File, its buttons and ticks
//   editor_column.*       the marker boxes, the edit box and its key filter,
//                         Ok, Cancel, the status line, the undo caption, Undo
//   file_buttons.*        Open File, Save, Complete Variation Check
// The controls are made once from the control table (window_layout.*), each
// with its object name; the window places them and grows them with itself.
// Its handlers are split over files by concern:
//   main_window.cpp       start-up, controls and layout, the routes between the
//                         panels, fit and growth, keys, closing
//   window_modes.cpp      the mode table and the marker-box rule (plain functions)
//   mode_controls.cpp     RefreshControls, ClearEditControls, RefreshMarkerBoxes, ClearChangeTicks
//   selection_commands.cpp  a category, a district, variations, ticks chosen
//   edit_commands.cpp     Add, typing, Ok, Cancel, the paired boxes, Delete,
//                         the marker toggles and Undo
//   file_commands.cpp     Open, Save, the complete check
//   unsaved_work.cpp      the recovery file and the file changed behind the editor's back
//   change_file_commands.cpp  Process File, the change list, Apply, Save Selected Variations
// The lists' rows are models over the records: district_list_model.*,
// variation_list_model.* (slot numbers, sorted by text) and
// change_list_model.* (the change file's rows and their ticks).
// The edits themselves are document operations (core/edit_operations.h,
// core/change_apply.h): the handlers gather the user's choice, call one and
// refresh the lists.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/complete_check.h"
#include "core/district_document.h"
#include "core/file_findings.h"
#include "core/marker_rules.h"
#include "platform/file_dialog.h"
#include "platform/platform.h"
#include "ui/main_window/changed_file_watch.h"
#include "ui/main_window/window_layout.h"
#include "ui/main_window/window_state.h"

class QStatusBar;

namespace quorvin {

class ChangeListModel;
class ChangePanel;
class DistrictListModel;
class DistrictPanel;
class EditorColumn;
class FileButtons;
class VariationListModel;
class VariationPanel;
struct ChangeRows;
struct ReadMessage;
struct ReadResults;
struct RecoveryRecord;
class RecoveryKeeper;
class VarCheck;
enum class MarkerBox;

class Form1 : public QWidget {
  Q_OBJECT

 signals:
  // After a read (FileRead) and after the controls were refreshed for a
  // command (DocumentShown): what a window around this one shows of the
  // document (its title, its problems) may have changed.
  void FileRead();
  void DocumentShown();
  // The complete check has run, before its report is shown.
  void CompleteCheckRan(const CompleteCheckResult& check);

 public:
  // Start-up runs here: undo slots, the word list from the program's folder,
  // the column widths, ModeNoFile and the refresh of the controls.
  explicit Form1(Platform platform, QWidget* parent = nullptr);
  ~Form1() override;

  // The district file shown: records, undo history, unsaved changes.
  DistrictDocument& Document() { return document_; }
  const DistrictDocument& Document() const { return document_; }
  // The window's own state: its mode, its selection, its column widths.
  WindowState& State() { return state_; }
  const WindowState& State() const { return state_; }
  Platform& Services() { return platform_; }

  // The tag of a list row: a district index in lvAlpha, a slot number in
  // lvVariations, the change row's tag in LvChanges.
  static constexpr int TagRole = Qt::UserRole;

  // ---- start-up and layout (main_window.cpp) ----
  // The layout the controls stand in now, in twips.
  const WindowLayout& CurrentLayout() const { return layout_; }
  bool LayoutFitted() const { return LayoutFitted_; }
  // Applies a fit worked out for other screen metrics (the first resize does
  // it with the real screen's).
  void ApplyFit(const FitResult& fit);

  // ---- the panels ----
  DistrictPanel& Districts() { return *districts_; }
  VariationPanel& Variations() { return *variations_; }
  ChangePanel& Changes() { return *changes_; }
  EditorColumn& EditorPanel() { return *editor_; }

  // ---- modes (mode_controls.cpp) ----
  void RefreshControls();
  void ClearEditControls();
  void RefreshMarkerBoxes();
  void ClearChangeTicks();

  // ---- a category, a district, variations (selection_commands.cpp) ----
  // Lists the districts of the file just read, in the order the read's
  // names were sorted in, and asks about each duplicated name.
  void FillDistrictList(const DistrictNameOrder& order);
  // The text width in the window's font, in twips.
  double TextWidth(const QString& text) const;
  void FilterByCategory();
  DistrictListModel& DistrictRows();
  // Makes the first row of the district the selected and current row of
  // lvAlpha and scrolls to it, without running SelectDistrict. False when the
  // list shows no row for it.
  bool SelectDistrictRow(int32_t lDistrict);
  // The tag of the selected row of lvAlpha; 0 when no row is selected.
  int32_t SelectedDistrictTag() const;
  void SelectDistrict();
  void FillVariationList(int32_t lDistrict);
  // row: the row of lvVariations clicked; -1 for none.
  void SelectVariations(int row);
  // Chooses the variation of slot in the district shown, as a click on its
  // row would; nothing when no row shows it.
  void ChooseVariation(int32_t slot);
  VariationListModel& VariationRows();
  void CountTickedChanges();
  void RefreshChangeButtons();

  // ---- Open, Save, complete check (file_commands.cpp) ----
  void OpenDistrictFile();
  // Opens sPath as Open does after its dialog (the command line's FILE).
  void OpenFileAtStart(const QString& sPath);
  void SaveCommand();
  bool SaveDistrictFile();
  // Save without the dialog to the district file last opened or saved; as
  // the "Save" button when there is none. The same bytes either way.
  void SaveInPlace();
  // The district file last opened or saved; empty when none.
  const QString& LastDistrictPath() const { return lastDistrictPath_; }
  // The findings of the last read as the checker reports them without the
  // check across the whole file (core/file_findings.h).
  const std::vector<FileFinding>& ReadFindings() const { return readFindings_; }
  void CompleteVariationCheck();
  // When on, the messages a read shows one box each go into the "Read File
  // Results" report instead (and a frame's problems panel); off by default.
  void SetReadMessagesInOneList(bool bOn) { readMessagesInOneList_ = bOn; }
  bool ReadMessagesInOneList() const { return readMessagesInOneList_; }
  // Hides this window (with a frame around it) while the report shows, and
  // shows it again however the report is closed.
  void ShowReportModal(VarCheck& report);

  // ---- unsaved work (unsaved_work.cpp) ----
  // The recovery file of the unsaved changes, and what is known of the
  // district file on disk.
  RecoveryKeeper& Recovery() { return *recovery_; }
  ChangedFileWatch& FileWatch() { return fileWatch_; }
  // A command changed the records: their recovery is written soon.
  void NoteUnsavedChange();
  // At start-up without a file: offers the newest recovery worth offering,
  // and opens its district file with the changes on Recover.
  void OfferRecoveryAtStart();
  // Says text in the status bar for a while.
  void ShowStatus(const QString& sText);
  // Says it in bar from now on (a frame's own, below this window) in place of
  // the bar that comes up over this window's foot.
  void UseStatusBar(QStatusBar& bar);
  // The bar that says the window's messages now: its own, or a frame's.
  QStatusBar* CurrentStatusBar() const { return statusBar_; }

  // ---- editing (edit_commands.cpp) ----
  void cbAdd_Click();
  void tbEdit_Change();
  void CheckTypedVariation();
  void cbOk_Click();
  void cbCancel_Click();
  void cbEditSel_Click();
  // Starts an Add of sText, whatever the mode: "Edit" from a ticked change
  // row and a click on a change row both load a proposal this way.
  void StartAddOf(const QString& sText);
  void cbSpelling_Click();
  void cbVariation_Click();
  // Inserts text into the edit box as if each character had been typed there
  // in turn; refused ones beep and are left out.
  void PasteIntoEditBox(const QString& sPasted);
  void cbDelete_Click();
  void ToggleMarkers(MarkerToggle toggle);
  void UndoLastEdit();
  // The caption of the newest undo item, as lbUndo shows it.
  QString UndoCaption() const;
  // Sounds the beep of a refused key or a warning; counted for tests.
  void Beep();
  int BeepCount() const { return beepCount_; }

  // ---- change file (change_file_commands.cpp) ----
  // "Process File": reads a change file into LvChanges.
  void ProcessChangeFile();
  // Replaces the rows of LvChanges with rows read from a change file.
  void FillChangeList(const ChangeRows& rows);
  // The four apply buttons.
  void ApplyChangeRows(bool SelectedOnly, bool AsSpelling);
  // The user ticked or unticked a row's check box.
  void LvChanges_ItemCheck(int row);
  // The user clicked a row (after the tick, when the click was on its box).
  void LvChanges_ItemClick(int row);
  ChangeListModel& ChangeFileRows();
  void cbClearSel_Click();
  void SaveSelectedVariations();

  // The shared file dialog of Open, Save, Process File and Save Selected
  // Variations; it keeps its settings between uses.
  FileDialog ComDlg1;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateControls();
  void CreatePanels();
  void ConnectPanels();
  void StartUp();
  void PlaceControls();
  QWidget* Control(std::string_view name) const;
  // Whether lDistrict is a district line of the open file.
  bool IsEditableDistrict(int32_t lDistrict) const;
  void PairedMarkerBoxClick(MarkerBox clicked, MarkerBox other);
  // listed: the read's messages when they go into the report, else none.
  void ShowReadResults(const ReadResults& results, const std::vector<ReadMessage>& listed);
  // Open's question before unsaved changes are lost; true to go on.
  bool AskToLoseChanges();
  // Open's resets before the file is chosen.
  void ResetForOpen();
  // Open after the file is chosen: remembers its folder, reads it, lists its
  // categories, shows what the read found and lists its districts; a file
  // that cannot be read, a Quit or a file without lines leaves ModeNoFile.
  void ReadChosenFile(const QString& sPath);
  // The enabled states of ModeNoFile, after an Open that ended without a file.
  void RefreshForNoFile();
  // The recovery of sPath, when one is offered and the user recovers it: the
  // records to read in place of the file's.
  std::optional<std::string> RecoveredRecordsOf(const QString& sPath);
  // Remembers the district file just read, for the check before Save.
  void RememberOpenedFile(const QString& sPath, bool bRecovered);
  bool WriteDistrictFileTo(const QString& path);
  void CreateUnsavedWork();
  void PlaceStatusBar();

  Platform platform_;
  DistrictDocument document_;
  WindowState state_;
  DistrictPanel* districts_ = nullptr;
  VariationPanel* variations_ = nullptr;
  ChangePanel* changes_ = nullptr;
  EditorColumn* editor_ = nullptr;
  FileButtons* files_ = nullptr;
  WindowLayout layout_;      // where the controls stand now
  WindowLayout baseLayout_;  // design or fitted: growth starts from it
  bool LayoutFitted_ = false;
  // The district file last opened or saved, proposed by the Save dialog.
  QString lastDistrictPath_;
  std::vector<FileFinding> readFindings_;
  bool readMessagesInOneList_ = false;
  // Off while Open resets the lists: the category filter then empties them
  // without filling the district list that Open empties next.
  bool filterFillsDistricts_ = true;
  int beepCount_ = 0;
  RecoveryKeeper* recovery_ = nullptr;
  // Beside the controls: shown at the foot of the window while it has a message.
  QStatusBar* statusBar_ = nullptr;
  ChangedFileWatch fileWatch_;
  // The records to read in place of the file's at the next read (a recovery).
  std::optional<std::string> recoveredRecords_;
};

}  // namespace quorvin
