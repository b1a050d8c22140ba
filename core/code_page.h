#pragma once
// The district file's single-byte code page (Windows-1252). Core keeps every
// text as these bytes; conversion to UTF-8 happens only at the edges.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

namespace code_page_detail {
// 0x80 to 0x9F. The five holes of the code page map to the C1 control of the
// same number so that every byte comes back unchanged.
inline constexpr std::array<char32_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The UTF-8 of a byte: up to three bytes and how many there are.
struct Utf8OfByte {
  char Bytes[3] = {};
  uint8_t Length = 0;
};

constexpr std::array<Utf8OfByte, 256> MakeUtf8Table() {
  std::array<Utf8OfByte, 256> table{};
  for (size_t b = 0; b < 256; ++b) {
    const char32_t cp = b >= 0x80 && b <= 0x9F ? kHighTable[b - 0x80] : static_cast<char32_t>(b);
    Utf8OfByte& entry = table[b];
    if (cp < 0x80) {
      entry.Bytes[0] = static_cast<char>(cp);
      entry.Length = 1;
    } else if (cp < 0x800) {
      entry.Bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
      entry.Bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
      entry.Length = 2;
    } else {
      entry.Bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
      entry.Bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      entry.Bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
      entry.Length = 3;
    }
  }
  return table;
}
inline constexpr std::array<Utf8OfByte, 256> kUtf8OfByte = MakeUtf8Table();

// The high bit of each byte of a word.
inline constexpr uint64_t kHighBits = 0x8080808080808080u;

inline char* WriteByteAsUtf8(char* out, char c) {
  const Utf8OfByte& utf8 = kUtf8OfByte[static_cast<unsigned char>(c)];
  std::memcpy(out, utf8.Bytes, 3);
  return out + utf8.Length;
}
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
// The same written at out, which has room for three bytes for each byte of
// bytes (the most a byte takes in UTF-8); returns the end of what it wrote.
// For the checker's lines, whose room is made once per line.
inline char* WriteCodePageAsUtf8(char* out, std::string_view bytes);
// The most a text of that many bytes takes in UTF-8.
constexpr size_t MostUtf8Bytes(size_t codePageBytes) { return 3 * codePageBytes; }
// The plain reference of both: each byte's character, one at a time.
void AppendCodePageAsUtf8ByteByByte(std::string& out, std::string_view bytes);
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

inline char* WriteCodePageAsUtf8(char* out, std::string_view bytes) {
  using code_page_detail::kHighBits;
  using code_page_detail::WriteByteAsUtf8;
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  // Eight bytes of plain ASCII are copied as they are: the room of three
  // bytes out for each byte in leaves space for the whole word.
  while (end - p >= 8) {
    uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    if ((word & kHighBits) == 0) {
      std::memcpy(out, &word, sizeof word);
      out += 8;
      p += 8;
      continue;
    }
    for (const char* const stop = p + 8; p != stop; ++p) out = WriteByteAsUtf8(out, *p);
  }
  if (p == end) return out;
  // The last bytes of a text of a word or more: when the word that ends the
  // text is plain ASCII, the bytes of it already written were written as
  // they are, so the whole word is written again over them.
  if (bytes.size() >= 8) {
    uint64_t word = 0;
    std::memcpy(&word, end - 8, sizeof word);
    if ((word & kHighBits) == 0) {
      char* const at = out - (p - (end - 8));
      std::memcpy(at, &word, sizeof word);
      return at + 8;
    }
  }
  for (; p != end; ++p) out = WriteByteAsUtf8(out, *p);
  return out;
}

}  // namespace quorvin
