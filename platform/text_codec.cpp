#include "platform/text_codec.h"

#include <QList>

#include "core/code_page.h"

namespace quorvin {

QString ToQString(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  // Every byte of the code page lies in the basic plane, so one byte is one QChar.
  for (char c : bytes) text.append(QChar(static_cast<char16_t>(CodePointOfByte(c))));
  return text;
}

std::optional<std::string> FromQString(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.size()));
  // By code point, so that a pair of surrogates counts as one character.
  for (char32_t codePoint : text.toUcs4()) {
    std::optional<char> byte = ByteOfCodePoint(codePoint);
    if (!byte) return std::nullopt;
    bytes += *byte;
  }
  return bytes;
}

std::string FromQStringLossy(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.size()));
  for (char32_t codePoint : text.toUcs4()) bytes += ByteOfCodePoint(codePoint).value_or('?');
  return bytes;
}

}  // namespace quorvin
