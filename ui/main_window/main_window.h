#pragma once
// The main window, Form1: every command of the editor is a control on it.
// Its handlers are split over files by concern:
//   main_window.cpp       start-up, controls and layout, fit and growth, keys, closing
//   window_modes.cpp      the mode table and the marker-box rule (plain functions)
//   mode_controls.cpp     RefreshControls, ClearEditControls, RefreshMarkerBoxes, ClearChangeTicks
//   district_list.cpp     the district list, comment categories and comments
//   variation_list.cpp    selecting a district, the variation list, selecting variations
//   file_commands.cpp     Open, Save, the complete check
//   unsaved_work.cpp      the recovery file and the file changed behind the editor's back
//   variation_editor.cpp  Add, the edit box and its key filter, Ok, Cancel, the paired boxes
//   delete_toggle_undo.cpp  Delete, the marker toggles, Undo and their keys
//   change_file_commands.cpp  Process File, the change list, Apply, Save Selected Variations
// The lists' rows are models over the records: district_list_model.*,
// variation_list_model.* (slot numbers, sorted by text) and
// change_list_model.* (the change file's rows and their ticks).
// The edits themselves are document operations (core/edit_operations.h,
// core/change_apply.h): the handlers gather the user's choice, call one and
// refresh the lists.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/complete_check.h"
#include "core/district_document.h"
#include "core/file_findings.h"
#include "core/marker_rules.h"
#include "platform/file_dialog.h"
#include "platform/platform.h"
#include "ui/main_window/changed_file_watch.h"
#include "ui/main_window/district_column_widths.h"
#include "ui/main_window/window_layout.h"
#include "ui/main_window/window_state.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorvin {

class ChangeListModel;
class DistrictListModel;
class VariationListModel;
struct ChangeListRow;
struct ChangeRows;
struct ReadMessage;
struct ReadResults;
struct RecoveryRecord;
class RecoveryKeeper;
class VarCheck;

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

  // ---- modes (mode_controls.cpp) ----
  void RefreshControls();
  void ClearEditControls();
  void RefreshMarkerBoxes();
  void ClearChangeTicks();

  // ---- district list and comments (district_list.cpp) ----
  // Lists the districts of the file just read, in the order the read's
  // names were sorted in, and asks about each duplicated name.
  void FillDistrictList(const DistrictNameOrder& order);
  void AddDistrictRow(int32_t d);
  // Widens the district list's columns to district line d's texts.
  void WidenDistrictColumns(int32_t d);
  // The text width in the window's font, in twips.
  double TextWidth(const QString& text) const;
  void FilterByCategory();
  void ShowDistrictComments();
  void WrapComment(QTreeWidgetItem* row, const QString& comment);
  DistrictListModel& DistrictRows() { return *districtRows_; }
  // Makes the first row of the district the selected and current row of
  // lvAlpha and scrolls to it, without running SelectDistrict. False when the
  // list shows no row for it.
  bool SelectDistrictRow(int32_t lDistrict);
  // The tag of the selected row of lvAlpha; 0 when no row is selected.
  int32_t SelectedDistrictTag() const;

  // ---- district and variation selection (variation_list.cpp) ----
  void SelectDistrict();
  void FillVariationList(int32_t lDistrict);
  // row: the row of lvVariations clicked; -1 for none.
  void SelectVariations(int row);
  VariationListModel& VariationRows() { return *variationRows_; }
  // The selected rows of lvVariations, top to bottom, and their slot numbers
  // in the same order.
  std::vector<int> SelectedVariationRows() const;
  std::vector<int32_t> SelectedVariationSlots() const;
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

  // ---- editing: variation editor, delete, toggles, undo ----
  // The variation editor (variation_editor.cpp).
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
  // Delete, the marker toggles and Undo (delete_toggle_undo.cpp).
  void cbDelete_Click();
  void cbShriek_Click();
  void cbDate_Click();
  void UndoLastEdit();
  // Sounds the beep of a refused key or a warning; counted for tests.
  void Beep();
  int BeepCount() const { return beepCount_; }

 private:
  void ConnectEditingControls();
  // Whether lDistrict is a district line of the open file.
  bool IsEditableDistrict(int32_t lDistrict) const;
  bool FilterEditBoxEvent(QEvent* event);
  void ShowEditBoxMenu(const QPoint& globalPos);
  bool FilterVariationListEvent(QEvent* event);
  void PairedMarkerBoxClick(QCheckBox& clicked, QCheckBox& other);
  void ToggleMarkers(QPushButton& button, MarkerToggle toggle);
  int beepCount_ = 0;

 public:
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
  ChangeListModel& ChangeFileRows() { return *changeRows_; }
  void cbClearSel_Click();
  void SaveSelectedVariations();
  // The rows of LvChanges as the apply commands read them.
  std::vector<ChangeListRow> ChangeListRows() const;
  void ConnectChangeFileControls();

  // ---- controls, named as their object names ----
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QTreeView* lvAlpha = nullptr;
  QTreeView* lvVariations = nullptr;
  QTreeView* LvChanges = nullptr;
  QFrame* Frame1 = nullptr;
  QFrame* Frame2 = nullptr;
  QFrame* Frame3 = nullptr;
  QFrame* Frame4 = nullptr;
  QFrame* Frame5 = nullptr;
  QFrame* Frame6 = nullptr;
  QListWidget* lbComments = nullptr;
  QLabel* lbWhyError = nullptr;
  QLabel* lbApplyTo = nullptr;
  QTreeWidget* lvComments = nullptr;

  QCheckBox* cbVariation = nullptr;
  QCheckBox* cbSpelling = nullptr;
  QCheckBox* cbValidinyears = nullptr;
  QCheckBox* cbVNF = nullptr;
  QLineEdit* tbEdit = nullptr;
  QPushButton* cbOk = nullptr;      // the window's default button (Enter)
  QPushButton* cbCancel = nullptr;  // the window's cancel button (Esc)
  QLabel* lbStatus = nullptr;
  QLabel* lbSelectCount = nullptr;
  QLabel* lbUndo = nullptr;
  QPushButton* cbUndo = nullptr;
  QPushButton* cbOpen = nullptr;
  QPushButton* btnProcess = nullptr;
  QPushButton* cbSave = nullptr;
  QPushButton* cbCompleteCheck = nullptr;
  QPushButton* cbDelete = nullptr;
  QPushButton* cbAdd = nullptr;
  QPushButton* cbShriek = nullptr;
  QPushButton* cbSaveVariations = nullptr;
  QPushButton* cbDate = nullptr;
  QPushButton* cbApplySelected = nullptr;
  QPushButton* cbClearSel = nullptr;
  QPushButton* cbApplyAll = nullptr;
  QPushButton* cbApplySelSpell = nullptr;
  QPushButton* cbEditSel = nullptr;
  QPushButton* cbApplyAllSpell = nullptr;
  // Beside the controls: shown at the foot of the window while it has a message.
  QStatusBar* statusBar = nullptr;

  // The shared file dialog of Open, Save, Process File and Save Selected
  // Variations; it keeps its settings between uses.
  FileDialog ComDlg1;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void ConnectControls();
  void StartUp();
  void PlaceControls();
  QWidget* Control(std::string_view name) const;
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
  void CreateUnsavedWork();
  void PlaceStatusBar();

  Platform platform_;
  DistrictDocument document_;
  WindowState state_;
  DistrictListModel* districtRows_ = nullptr;
  VariationListModel* variationRows_ = nullptr;
  ChangeListModel* changeRows_ = nullptr;
  WindowLayout layout_;      // where the controls stand now
  WindowLayout baseLayout_;  // design or fitted: growth starts from it
  bool LayoutFitted_ = false;
  // The district file last opened or saved, proposed by the Save dialog.
  QString lastDistrictPath_;
  std::vector<FileFinding> readFindings_;
  // The district list's texts measured while it is filled.
  DistrictColumnWidths columnWidths_;
  bool readMessagesInOneList_ = false;
  bool WriteDistrictFileTo(const QString& path);
  // Whether the selection of lvAlpha or lvVariations changed during the
  // current mouse press, so its click does not run the handler twice.
  // Off while Open resets the lists: the category filter then empties them
  // without filling the district list that Open empties next.
  bool filterFillsDistricts_ = true;
  bool districtChangedInPress_ = false;
  bool variationsChangedInPress_ = false;
  RecoveryKeeper* recovery_ = nullptr;
  ChangedFileWatch fileWatch_;
  // The records to read in place of the file's at the next read (a recovery).
  std::optional<std::string> recoveredRecords_;
};

}  // namespace quorvin
