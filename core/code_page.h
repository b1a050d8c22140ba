#pragma once
// The district file's single-byte code page (Windows-1252). Core keeps every
// text as these bytes; conversion to UTF-8 happens only at the edges.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quorvin {

constexpr char UpperCaseByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 0x20);
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 0x20);
  switch (b) {
    case 0x9A:  // š
    case 0x9C:  // œ
    case 0x9E:  // ž
      return static_cast<char>(b - 0x10);
    case 0xFF:  // ÿ
      return static_cast<char>(0x9F);
    default:
      return c;  // ß and µ have no capital in the code page
  }
}

constexpr char LowerCaseByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 0x20);
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<char>(b + 0x20);
  switch (b) {
    case 0x8A:  // Š
    case 0x8C:  // Œ
    case 0x8E:  // Ž
      return static_cast<char>(b + 0x10);
    case 0x9F:  // Ÿ
      return static_cast<char>(0xFF);
    default:
      return c;
  }
}

namespace code_page_detail {
template <char (*Map)(char)>
constexpr std::array<char, 256> MakeTable() {
  std::array<char, 256> table{};
  for (int b = 0; b < 256; ++b) table[static_cast<size_t>(b)] = Map(static_cast<char>(b));
  return table;
}
inline constexpr std::array<char, 256> UpperCaseTable = MakeTable<UpperCaseByte>();
inline constexpr std::array<char, 256> LowerCaseTable = MakeTable<LowerCaseByte>();
}  // namespace code_page_detail

// The same by table, for the loops that run over every variation.
inline char UpperCaseFast(char c) {
  return code_page_detail::UpperCaseTable[static_cast<unsigned char>(c)];
}
inline char LowerCaseFast(char c) {
  return code_page_detail::LowerCaseTable[static_cast<unsigned char>(c)];
}
// Whether a and b are the same text once both are upper-cased.
bool EqualIgnoringCase(std::string_view a, std::string_view b);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

// Every byte maps to one character and back: the five bytes that the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of
// the same number.
char32_t CodePointOfByte(char c);
// The byte for a character, or nothing when the code page has none.
std::optional<char> ByteOfCodePoint(char32_t codePoint);

std::string CodePageToUtf8(std::string_view bytes);
// The same, appended to out.
void AppendCodePageAsUtf8(std::string& out, std::string_view bytes);
// Nothing when the text holds a character that the code page cannot hold (or
// is not valid UTF-8).
std::optional<std::string> Utf8ToCodePage(std::string_view utf8);

// The same, saying what stopped it: the first character the code page lacks
// (its UTF-8 in Lacking, its number in LackingCodePoint), or the offset of
// the first byte that is not valid UTF-8.
struct CodePageConversion {
  bool Ok = false;
  std::string Text;  // in code-page text, when Ok
  std::string Lacking;
  char32_t LackingCodePoint = 0;
  bool InvalidUtf8 = false;
  size_t BadOffset = 0;
};
CodePageConversion ConvertUtf8ToCodePage(std::string_view utf8);

}  // namespace quorvin
