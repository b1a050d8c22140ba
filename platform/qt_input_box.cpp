#include "platform/qt_input_box.h"

#include <QApplication>
#include <QInputDialog>

#include "platform/message_box.h"

namespace quorvin {

QString QtInputBox::InputBox(const QString& prompt, const QString& title,
                             const QString& defaultText) {
  bool accepted = false;
  QString text = QInputDialog::getText(QApplication::activeWindow(),
                                       title.isEmpty() ? ApplicationTitle() : title, prompt,
                                       QLineEdit::Normal, defaultText, &accepted);
  return accepted ? text : QString();
}

}  // namespace quorvin
