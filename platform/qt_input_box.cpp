#include "platform/qt_input_box.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>

#include "platform/display_text.h"
#include "platform/message_box.h"

namespace quorvin {

QString QtInputBox::InputBox(const QString& prompt, const QString& title,
                             const QString& defaultText) {
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(title.isEmpty() ? ApplicationTitle() : title);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setLabelText(LimitLineLengths(prompt));
  dialog.setTextValue(defaultText);
  // Prompts carry text from the files; a "<b>" in a variation is no markup.
  for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
  return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

}  // namespace quorvin
