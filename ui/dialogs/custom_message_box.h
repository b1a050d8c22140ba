#pragma once
// A modal message window with one to six caller-given button captions, which
// returns the caption of the button pressed.

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/platform.h"

class QLabel;
class QPushButton;

namespace quorvin {

// The sizes the layout is made from, in pixels of the window's font.
struct MessageBoxMeasures {
  QStringList Captions;               // one per button, left to right
  std::vector<double> CaptionWidths;  // TW of each caption
  double FirstCaptionHeight = 0;      // TH of the first caption
  double PromptWidth = 0;             // TW of the prompt: its widest line
  double PromptHeight = 0;            // TH of the prompt: all its lines
  bool HasIcon = false;               // Img is not 0
  // Where the label and button 0 stand before the layout moves them.
  int DesignLabelTop = 8;
  int DesignButtonLeft = 8;
  int DesignButtonHeight = 25;
};

struct MessageBoxLayout {
  int B = 0;  // width of every button
  int Button0Height = 0;
  int RowWidth = 0;  // R: each button with 20 pixels to spare
  int LabelLeft = 0;
  int LabelTop = 0;
  int LabelWidth = 0;
  int LabelHeight = 0;
  bool LongPrompt = false;  // the label wraps the prompt at its width
  int WindowWidth = 0;      // the client width: the frame is drawn outside it
  int ClientHeight = 0;
  std::vector<int> ButtonLefts;
  int ButtonTop = 0;       // every button shares button 0's top and height
  int CancelButton = -1;   // pressed by Escape; -1 for none
  int DefaultButton = -1;  // pressed by Enter; -1 for none
};

// The window's arithmetic, apart from any widget. Halves round to even.
MessageBoxLayout ComputeMessageBoxLayout(const MessageBoxMeasures& measures);

// A long prompt's label made as tall as the prompt wrapped at the label's
// width needs, when the estimate of the layout is lower: the estimate stays
// the least height, and the buttons and the window move down with the label,
// so no line of the prompt is cut.
void FitLabelToWrappedPrompt(MessageBoxLayout& layout, int wrappedHeight);

// The message box style that repeats the prompt for an icon number.
int MessageBoxStyleForIcon(int Img);

class frmCustomMessageBox : public QDialog {
  Q_OBJECT

 public:
  explicit frmCustomMessageBox(Platform& platform, QWidget* parent = nullptr);
  ~frmCustomMessageBox() override;

  // Lays the window out for the prompt and captions, shows it modally and
  // returns the caption pressed, as passed. "" at once, with nothing shown,
  // unless there are one to six captions.
  QString MyMsgBox(const QString& Prompt, int Img, const QString& Title,
                   const QStringList& ButtonCaptions);

  // The measures of these texts in the window's font.
  MessageBoxMeasures Measure(const QString& Prompt, int Img,
                             const QStringList& ButtonCaptions) const;

  QString PressedCaption() const { return pressedCaption_; }

  void reject() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void Press(int index);

  Platform& platform_;
  QLabel* lblCaption_;
  std::vector<QPushButton*> cmdButton_;
  QStringList captions_;
  QString prompt_;
  int Img_ = 0;
  QPixmap icon_;
  QString pressedCaption_;
  bool pressed_ = false;
  int cancelButton_ = -1;
  int defaultButton_ = -1;
};

// Shows a fresh frmCustomMessageBox through platform.Modals.
QString MyMsgBox(Platform& platform, const QString& Prompt, int Img, const QString& Title,
                 const QStringList& ButtonCaptions);

}  // namespace quorvin
