/*
 * Shows report lines in a resizable dialog and lets the user save or print them. Printing and
 * saving both build the full report from the list, the file name and the current date and time.
 * The window's size is restored before the modal run and kept after it, under the window's title.
 * Control positions follow from the difference between the current size and the designed one.
 */
#include "ui/dialogs/report_window.h"

#include <QDate>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QLocale>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QTime>

#include "core/colours.h"
#include "core/complete_check.h"
#include "core/file_io.h"
#include "platform/message_box.h"
#include "platform/program_folders.h"
#include "platform/text_codec.h"
#include "platform/units.h"
#include "ui/dialogs/window_size_memory.h"

namespace quorvin {

namespace {

// The role has to be the one the widget paints its background with: Window for the dialog, Base
// for the list, Button for a button.
void SetBackground(QWidget& widget, QPalette::ColorRole role, uint32_t colour) {
  QPalette palette = widget.palette();
  palette.setColor(role, ToQColor(colour));
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  SetBackground(*button, QPalette::Button, ColourLightGrey);
  return button;
}

// The designed size; the window opens at it until the user makes it another.
constexpr int kWidthTwips = 6120;
constexpr int kHeightTwips = 6285;

}  // namespace

VarCheck::VarCheck(Platform& platform, const QString& CurrentFileName, QWidget* parent)
    : QDialog(parent),
      platform_(platform),
      currentFileName_(CurrentFileName),
      ComDlg2(platform.Files) {
  setObjectName(QStringLiteral("VarCheck"));
  setWindowTitle(QStringLiteral("Duplicate Check"));
  SetBackground(*this, QPalette::Window, ColourGrey);
  // A report can be made larger, or maximised, to read long lines whole.
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setSizeGripEnabled(true);
  // The least size is 4500 by 2000 twips. At that width, before rounding to pixels, Print starts
  // at 2370 - 810 = 1560, just clear of Save, which ends at 1500, and Close starts at 3030, past
  // Print's end at 2925.
  setMinimumSize(TwipsToPixels(3 * 1365 + 3 * 135), TwipsToPixels(2000));
  resize(TwipsToPixels(kWidthTwips), TwipsToPixels(kHeightTwips));

  List1_ = new QListWidget(this);
  List1_->setObjectName(QStringLiteral("List1"));
  List1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A line longer than the list scrolls sideways rather than being cut.
  List1_->setTextElideMode(Qt::ElideNone);
  List1_->setWordWrap(false);
  List1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  List1_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  SetBackground(*List1_, QPalette::Base, ColourLightGrey);

  cbSave_ = MakeButton(this, "cbSave", QStringLiteral("Save List"));
  cbPrint_ = MakeButton(this, "cbPrint", QStringLiteral("Print"));
  cbClose_ = MakeButton(this, "cbClose", QStringLiteral("Close"));
  cbClose_->setDefault(true);
  // A resize before the first show delivers its event only when the window appears, so the
  // controls are placed here once.
  PlaceControls();

  connect(cbSave_, &QPushButton::clicked, this, &VarCheck::cbSave_Click);
  connect(cbPrint_, &QPushButton::clicked, this, &VarCheck::cbPrint_Click);
  connect(cbClose_, &QPushButton::clicked, this, &VarCheck::cbClose_Click);
}

VarCheck::~VarCheck() = default;

void VarCheck::SetFileName(const QString& FileName) { FileName_ = FileName; }

void VarCheck::AddLine(const QString& line) { List1_->addItem(line); }

// Converts all the lines first, so that AddTexts can insert them in one go.
void VarCheck::AddLines(const std::vector<std::string>& lines) {
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) texts.append(ToQString(line));
  AddTexts(texts);
}

// One insertion for all of them: the list hears of the rows once.
void VarCheck::AddTexts(const QStringList& lines) { List1_->addItems(lines); }

void VarCheck::PlaceControls() {
  // At the designed size every control is where the layout puts it; larger,
  // the list takes the room and the buttons keep to the foot, Save at the
  // left, Print in the middle, Close at the right.
  const int extraWidth = width() - TwipsToPixels(kWidthTwips);
  // Below the designed size the differences are negative, which shrinks the list and pulls the
  // buttons in.
  const int extraHeight = height() - TwipsToPixels(kHeightTwips);
  List1_->setGeometry(TwipsToPixels(120), TwipsToPixels(135), TwipsToPixels(5880) + extraWidth,
                      TwipsToPixels(5130) + extraHeight);
  const int top = TwipsToPixels(5625) + extraHeight;
  const int buttonWidth = TwipsToPixels(1365);
  const int buttonHeight = TwipsToPixels(435);
  cbSave_->setGeometry(TwipsToPixels(135), top, buttonWidth, buttonHeight);
  // Half the extra width keeps Print central: a window 100 pixels wider moves it by 50 and Close
  // by 100.
  cbPrint_->setGeometry(TwipsToPixels(2370) + extraWidth / 2, top, buttonWidth, buttonHeight);
  cbClose_->setGeometry(TwipsToPixels(4650) + extraWidth, top, buttonWidth, buttonHeight);
}

void VarCheck::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PlaceControls();
}

// Reports with different titles keep separate sizes. The title has to be set before ShowModal and
// stay until it returns, or the size is kept under another key.
QString VarCheck::SizeSettingKey() const { return windowTitle(); }

void VarCheck::ShowModal() {
  // Each report (by its caption) opens at the size it last had.
  RestoreWindowSize(platform_.Settings, SizeSettingKey(), *this);
  platform_.Modals.RunModal(*this);
  KeepWindowSize(platform_.Settings, SizeSettingKey(), *this);
}

// The fallback is stored in FileName_, so it stays in use until SetFileName gives another name.
void VarCheck::UseCurrentFileNameIfEmpty() {
  if (FileName_.isEmpty()) {
    FileName_ = currentFileName_;
  }
}

// Reads the rows in list order and takes the date and time afresh on each call, so a report saved
// after it was printed can carry a later time. The conversion to bytes is the lossy one, so a
// character outside the code page does not stop the report.
std::vector<std::string> VarCheck::ReportLines() {
  UseCurrentFileNameIfEmpty();
  std::vector<std::string> items;
  items.reserve(static_cast<size_t>(List1_->count()));
  for (int i = 0; i < List1_->count(); ++i) {
    items.push_back(FromQStringLossy(List1_->item(i)->text()));
  }
  const QDate today = QDate::currentDate();
  const QString time = QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat);
  return DuplicateReportLines(FromQStringLossy(FileName_),
                              FormatReportDate(today.year(), today.month(), today.day()),
                              FromQStringLossy(time), items);
}

void VarCheck::cbPrint_Click() {
  for (const std::string& line : ReportLines()) {
    platform_.Printer.PrintLine(ToQString(line));
  }
  const PrintOutcome outcome = platform_.Printer.EndDoc();
  // An unprinted outcome without a reason passes silently; there is nothing to tell the user.
  if (!outcome.Printed && !outcome.Reason.isEmpty()) {
    platform_.Messages.MsgBox(outcome.Reason, MsgExclamation + MsgOkOnly, QString());
  }
}

void VarCheck::cbSave_Click() {
  UseCurrentFileNameIfEmpty();
  // Without a slash lastIndexOf gives -1, so mid starts at 0 and keeps the whole name.
  // "data/a.txt" is suggested as "Dupe_a.txt".
  const QString name = FileName_.mid(FileName_.lastIndexOf(QLatin1Char('/')) + 1);
  ComDlg2.FileName = QStringLiteral("Dupe_") + name;
  ComDlg2.InitDir = UserFilesFolder(platform_.ProgramFolder);
  ComDlg2.DefaultExt = QStringLiteral("txt");
  ComDlg2.Flags = FileExplorerStyle | FileNoReadOnlyReturn | FileHideReadOnly;
  if (!ComDlg2.ShowSave()) {
    return;
  }
  // The same field carries the suggested name into the dialog and the chosen path out, so it is
  // read only after ShowSave.
  const QString path = ComDlg2.FileName;
  const FileWriteResult written =
      WriteFileAtomically(QFile::encodeName(path).toStdString(), JoinLinesCrLf(ReportLines()));
  if (!written.Ok) {
    // A report that silently failed to save would look saved.
    platform_.Messages.MsgBox(QStringLiteral("The report could not be saved to ") + path +
                                  QStringLiteral("\r\n") + QString::fromStdString(written.Reason),
                              MsgExclamation + MsgOkOnly, QString());
  }
}

void VarCheck::cbClose_Click() { accept(); }

void VarCheck::keyPressEvent(QKeyEvent* event) {
  // Close is the cancel button as well as the default one.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    // Clicking the button ends the dialog through accept, where the base class would reject on
    // Escape; the return keeps it from doing both.
    cbClose_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace quorvin
