#pragma once
// The report window: a list of report lines that can be printed or saved to
// a text file. It serves the duplicate check, the read results and the
// details of duplicates, each with its own caption.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "platform/platform.h"

class QListWidget;
class QPushButton;

namespace quorvin {

class VarCheck : public QDialog {
  Q_OBJECT

 public:
  // CurrentFileName names the report's file unless SetFileName names another.
  VarCheck(Platform& platform, const QString& CurrentFileName, QWidget* parent = nullptr);
  ~VarCheck() override;

  // The file the report is about, when it is not the open district file.
  void SetFileName(const QString& FileName);

  QListWidget* List1() const { return List1_; }
  QPushButton* cbSave() const { return cbSave_; }
  QPushButton* cbPrint() const { return cbPrint_; }
  QPushButton* cbClose() const { return cbClose_; }

  // One list item per line, in the order given.
  void AddLine(const QString& line);
  // Lines of code-page bytes.
  void AddLines(const std::vector<std::string>& lines);
  // Many lines at once.
  void AddTexts(const QStringList& lines);

  // Modally, through platform.Modals, at the size this report (by its
  // caption) had when it was last closed; the size is kept in the settings.
  void ShowModal();

  // What is printed and saved: the two heading lines, an empty line and the
  // list's items; code-page bytes.
  std::vector<std::string> ReportLines();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void cbSave_Click();
  void cbPrint_Click();
  void cbClose_Click();
  void UseCurrentFileNameIfEmpty();
  void PlaceControls();
  QString SizeSettingKey() const;

  Platform& platform_;
  QString currentFileName_;
  QString FileName_;
  QListWidget* List1_;
  QPushButton* cbSave_;
  QPushButton* cbPrint_;
  QPushButton* cbClose_;
  FileDialog ComDlg2;
};

}  // namespace quorvin
