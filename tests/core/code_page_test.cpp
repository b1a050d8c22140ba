#include "core/code_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace quorvin {
namespace {

char B(int value) { return static_cast<char>(value); }

TEST(CodePageTest, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += B(b);
  const std::string utf8 = CodePageToUtf8(all);
  const std::optional<std::string> back = Utf8ToCodePage(utf8);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, all);
  for (int b = 0; b < 256; ++b) {
    const std::optional<char> byte = ByteOfCodePoint(CodePointOfByte(B(b)));
    ASSERT_TRUE(byte.has_value()) << b;
    EXPECT_EQ(static_cast<unsigned char>(*byte), b);
  }
}

TEST(CodePageTest, CodePointsOfBytes) {
  struct Case {
    int byte;
    char32_t codePoint;
  };
  const Case cases[] = {
      {0x41, U'A'},
      {0x09, U'\t'},
      {0x80, 0x20AC},
      {0x8A, 0x0160},
      {0x8C, 0x0152},
      {0x92, 0x2019},
      {0x96, 0x2013},
      {0x9F, 0x0178},
      {0xA0, 0x00A0},
      {0xE9, 0x00E9},
      {0xFF, 0x00FF},
      // the code page's holes keep their number
      {0x81, 0x0081},
      {0x8D, 0x008D},
      {0x8F, 0x008F},
      {0x90, 0x0090},
      {0x9D, 0x009D},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodePointOfByte(B(c.byte)), c.codePoint) << std::hex << c.byte;
  }
}

TEST(CodePageTest, Utf8OfHighBytes) {
  EXPECT_EQ(CodePageToUtf8("Caf\xE9"), "Caf\xC3\xA9");
  EXPECT_EQ(CodePageToUtf8("\x80"), "\xE2\x82\xAC");
  EXPECT_EQ(CodePageToUtf8("\x81"), "\xC2\x81");
  EXPECT_EQ(Utf8ToCodePage("\xC5\x92uvre"), std::optional<std::string>("\x8Cuvre"));
}

// Both fast forms (runs found eight bytes at a time, and the form that
// writes through a pointer) give what each byte's character gives, for
// every byte at every place of a word: texts mostly ASCII with high bytes
// here and there, and texts of any bytes, of every length up to a few words.
TEST(CodePageTest, FastUtf8FormsMatchTheByteByByteForm) {
  std::mt19937 random(20240601);
  std::vector<std::string> texts;
  std::string all;
  for (int b = 0; b < 256; ++b) all += B(b);
  texts.push_back(all);
  for (int b = 0; b < 256; ++b) {
    for (size_t at = 0; at < 17; ++at) {
      std::string text(17, 'a');
      text[at] = B(b);
      texts.push_back(text);
    }
  }
  for (int k = 0; k < 4000; ++k) {
    const size_t length = random() % 41;
    const bool mostlyAscii = k % 2 == 0;
    std::string text;
    for (size_t i = 0; i < length; ++i) {
      const bool high = mostlyAscii ? random() % 13 == 0 : true;
      text +=
          high ? B(static_cast<int>(random() % 256)) : B(static_cast<int>(0x20 + random() % 0x5F));
    }
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    std::string expected = "lead:";
    AppendCodePageAsUtf8ByteByByte(expected, text);

    std::string appended = "lead:";
    AppendCodePageAsUtf8(appended, text);
    ASSERT_EQ(appended, expected) << text.size();

    // The room written in is exactly the most the text may take; the bytes
    // past it stay as they were.
    const size_t room = MostUtf8Bytes(text.size());
    std::vector<char> buffer(5 + room + 8, '#');
    std::memcpy(buffer.data(), "lead:", 5);
    const char* const end = WriteCodePageAsUtf8(buffer.data() + 5, text);
    ASSERT_EQ(std::string(buffer.data(), static_cast<size_t>(end - buffer.data())), expected)
        << text.size();
    ASSERT_EQ(std::string(buffer.data() + 5 + room, 8), "########") << text.size();
  }
}

TEST(CodePageTest, CharactersWithoutAByteAreRefused) {
  // Code points 0x80-0x9F other than the five holes belong to the table's
  // characters, not to themselves.
  EXPECT_FALSE(ByteOfCodePoint(0x0080).has_value());
  EXPECT_FALSE(ByteOfCodePoint(0x009A).has_value());
  EXPECT_FALSE(ByteOfCodePoint(0x0100).has_value());   // A with macron
  EXPECT_FALSE(ByteOfCodePoint(0x1F600).has_value());  // emoji
  const char* refused[] = {
      "Ch\xC4\x81rn",                          // A with macron
      "\xE2\x82\xAC\xE2\x84\xA2\xE2\x98\x83",  // euro and trade mark fit, snowman does not
      "\xC3",                                  // cut short
      "\xC3\x28",                              // bad continuation
      "\xC0\xAE",                              // overlong
      "\xED\xA0\x80",                          // surrogate
      "\xFF",                                  // never a lead byte
  };
  for (const char* text : refused) {
    EXPECT_FALSE(Utf8ToCodePage(text).has_value()) << text;
  }
}

TEST(CodePageTest, CasePairs) {
  const std::pair<int, int> pairs[] = {
      {'A', 'a'},   {'Z', 'z'},   {0xC0, 0xE0}, {0xC9, 0xE9}, {0xD6, 0xF6}, {0xD8, 0xF8},
      {0xDE, 0xFE}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF},
  };
  for (const auto& [upper, lower] : pairs) {
    EXPECT_EQ(LowerCaseByte(B(upper)), B(lower)) << std::hex << upper;
    EXPECT_EQ(UpperCaseByte(B(lower)), B(upper)) << std::hex << lower;
  }
  // No case: multiplication and division signs, sharp s, micro, digits, signs.
  const int caseless[] = {0xD7, 0xF7, 0xDF, 0xB5, '1', '[', '@', '`', '{', 0x80, 0xAA};
  for (int b : caseless) {
    EXPECT_EQ(UpperCaseByte(B(b)), B(b)) << std::hex << b;
    EXPECT_EQ(LowerCaseByte(B(b)), B(b)) << std::hex << b;
  }
  EXPECT_EQ(UpperCase("st. \xE9tienne-\xFF"), "ST. \xC9TIENNE-\x9F");
  EXPECT_EQ(LowerCase("\x8A\xC5KE [ST]"), "\x9A\xE5ke [st]");
}

}  // namespace
}  // namespace quorvin
