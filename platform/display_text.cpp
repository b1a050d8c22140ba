/*
 * Copies a text line by line, shortening the lines over a limit and marking each cut with an
 * ellipsis. The list delegate applies this to the option filled for a row, not to the model's
 * data.
 */
#include "platform/display_text.h"

namespace quorvin {

QString LimitLineLengths(const QString& text, qsizetype maxLength) {
  QString shown;
  qsizetype start = 0;
  while (start <= text.size()) {
    qsizetype end = start;
    while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n')) {
      ++end;
    }
    const qsizetype length = end - start;
    // With a limit of 3, "abc" stays whole and "abcde" becomes "abc…", one character over the
    // limit.
    if (length > maxLength) {
      shown += QStringView(text).mid(start, maxLength);
      shown += QChar(0x2026);
    } else {
      shown += QStringView(text).mid(start, length);
    }
    // Stops before text[end] would be read past the end.
    if (end == text.size()) break;
    const qsizetype lineEnd = text[end] == QLatin1Char('\r') && end + 1 < text.size() &&
                                      text[end + 1] == QLatin1Char('\n')
                                  ? 2
                                  : 1;
    shown += QStringView(text).mid(end, lineEnd);
    start = end + lineEnd;
  }
  return shown;
}

void CutLongTextDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // A text within the limit cannot hold a line beyond it, so it skips the scan.
  if (option->text.size() > MaxShownLineLength) option->text = LimitLineLengths(option->text);
}

}  // namespace quorvin
