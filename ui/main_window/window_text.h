#pragma once
// Texts between the records' code-page bytes and the window's QStrings.

#include <QFile>
#include <QString>
#include <string>
#include <string_view>

#include "platform/text_codec.h"

namespace quorvin {

// Removes the space character only at both ends, never tabs or line breaks.
inline QString TrimSpaces(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text.at(begin) == QLatin1Char(' ')) ++begin;
  while (end > begin && text.at(end - 1) == QLatin1Char(' ')) --end;
  return text.mid(begin, end - begin);
}

// A path of the records (native bytes) as the window shows it, and back.
inline QString PathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}
inline std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace quorvin
