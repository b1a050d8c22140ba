#include "platform/text_codec.h"

#include <QList>
#include <array>

#include "core/code_page.h"

namespace quorvin {

namespace {

// Every byte of the code page lies in the basic plane, so one byte is one QChar.
std::array<char16_t, 256> MakeUnitsOfBytes() {
  std::array<char16_t, 256> units{};
  for (int byte = 0; byte < 256; ++byte) {
    units[static_cast<size_t>(byte)] =
        static_cast<char16_t>(CodePointOfByte(static_cast<char>(byte)));
  }
  return units;
}

}  // namespace

QString ToQString(std::string_view bytes) {
  static const std::array<char16_t, 256> units = MakeUnitsOfBytes();
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char c : bytes) *out++ = QChar(units[static_cast<unsigned char>(c)]);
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
