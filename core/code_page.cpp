/*
 * Moves text between Windows-1252 bytes and UTF-8, and changes its case byte by byte through the
 * lookup tables. Towards UTF-8 nothing can fail, as each byte has a character. Back from UTF-8, a
 * character is decoded and then looked up in the code page; either step can fail, and the first
 * failure ends the whole conversion without partial text.
 */
#include "core/code_page.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace quorvin {

namespace {

using code_page_detail::kHighTable;

// Where char is signed, bytes from 0x80 are negative: range tests would fail and table indexes
// would be wrong without this.
unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// Each byte after the lead carries six bits. 0x20AC takes three bytes: 0xE0 | 2, 0x80 | 0x02 and
// 0x80 | 0x2C, giving E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one character at pos, advancing pos; nothing for malformed input
// (overlong forms, surrogates and values past U+10FFFF included).
std::optional<char32_t> DecodeUtf8(std::string_view s, size_t& pos) {
  // The caller must ensure pos < s.size(). On failure pos stays where it was.
  const unsigned char lead = Byte(s[pos]);
  int extra = 0;
  char32_t cp = 0;
  // The smallest value that needs this many bytes. C0 80 decodes to 0, below 0x80, and is refused
  // as overlong.
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
    minimum = 0x10000;
  } else {
    // A continuation byte (0x80 to 0xBF) in lead position, or 0xF8 and above.
    return std::nullopt;
  }
  if (pos + static_cast<size_t>(extra) >= s.size()) return std::nullopt;  // cut short
  for (int k = 1; k <= extra; ++k) {
    const unsigned char next = Byte(s[pos + static_cast<size_t>(k)]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  pos += static_cast<size_t>(extra) + 1;
  return cp;
}

}  // namespace

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperCaseFast(c);
  return out;
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerCaseFast(c);
  return out;
}

// Unequal lengths settle it at once, because changing case maps one byte to one byte.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperCaseFast(a[i]) != UpperCaseFast(b[i])) return false;
  }
  return true;
}

char32_t CodePointOfByte(char c) {
  const unsigned char b = Byte(c);
  if (b >= 0x80 && b <= 0x9F) return kHighTable[b - 0x80];
  return b;
}

std::optional<char> ByteOfCodePoint(char32_t codePoint) {
  // Code points 0x80 to 0x9F must go through the table: 0x81 is found there as a hole, but 0x80 is
  // not, so it has no byte.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<char>(codePoint);
  }
  for (size_t k = 0; k < kHighTable.size(); ++k) {
    if (kHighTable[k] == codePoint) return static_cast<char>(0x80 + k);
  }
  return std::nullopt;
}

std::string CodePageToUtf8(std::string_view bytes) {
  std::string out;
  AppendCodePageAsUtf8(out, bytes);
  return out;
}

namespace {

using code_page_detail::kHighBits;
using code_page_detail::kUtf8OfByte;
using code_page_detail::Utf8OfByte;

// Where the plain ASCII that starts at p ends: eight bytes at a time, then
// byte by byte.
const char* AsciiRunEnd(const char* p, const char* end) {
  while (end - p >= 8) {
    uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    // The test needs no particular byte order, since it only asks whether some byte is high; the
    // loop below then finds which one.
    if ((word & kHighBits) != 0) break;
    p += 8;
  }
  while (p != end && Byte(*p) < 0x80) ++p;
  return p;
}

}  // namespace

void AppendCodePageAsUtf8(std::string& out, std::string_view bytes) {
  // Plain ASCII, most of every file, is the same byte in UTF-8: it goes in
  // by runs, found eight bytes at a time.
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p != end) {
    const char* const run = p;
    // The run is empty when p stands on a high byte; the inner loop then takes at least that byte,
    // so each round advances.
    p = AsciiRunEnd(p, end);
    out.append(run, static_cast<size_t>(p - run));
    for (; p != end && Byte(*p) >= 0x80; ++p) {
      const Utf8OfByte& utf8 = kUtf8OfByte[Byte(*p)];
      out.append(utf8.Bytes, utf8.Length);
    }
  }
}

void AppendCodePageAsUtf8ByteByByte(std::string& out, std::string_view bytes) {
  for (const char c : bytes) AppendUtf8(out, CodePointOfByte(c));
}

std::optional<std::string> Utf8ToCodePage(std::string_view utf8) {
  std::string out;
  // Enough room for the result, as each character takes at least one byte in UTF-8 and exactly one
  // here.
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const std::optional<char32_t> cp = DecodeUtf8(utf8, pos);
    if (!cp) return std::nullopt;
    const std::optional<char> b = ByteOfCodePoint(*cp);
    if (!b) return std::nullopt;
    out += *b;
  }
  return out;
}

CodePageConversion ConvertUtf8ToCodePage(std::string_view utf8) {
  CodePageConversion result;
  result.Text.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    // Decoding moves pos past the character, so its start is kept for BadOffset and for cutting
    // out Lacking.
    const size_t start = pos;
    const std::optional<char32_t> cp = DecodeUtf8(utf8, pos);
    if (!cp) {
      result.InvalidUtf8 = true;
      result.BadOffset = start;
      result.Text.clear();
      return result;
    }
    const std::optional<char> b = ByteOfCodePoint(*cp);
    if (!b) {
      result.Lacking = std::string(utf8.substr(start, pos - start));
      result.LackingCodePoint = *cp;
      result.BadOffset = start;
      result.Text.clear();
      return result;
    }
    result.Text += *b;
  }
  result.Ok = true;
  return result;
}

}  // namespace quorvin
