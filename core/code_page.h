#pragma once
// The district file's single-byte code page (Windows-1252). Core keeps every
// text as these bytes; conversion to UTF-8 happens only at the edges.

#include <optional>
#include <string>
#include <string_view>

namespace quorvin {

char UpperCaseByte(char c);
char LowerCaseByte(char c);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

// Every byte maps to one character and back: the five bytes that the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of
// the same number.
char32_t CodePointOfByte(char c);
// The byte for a character, or nothing when the code page has none.
std::optional<char> ByteOfCodePoint(char32_t codePoint);

std::string CodePageToUtf8(std::string_view bytes);
// Nothing when the text holds a character that the code page cannot hold (or
// is not valid UTF-8).
std::optional<std::string> Utf8ToCodePage(std::string_view utf8);

}  // namespace quorvin
