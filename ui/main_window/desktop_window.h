#pragma once
// The editor as a Linux desktop shows it: the main window (Form1) inside a
// frame with a menu bar that mirrors its buttons, the file's name and its
// unsaved mark in the title, the problems panel as a dock, and the status bar
// saying what the last command did. The menus are a second way to the same
// handlers: an item presses its button, and is enabled exactly when the
// button is.

#include <QMainWindow>
#include <QPointer>

#include "platform/platform.h"
#include "ui/main_window/edit_notes.h"
#include "ui/main_window/main_window.h"

class QAction;
class QDockWidget;
class QPushButton;

namespace quorvin {

class ProblemsPanel;

class DesktopWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit DesktopWindow(Platform platform, QWidget* parent = nullptr);
  ~DesktopWindow() override;

  Form1& Editor() { return *form_; }
  ProblemsPanel& Problems() { return *problems_; }
  QDockWidget& ProblemsDock() { return *problemsDock_; }
  // The menu item of that object name ("actSave", ...), or nullptr.
  QAction* Action(const QString& objectName) const;

  // Check menu: the problem after (or before) the current district's.
  void StepToProblem(bool forward);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateMenus();
  void NameForScreenReaders();
  // An item that presses button, enabled with it.
  QAction* Mirror(QMenu& menu, const char* objectName, const QString& text, QPushButton& button);
  void ShowTitle();
  void FillProblems();
  void GoTo(int district, int slot);
  void ShowSimilarVariations();
  void ShowChangesSinceOpening();
  void ShowShortcuts();
  void ShowAbout();
  void SayDone(const QString& text);
  // The pairs of a complete check join the problems panel.
  void ShowPairs(const CompleteCheckResult& check);
  // Print and Save Duplicate Report: the check's report as it stands now,
  // printed or saved as the report window's buttons do.
  void PrintOrSaveReport(bool print);
  void EnableReportItems();
  // Status notes and the problems of the district after the edit commands.
  void WatchEdits();
  // What the edit command since its press did to district d, as its edit
  // operation counted it; nothing when it changed no slot there.
  SlotChanges ChangesSincePress(int32_t d) const;
  // The editor's button of that object name.
  QPushButton& Button(const char* objectName) const;

  Platform platform_;
  Form1* form_;
  QPushButton* cbSave_ = nullptr;
  QPushButton* cbCompleteCheck_ = nullptr;
  ProblemsPanel* problems_;
  QDockWidget* problemsDock_;
  std::vector<std::pair<QPushButton*, QAction*>> mirrors_;
  QAction* undo_ = nullptr;
  QAction* save_ = nullptr;
  QAction* printReport_ = nullptr;
  QAction* saveReport_ = nullptr;
  QAction* oneList_ = nullptr;
  // A complete check ran on the file shown; its pairs, how many.
  bool checkRan_ = false;
  int32_t checkPairs_ = 0;
  // The district of the edit command pressed last, and the document's slot
  // edits then.
  int32_t pressedDistrict_ = 0;
  uint64_t editsAtPress_ = 0;
};

}  // namespace quorvin
