#pragma once
// The file buttons at the foot of the district column (Frame4): Open File,
// Save and Complete Variation Check, with the keys Ctrl+O and Ctrl+S.
// "Process File" stands in the same frame but is the change panel's. What
// the commands do is the window's.

#include <QObject>

class QFrame;
class QPushButton;
class QWidget;

namespace quorvin {

struct ControlStates;

class FileButtons : public QObject {
  Q_OBJECT

 signals:
  void OpenClicked();
  void SaveClicked();
  void CheckClicked();

 public:
  // Takes Frame4, cbOpen, cbSave and cbCompleteCheck.
  explicit FileButtons(QWidget& form);

  void ApplyStates(const ControlStates& states);

 private:
  QFrame& Frame4;
  QPushButton& cbOpen;
  QPushButton& cbSave;
  QPushButton& cbCompleteCheck;
};

}  // namespace quorvin
