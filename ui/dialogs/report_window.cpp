#include "ui/dialogs/report_window.h"

#include <QDate>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QLocale>
#include <QPalette>
#include <QPushButton>
#include <QTime>

#include "core/colours.h"
#include "core/complete_check.h"
#include "core/file_io.h"
#include "platform/message_box.h"
#include "platform/program_folders.h"
#include "platform/text_codec.h"
#include "platform/units.h"

namespace quorvin {

namespace {

void SetBackground(QWidget& widget, QPalette::ColorRole role, uint32_t colour) {
  QPalette palette = widget.palette();
  palette.setColor(role, ToQColor(colour));
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(TwipsToPixels(left), TwipsToPixels(5625), TwipsToPixels(1365),
                      TwipsToPixels(435));
  SetBackground(*button, QPalette::Button, ColourLightGrey);
  return button;
}

}  // namespace

VarCheck::VarCheck(Platform& platform, const QString& CurrentFileName, QWidget* parent)
    : QDialog(parent),
      platform_(platform),
      currentFileName_(CurrentFileName),
      ComDlg2(platform.Files) {
  setObjectName(QStringLiteral("VarCheck"));
  setWindowTitle(QStringLiteral("Duplicate Check"));
  SetBackground(*this, QPalette::Window, ColourGrey);
  setFixedSize(TwipsToPixels(6120), TwipsToPixels(6285));

  List1_ = new QListWidget(this);
  List1_->setObjectName(QStringLiteral("List1"));
  List1_->setGeometry(TwipsToPixels(120), TwipsToPixels(135), TwipsToPixels(5880),
                      TwipsToPixels(5130));
  List1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SetBackground(*List1_, QPalette::Base, ColourLightGrey);

  cbSave_ = MakeButton(this, "cbSave", QStringLiteral("Save List"), 135);
  cbPrint_ = MakeButton(this, "cbPrint", QStringLiteral("Print"), 2370);
  cbClose_ = MakeButton(this, "cbClose", QStringLiteral("Close"), 4650);
  cbClose_->setDefault(true);

  connect(cbSave_, &QPushButton::clicked, this, &VarCheck::cbSave_Click);
  connect(cbPrint_, &QPushButton::clicked, this, &VarCheck::cbPrint_Click);
  connect(cbClose_, &QPushButton::clicked, this, &VarCheck::cbClose_Click);
}

VarCheck::~VarCheck() = default;

void VarCheck::SetFileName(const QString& FileName) { FileName_ = FileName; }

void VarCheck::AddLine(const QString& line) { List1_->addItem(line); }

void VarCheck::AddLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    AddLine(ToQString(line));
  }
}

void VarCheck::ShowModal() { platform_.Modals.RunModal(*this); }

void VarCheck::UseCurrentFileNameIfEmpty() {
  if (FileName_.isEmpty()) {
    FileName_ = currentFileName_;
  }
}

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
  if (!outcome.Printed && !outcome.Reason.isEmpty()) {
    platform_.Messages.MsgBox(outcome.Reason, MsgExclamation + MsgOkOnly, QString());
  }
}

void VarCheck::cbSave_Click() {
  UseCurrentFileNameIfEmpty();
  const QString name = FileName_.mid(FileName_.lastIndexOf(QLatin1Char('/')) + 1);
  ComDlg2.FileName = QStringLiteral("Dupe_") + name;
  ComDlg2.InitDir = UserFilesFolder(platform_.ProgramFolder);
  ComDlg2.DefaultExt = QStringLiteral("txt");
  ComDlg2.Flags = FileExplorerStyle | FileNoReadOnlyReturn | FileHideReadOnly;
  if (!ComDlg2.ShowSave()) {
    return;
  }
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
    cbClose_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace quorvin
