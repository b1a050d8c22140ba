/*
 * Shows a modal message box described by one packed style number. Bit fields in the style choose
 * the icon and the buttons, the box runs until it is closed, and the button taken is turned back
 * into a result code. Unknown field values do not fail: they give no icon, or a lone OK button.
 */
#include "platform/qt_message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/display_text.h"

namespace quorvin {

namespace {

// The two masks share no bits, so a style can be a plain sum such as MsgYesNo + MsgExclamation.
constexpr int kIconMask = 0x70;
constexpr int kButtonSetMask = 0xF;

QMessageBox::Icon IconOf(int style) {
  switch (style & kIconMask) {
    case MsgCritical:
      return QMessageBox::Critical;
    case MsgQuestion:
      return QMessageBox::Question;
    case MsgExclamation:
      return QMessageBox::Warning;
    case MsgInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

struct ButtonSet {
  QMessageBox::StandardButton First;  // the default, taken by Enter
  QMessageBox::StandardButton Last;   // taken by Escape and the close button
};

ButtonSet ButtonsOf(int style) {
  switch (style & kButtonSetMask) {
    case MsgOkCancel:
      return {QMessageBox::Ok, QMessageBox::Cancel};
    case MsgYesNo:
      return {QMessageBox::Yes, QMessageBox::No};
    // First and Last are equal here, so Enter and Escape both give OK.
    default:
      return {QMessageBox::Ok, QMessageBox::Ok};
  }
}

int ResultOf(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Cancel:
      return MsgResultCancel;
    case QMessageBox::Yes:
      return MsgResultYes;
    case QMessageBox::No:
      return MsgResultNo;
    default:
      return MsgResultOk;
  }
}

}  // namespace

int QtMessageBox::MsgBox(const QString& prompt, int style, const QString& title) {
  const ButtonSet buttons = ButtonsOf(style);
  QMessageBox box(IconOf(style), title.isEmpty() ? ApplicationTitle() : title,
                  LimitLineLengths(prompt), buttons.First | buttons.Last,
                  QApplication::activeWindow());
  // Prompts carry text from the files; a "<b>" in a variation is no markup.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(buttons.First);
  box.setEscapeButton(buttons.Last);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  // With no button clicked, the answer is that of Escape: Cancel, No, or OK when it stands alone.
  if (clicked == nullptr) return ResultOf(buttons.Last);
  return ResultOf(box.standardButton(clicked));
}

}  // namespace quorvin
