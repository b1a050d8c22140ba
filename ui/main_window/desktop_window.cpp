/*
 * Builds the frame around the editor form and keeps it in step with it. Commands go inward: most
 * menu items click a button of the form, so the form's own handlers do the work. Results come back
 * through the form's signals and through slots on the same buttons, which refresh the title, the
 * problems panel and the status bar. Enabled states travel by an event filter on the buttons. The
 * constructor sets the order: the form first, then the looked-up buttons and the dock, then the
 * menus and watchers that use them.
 */
#include "ui/main_window/desktop_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTreeView>
#include <QTreeWidget>

#include "core/complete_check.h"
#include "core/district_diff.h"
#include "core/district_file.h"
#include "core/edit_operations.h"
#include "core/file_findings.h"
#include "core/read_feedback.h"
#include "core/similar_clusters.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "ui/dialogs/changes_since_opening.h"
#include "ui/dialogs/report_window.h"
#include "ui/dialogs/similar_variations.h"
#include "ui/main_window/district_panel.h"
#include "ui/main_window/problems_panel.h"
#include "ui/main_window/window_support.h"
#include "ui/main_window/window_text.h"

namespace quorvin {

namespace {

const QString kProgram = QStringLiteral("Quorvin Editor");

QString FileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

// Where the frame's own choices are remembered.
QString OptionsSection() { return QStringLiteral("Options"); }
QString OneListKey() { return QStringLiteral("ReadMessagesInOneList"); }

// The file on disk read again to compare: nothing is asked or shown.
class QuietFeedback : public ReadFeedback {
 public:
  void ShowReadMessage(const ReadMessage&) override {}
};

// The editor's control of that object name; the editor makes every one.
template <class T>
T& Control(Form1& form, const char* name) {
  // The result is dereferenced at once, so the name and T must fit a control that exists in the
  // form. QWidget as T matches a control of whatever widget class.
  return *form.findChild<T*>(QLatin1String(name));
}

}  // namespace

DesktopWindow::DesktopWindow(Platform platform, QWidget* parent)
    : QMainWindow(parent), platform_(platform) {
  setObjectName(QStringLiteral("DesktopWindow"));
  form_ = new Form1(platform_, this);
  setCentralWidget(form_);
  cbSave_ = &Button("cbSave");
  cbCompleteCheck_ = &Button("cbCompleteCheck");
  // The menu's Save writes in place; the window's own Ctrl+S would press the
  // button (Save As) and make the key ambiguous.
  for (QShortcut* shortcut : form_->findChildren<QShortcut*>()) {
    if (shortcut->key() == QKeySequence(QKeySequence::Save)) shortcut->setEnabled(false);
  }

  problems_ = new ProblemsPanel(this);
  problemsDock_ = new QDockWidget(QStringLiteral("Problems"), this);
  problemsDock_->setObjectName(QStringLiteral("dockProblems"));
  problemsDock_->setWidget(problems_);
  problemsDock_->setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea);
  addDockWidget(Qt::BottomDockWidgetArea, problemsDock_);
  // Starts hidden; FillProblems and ShowPairs bring it up when they have something to list, and
  // StepToProblem whenever it is used.
  problemsDock_->hide();
  // Below the window, never over its foot: the window keeps its size and
  // every control its place.
  statusBar()->setObjectName(QStringLiteral("statusBar"));
  statusBar()->setSizeGripEnabled(false);
  form_->UseStatusBar(*statusBar());

  // Needs cbSave_, cbCompleteCheck_ and problemsDock_ already set: the menus mirror the two
  // buttons and take the dock's own show/hide action.
  CreateMenus();
  connect(form_, &Form1::FileRead, this, &DesktopWindow::FillProblems);
  connect(form_, &Form1::DocumentShown, this, &DesktopWindow::ShowTitle);
  // Without a file (an Open cancelled or stopped) the rows name records no
  // list shows: they go, and a check with them.
  connect(form_, &Form1::DocumentShown, this, [this] {
    if (form_->State().EditMode != ModeNoFile || problems_->Model().TotalCount() == 0) return;
    problems_->Model().Clear();
    checkRan_ = false;
    EnableReportItems();
  });
  connect(problems_, &ProblemsPanel::ProblemChosen, this, &DesktopWindow::GoTo);
  // What the buttons did, said in the status bar after their handlers ran.
  connect(cbSave_, &QPushButton::clicked, this, [this] {
    if (!form_->Document().FileChanged && !form_->LastDistrictPath().isEmpty()) {
      SayDone(QStringLiteral("Saved ") + QString::number(form_->Document().DistrictCount()) +
              QStringLiteral(" lines to ") + FileNameOf(form_->LastDistrictPath()));
    }
  });
  connect(form_, &Form1::CompleteCheckRan, this, &DesktopWindow::ShowPairs);
  connect(cbCompleteCheck_, &QPushButton::clicked, this, [this] {
    // The count is the one ShowPairs stored on CompleteCheckRan, so that signal has to arrive
    // before this slot runs. Qt calls slots in the order they were connected, and the form was
    // built, with its own connections, before this one.
    SayDone(QString::number(checkPairs_) + QStringLiteral(" duplicate pairs across the file"));
  });
  WatchEdits();
  NameForScreenReaders();
  resize(form_->size());
  ShowTitle();
}

// Works in two halves around the form's own click handler. The pressed signal comes first and
// stores the district and the edit counter; the clicked slot connected here compares them with
// what the handler left behind. QAbstractButton::click() emits pressed as well, so a menu item or
// a key that clicks the button goes through both halves too.
void DesktopWindow::WatchEdits() {
  // The lambdas keep this reference after the function returns, so the form must go on using the
  // same document object for as long as it lives.
  DistrictDocument& document = form_->Document();
  // Each command's district as the press found it; after the click, what it
  // did is said and the district's problems are what they are now.
  const struct {
    const char* Button;
    bool Apply;
  } edits[] = {{"cbOk", false},           {"cbDelete", false},      {"cbShriek", false},
               {"cbDate", false},         {"cbApplyAll", true},     {"cbApplySelected", true},
               {"cbApplyAllSpell", true}, {"cbApplySelSpell", true}};
  for (const auto& edit : edits) {
    QPushButton* button = &Button(edit.Button);
    connect(button, &QPushButton::pressed, this, [this, &document] {
      pressedDistrict_ = document.CurrentDistrict;
      editsAtPress_ = document.SlotEdits;
    });
    // Apply is copied into the lambda because the edits table is a local that is gone by the time
    // a button is clicked.
    connect(button, &QPushButton::clicked, this, [this, &document, apply = edit.Apply] {
      const int32_t d = document.CurrentDistrict;
      // If the command left another district on screen, a note on d would not describe the one
      // that was pressed for, so none is given. The panel's rows for the district now shown are
      // refreshed either way.
      if (pressedDistrict_ == d) {
        const QString note = EditNote(document, ChangesSincePress(d), apply);
        if (!note.isEmpty()) SayDone(note);
      }
      problems_->Model().RefreshDistrict(d);
    });
  }
  // Undo works on the district of its newest item.
  connect(&Button("cbUndo"), &QPushButton::pressed, this, [this, &document] {
    // Has to be read at the press: the click takes the newest item, and afterwards this call would
    // name the district of the item before it. With items for district 7 and then 12, the press
    // stores 12, while asking after the undo would give 7.
    pressedDistrict_ = PendingUndoDistrict(document);
    editsAtPress_ = document.SlotEdits;
  });
  connect(&Button("cbUndo"), &QPushButton::clicked, this, [this, &document] {
    const QString note = EditNote(document, ChangesSincePress(pressedDistrict_));
    SayDone(note.isEmpty() ? QStringLiteral("Undone") : QStringLiteral("Undone: ") + note);
    // An undo that went through has first brought its district on screen, so the current district
    // is the one whose problems may have changed.
    problems_->Model().RefreshDistrict(document.CurrentDistrict);
  });
}

// LastEdit outlives the command that made it, so the counter decides whether it belongs to this
// press. If SlotEdits was 5 at the press and is still 5, LastEdit comes from an earlier command
// and an empty change set for d is returned; if it is now 6 and LastEdit names d, LastEdit is the
// answer. Read it before another edit operation runs.
SlotChanges DesktopWindow::ChangesSincePress(int32_t d) const {
  const DistrictDocument& document = form_->Document();
  // The edit operation the command ran, if it changed a slot of d.
  if (document.SlotEdits != editsAtPress_ && document.LastEdit.District == d)
    return document.LastEdit;
  SlotChanges none;
  none.District = d;
  return none;
}

// Runs for the form's own check and for the repeat made by PrintOrSaveReport, so the panel and the
// stored count agree with the newest result. checkRan_ is set even when no pair was found, which
// lets an empty report be printed, and it must be set before EnableReportItems reads it.
void DesktopWindow::ShowPairs(const CompleteCheckResult& check) {
  std::vector<FileFinding> pairs;
  AppendPairFindings(form_->Document(), check.Places, pairs);
  problems_->Model().SetDuplicatePairs(std::move(pairs));
  checkRan_ = true;
  checkPairs_ = check.Pairs;
  if (check.Pairs > 0) problemsDock_->show();
  EnableReportItems();
}

// A report is made by running the check again, so its items need the check button enabled as well
// as a check already run on this file. Call this after either of the two changes.
void DesktopWindow::EnableReportItems() {
  const bool enabled = checkRan_ && cbCompleteCheck_->isEnabled();
  if (printReport_ != nullptr) printReport_->setEnabled(enabled);
  if (saveReport_ != nullptr) saveReport_->setEnabled(enabled);
}

void DesktopWindow::PrintOrSaveReport(bool print) {
  if (!checkRan_ || !cbCompleteCheck_->isEnabled()) return;
  // The check again, so the report is never older than the records; its
  // pairs replace the panel's.
  const CompleteCheckResult check = CompleteVariationCheck(form_->Document());
  ShowPairs(check);
  // The report window is not shown here; clicking its button runs the same code as a click by the
  // user. It is a local, so the printing or saving must be finished when click() returns.
  VarCheck report(platform_, PathText(form_->Document().CurrentFileName), this);
  report.AddLines(check.Lines);
  (print ? report.cbPrint() : report.cbSave())->click();
}

void DesktopWindow::NameForScreenReaders() {
  // Each list by the caption above it; the boxes and labels that carry
  // results by what they say.
  const struct {
    const char* List;
    const char* Caption;
  } lists[] = {{"lvAlpha", "Label1"}, {"lvVariations", "Label2"}, {"LvChanges", "Label3"}};
  for (const auto& list : lists) {
    // The caption is copied once, during construction. A label whose text changes later does not
    // change the list's accessible name.
    Control<QWidget>(*form_, list.List)
        .setAccessibleName(Control<QLabel>(*form_, list.Caption).text());
  }
  const struct {
    const char* Widget;
    const char* Name;
  } named[] = {
      {"lbComments", "Categories"}, {"lvComments", "Comments"},
      {"tbEdit", "Variation"},      {"lbWhyError", "What is wrong"},
      {"lbStatus", "Status"},       {"lbSelectCount", "Selected"},
      {"lbUndo", "Undo"},           {"lbApplyTo", "Apply to"},
  };
  for (const auto& n : named) {
    Control<QWidget>(*form_, n.Widget).setAccessibleName(QLatin1String(n.Name));
  }
}

// The form, the dock with its panel, and the menus have this window as parent, directly or through
// another widget, so Qt deletes them with it. The pointers held in members own nothing.
DesktopWindow::~DesktopWindow() = default;

QPushButton& DesktopWindow::Button(const char* objectName) const {
  return Control<QPushButton>(*form_, objectName);
}

QAction* DesktopWindow::Action(const QString& objectName) const {
  return findChild<QAction*>(objectName);
}

// The item holds no logic of its own: it clicks the button, so the form's handlers and the slots
// of WatchEdits run as for a real click. The button is also the connection's context object, so
// the connection ends with the button.
QAction* DesktopWindow::Mirror(QMenu& menu, const char* objectName, const QString& text,
                               QPushButton& button) {
  QAction* action = menu.addAction(text);
  action->setObjectName(QLatin1String(objectName));
  // The event filter reports only later changes, so the state at this moment has to be copied
  // here.
  action->setEnabled(button.isEnabled());
  connect(action, &QAction::triggered, &button, [&button] {
    if (button.isEnabled()) button.click();
  });
  // The item follows its button's enabled state, whoever sets it.
  button.installEventFilter(this);
  mirrors_.emplace_back(&button, action);
  return action;
}

// Qt sends EnabledChange after the state has changed, so isEnabled() already gives the new value.
// It is also sent to a button when a widget around it is disabled or enabled, so the menu items
// follow that as well. The event is only observed and goes on to the base class.
bool DesktopWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    for (const auto& [button, action] : mirrors_) {
      if (button == watched) action->setEnabled(button->isEnabled());
    }
    // Save is not in mirrors_, because it runs SaveInPlace rather than clicking the button, so its
    // state is carried over separately.
    if (save_ != nullptr && watched == cbSave_) save_->setEnabled(cbSave_->isEnabled());
    if (watched == cbCompleteCheck_) EnableReportItems();
  }
  return QMainWindow::eventFilter(watched, event);
}

void DesktopWindow::CreateMenus() {
  QMenu& file = *menuBar()->addMenu(QStringLiteral("&File"));
  file.setObjectName(QStringLiteral("menuFile"));
  QAction* open = Mirror(file, "actOpen", QStringLiteral("&Open…"), Button("cbOpen"));
  // Shown in the menu; the window's own key presses the button.
  open->setShortcut(QKeySequence::Open);
  // With the default window context this key and the form's own would both be active, and Qt runs
  // neither of two ambiguous shortcuts. The widget context leaves the key text visible in the menu
  // without competing for the key.
  open->setShortcutContext(Qt::WidgetShortcut);
  save_ = file.addAction(QStringLiteral("&Save"));
  save_->setObjectName(QStringLiteral("actSave"));
  save_->setShortcut(QKeySequence::Save);
  save_->setEnabled(cbSave_->isEnabled());
  connect(save_, &QAction::triggered, this, [this] {
    if (!cbSave_->isEnabled()) return;
    form_->SaveInPlace();
    if (!form_->Document().FileChanged) {
      SayDone(QStringLiteral("Saved ") + QString::number(form_->Document().DistrictCount()) +
              QStringLiteral(" lines to ") + FileNameOf(form_->LastDistrictPath()));
    }
  });
  // The form's Save button is the one that asks for a name, so Save As is its mirror, while Save
  // above has a handler of its own. Both are enabled with that one button.
  QAction* saveAs = Mirror(file, "actSaveAs", QStringLiteral("Save &As…"), *cbSave_);
  saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  Mirror(file, "actProcess", QStringLiteral("&Process Change File…"), Button("btnProcess"));
  Mirror(file, "actSaveVariations", QStringLiteral("Save Selected &Variations…"),
         Button("cbSaveVariations"));
  file.addSeparator();
  // Once a complete check has run on the file.
  printReport_ = file.addAction(QStringLiteral("P&rint Duplicate Report"));
  printReport_->setObjectName(QStringLiteral("actPrintReport"));
  connect(printReport_, &QAction::triggered, this, [this] { PrintOrSaveReport(true); });
  saveReport_ = file.addAction(QStringLiteral("Save &Duplicate Report…"));
  saveReport_->setObjectName(QStringLiteral("actSaveReport"));
  connect(saveReport_, &QAction::triggered, this, [this] { PrintOrSaveReport(false); });
  EnableReportItems();
  file.addSeparator();
  QAction* quit = file.addAction(QStringLiteral("&Quit"));
  quit->setObjectName(QStringLiteral("actQuit"));
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // Goes through close() so that closeEvent runs and the form can still refuse.
  connect(quit, &QAction::triggered, this, &QWidget::close);

  QMenu& edit = *menuBar()->addMenu(QStringLiteral("&Edit"));
  edit.setObjectName(QStringLiteral("menuEdit"));
  undo_ = Mirror(edit, "actUndo", QStringLiteral("&Undo"), Button("cbUndo"));
  undo_->setShortcut(QKeySequence::Undo);
  undo_->setShortcutContext(Qt::WidgetShortcut);  // the window's own key decides
  // The caption changes with the edits, so the text is put together each time the menu is about to
  // open. It is built from the start each time, so captions do not pile up: a caption "Delete"
  // gives "Undo Delete", and an empty one plain "Undo".
  connect(&edit, &QMenu::aboutToShow, this, [this] {
    const QString caption = form_->UndoCaption();
    undo_->setText(caption.isEmpty() ? QStringLiteral("&Undo")
                                     : QStringLiteral("&Undo ") + caption);
  });
  edit.addSeparator();
  Mirror(edit, "actAdd", QStringLiteral("&Add"), Button("cbAdd"));
  Mirror(edit, "actDelete", QStringLiteral("&Delete"), Button("cbDelete"));
  Mirror(edit, "actShriek", QStringLiteral("Add/Remove &!"), Button("cbShriek"));
  Mirror(edit, "actDate", QStringLiteral("Add/Remove Date&%"), Button("cbDate"));

  QMenu& check = *menuBar()->addMenu(QStringLiteral("&Check"));
  check.setObjectName(QStringLiteral("menuCheck"));
  Mirror(check, "actCompleteCheck", QStringLiteral("&Complete Variation Check"), *cbCompleteCheck_);
  check.addSeparator();
  QAction* next = check.addAction(QStringLiteral("&Next Problem"));
  next->setObjectName(QStringLiteral("actNextProblem"));
  next->setShortcut(QKeySequence(Qt::Key_F8));
  connect(next, &QAction::triggered, this, [this] { StepToProblem(true); });
  QAction* previous = check.addAction(QStringLiteral("&Previous Problem"));
  previous->setObjectName(QStringLiteral("actPreviousProblem"));
  previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
  connect(previous, &QAction::triggered, this, [this] { StepToProblem(false); });
  // This is the dock's own checkable action, and Qt keeps its tick equal to the dock's visibility.
  // Showing the dock from code or closing it by its title bar therefore needs no handling here.
  QAction* panel = problemsDock_->toggleViewAction();
  panel->setObjectName(QStringLiteral("actProblems"));
  panel->setText(QStringLiteral("P&roblems Panel"));
  check.addAction(panel);
  oneList_ = check.addAction(QStringLiteral("Reading Messages in One &List"));
  oneList_->setObjectName(QStringLiteral("actReadMessagesInOneList"));
  oneList_->setCheckable(true);
  // Only the stored text "1" turns the option on; whatever else comes back leaves it off.
  oneList_->setChecked(platform_.Settings.GetSetting(SettingsApp(), OptionsSection(),
                                                     OneListKey()) == QLatin1String("1"));
  // The form is told directly because the toggled slot is connected only afterwards. That order
  // keeps loading the option from writing it straight back to the settings.
  form_->SetReadMessagesInOneList(oneList_->isChecked());
  connect(oneList_, &QAction::toggled, this, [this](bool on) {
    form_->SetReadMessagesInOneList(on);
    platform_.Settings.SaveSetting(SettingsApp(), OptionsSection(), OneListKey(),
                                   on ? QStringLiteral("1") : QStringLiteral("0"));
  });
  check.addSeparator();
  QAction* similar = check.addAction(QStringLiteral("&Similar Variations…"));
  similar->setObjectName(QStringLiteral("actSimilar"));
  connect(similar, &QAction::triggered, this, &DesktopWindow::ShowSimilarVariations);
  QAction* changes = check.addAction(QStringLiteral("Changes Since &Opening…"));
  changes->setObjectName(QStringLiteral("actChanges"));
  connect(changes, &QAction::triggered, this, &DesktopWindow::ShowChangesSinceOpening);
  // Both need a file.
  connect(form_, &Form1::DocumentShown, this, [this, similar, changes] {
    const bool open = form_->Document().DistrictCount() > 0;
    similar->setEnabled(open);
    changes->setEnabled(open);
  });

  QMenu& help = *menuBar()->addMenu(QStringLiteral("&Help"));
  help.setObjectName(QStringLiteral("menuHelp"));
  QAction* keys = help.addAction(QStringLiteral("&Keyboard Shortcuts"));
  keys->setObjectName(QStringLiteral("actShortcuts"));
  connect(keys, &QAction::triggered, this, &DesktopWindow::ShowShortcuts);
  QAction* about = help.addAction(QStringLiteral("&About Quorvin Editor"));
  about->setObjectName(QStringLiteral("actAbout"));
  connect(about, &QAction::triggered, this, &DesktopWindow::ShowAbout);
}

void DesktopWindow::ShowTitle() {
  const QString path = form_->LastDistrictPath();
  const bool open = !path.isEmpty() && form_->Document().DistrictCount() > 0;
  if (open) {
    setWindowFilePath(path);
    // Qt replaces "[*]" with an asterisk while the window is marked modified and drops it
    // otherwise: "names.txt[*]" shows as "names.txt*" with unsaved changes and as "names.txt"
    // without.
    setWindowTitle(FileNameOf(path) + QStringLiteral("[*] \u2014 ") + kProgram);
  } else {
    setWindowFilePath(QString());
    setWindowTitle(kProgram);
  }
  // Comes after the title is set, since Qt looks for the "[*]" mark in it. The title without a
  // file has no such mark, so the flag is held off then.
  setWindowModified(open && form_->Document().FileChanged);
}

// Runs on each FileRead. The results of the last check belong to the file before, so they are
// reset and the report items disabled before the new findings go in. SetFindings must come before
// TotalCount is asked, both for showing the dock and for the status note.
void DesktopWindow::FillProblems() {
  // A new file: no check has run on it.
  checkRan_ = false;
  checkPairs_ = 0;
  EnableReportItems();
  problems_->Model().SetFindings(form_->Document(), form_->ReadFindings());
  if (problems_->Model().TotalCount() > 0) problemsDock_->show();
  const int32_t districts = form_->Document().DistrictCount();
  if (districts > 0) {
    // The number of lines is the district count: 120 districts and 3 findings give "Read 120 lines
    // of names.txt: 3 problems". With no districts nothing is said.
    SayDone(QStringLiteral("Read ") + QString::number(districts) + QStringLiteral(" lines of ") +
            FileNameOf(form_->LastDistrictPath()) + QStringLiteral(": ") +
            QString::number(problems_->Model().TotalCount()) + QStringLiteral(" problems"));
  }
  ShowTitle();
}

void DesktopWindow::StepToProblem(bool forward) {
  if (!problemsDock_->isVisible()) problemsDock_->show();
  const int32_t district = form_->Document().CurrentDistrict;
  // The panel is given the editor's present district and variation, so stepping goes on from where
  // the user is now. False means there was nothing to step to.
  if (!problems_->StepToProblem(district, form_->State().CurrentVariation, forward)) {
    SayDone(QStringLiteral("No problems"));
  }
}

// A slot of 0 or less means the district alone: GoTo(12, 0) selects district 12, while GoTo(12, 3)
// also chooses its slot 3. If the district is in no row even with the filter lifted, the selection
// is left alone, but the filter stays on every category.
void DesktopWindow::GoTo(int district, int slot) {
  // As the user's clicks would: only where the lists can be clicked now.
  if (district <= 0 || !form_->Districts().ListEnabled()) return;
  if (!form_->SelectDistrictRow(district)) {
    // Hidden by the category filter: every district again.
    form_->Districts().ChooseAllCategories();
    if (!form_->SelectDistrictRow(district)) return;
  }
  // Acts on the row just selected, so it must follow a successful SelectDistrictRow. The variation
  // comes last, because its list has to be this district's before a slot can be chosen in it.
  form_->SelectDistrict();
  if (slot > 0) form_->ChooseVariation(slot);
}

void DesktopWindow::ShowSimilarVariations() {
  const DistrictDocument& document = form_->Document();
  std::unique_ptr<GroupedReportWindow> window = MakeSimilarVariationsWindow(platform_, this);
  FillSimilarVariations(*window, document, FindSimilarClusters(document));
  // The lambda refers to the local window pointer, which holds only because ShowModal keeps this
  // function running until the window closes. The window is accepted before GoTo, so the jump
  // happens in the editor with the report already dismissed.
  connect(window.get(), &GroupedReportWindow::GoTo, this, [this, &window](int d, int s) {
    window->accept();
    GoTo(d, s);
  });
  window->ShowModal();
}

// The comparison is with the file as it is now, so edits already saved no longer appear, while
// changes made to it by another program do.
void DesktopWindow::ShowChangesSinceOpening() {
  // The file as it is on disk, read without a question, against the records
  // in memory: what Save would write differently.
  DistrictDocument onDisk;
  // ReadDistrictFile is given no path, so the document passed to it has to carry the file name.
  // Reading into a separate document leaves the records being edited untouched.
  onDisk.CurrentFileName = form_->Document().CurrentFileName;
  onDisk.LowercaseWords = form_->Document().LowercaseWords;
  QuietFeedback feedback;
  const ReadResults read = ReadDistrictFile(onDisk, feedback);
  // If the file cannot be opened, the comparison still runs, against an empty list of districts.
  if (!read.Opened) onDisk.Districts.Clear();
  std::unique_ptr<GroupedReportWindow> window = MakeChangesSinceOpeningWindow(platform_, this);
  FillChangesSinceOpening(*window, DiffDistrictFiles(onDisk, form_->Document()));
  connect(window.get(), &GroupedReportWindow::GoTo, this, [this, &window](int d, int s) {
    window->accept();
    GoTo(d, s);
  });
  window->ShowModal();
}

// The text is written by hand and not taken from the actions, so a shortcut changed in CreateMenus
// or in the form has to be changed here too.
void DesktopWindow::ShowShortcuts() {
  platform_.Messages.MsgBox(
      QStringLiteral("Ctrl+O\tOpen File\r\n"
                     "Ctrl+S\tSave to the file last opened or saved\r\n"
                     "Ctrl+Shift+S\tSave under a name chosen\r\n"
                     "Ctrl+Q\tQuit\r\n"
                     "Ctrl+Z\tUndo (while typing: the typing)\r\n"
                     "Enter\tOk\r\n"
                     "Escape\tCancel\r\n"
                     "Delete\tDelete the selected variations (in the variation list)\r\n"
                     "F8\tNext problem\r\n"
                     "Shift+F8\tPrevious problem"),
      MsgInformation + MsgOkOnly, QStringLiteral("Keyboard Shortcuts"));
}

void DesktopWindow::ShowAbout() {
  // QUORVIN_VERSION must be defined as a string literal, since QStringLiteral accepts nothing
  // else.
  platform_.Messages.MsgBox(
      kProgram + QStringLiteral(" ") + QStringLiteral(QUORVIN_VERSION) +
          QStringLiteral("\r\nAn editor for the district file: registration districts and the "
                         "variations of their names.\r\n\r\nLicence: the GNU General Public "
                         "License, version 3 or later (GPL-3.0-or-later)."),
      MsgInformation + MsgOkOnly, QStringLiteral("About Quorvin Editor"));
}

void DesktopWindow::SayDone(const QString& text) { form_->ShowStatus(text); }

// Calling close() on the form sends it a close event of its own, and false comes back when the
// form ignored it. The frame then ignores its event too, so the window stays open with the changes
// still in memory.
void DesktopWindow::closeEvent(QCloseEvent* event) {
  // The window inside asks before unsaved changes are lost.
  if (!form_->close()) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace quorvin
