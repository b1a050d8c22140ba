// The key filter at every boundary of the caret and the text: the caret at 0,
// 1, the middle and the end; a marker at the first, second and last position;
// a text of one byte; codes 124 and 125.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/main_window/key_filter.h"

namespace quorvin {
namespace {

struct KeyCase {
  std::string Text;
  int32_t Caret;
  char32_t Key;
  int Beeps;  // 0: accepted
};

TEST(KeyFilterBoundaries, EachRuleOnEachSideOfTheCaret) {
  const std::vector<KeyCase> cases = {
      // A space: never at 0, never right after a marker.
      {"", 0, U' ', 1},
      {"a", 0, U' ', 1},
      {"a", 1, U' ', 0},
      {"!", 1, U' ', 1},
      {"%", 1, U' ', 1},
      {"!a", 1, U' ', 1},
      {"!a", 2, U' ', 0},
      {"ab%", 3, U' ', 1},
      {"ab%", 2, U' ', 0},
      {"a%bc", 2, U' ', 1},
      // "!": only first, and only one.
      {"", 0, U'!', 0},
      {"a", 0, U'!', 0},
      {"a", 1, U'!', 1},
      {"ab", 1, U'!', 1},
      {"!", 0, U'!', 1},
      {"!", 1, U'!', 2},
      {"a!b", 0, U'!', 1},
      {"ab!", 3, U'!', 2},
      // "%": not after a space, not before a "!".
      {"", 0, U'%', 0},
      {"!a", 0, U'%', 1},
      {"!a", 1, U'%', 0},
      {"a", 1, U'%', 0},
      {"a b", 2, U'%', 1},
      {"a b", 1, U'%', 0},
      {"a b", 3, U'%', 0},
      {"ab!", 2, U'%', 1},
      // "?": only in a text with a marked part, at or after its last "%".
      {"", 0, U'?', 1},
      {"a", 1, U'?', 1},
      {"a%b", 0, U'?', 1},
      {"a%b", 1, U'?', 1},
      {"a%b", 2, U'?', 0},
      {"a%b", 3, U'?', 0},
      {"%a%b", 2, U'?', 1},
      {"%a%b", 3, U'?', 0},
      {"a!", 2, U'?', 0},
      {"!a", 2, U'?', 1},
      // "|" always; the codes above it pass, as do editing keys.
      {"", 0, U'|', 1},
      {"ab", 1, U'|', 1},
      {"ab", 2, U'|', 1},
      {"", 0, U'}', 0},
      {"", 0, U'~', 0},
      {"", 0, U'\t', 0},
      {"a", 1, U'\u00e9', 0},
      // A character the code page cannot hold.
      {"a", 1, U'\u0101', 1},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE("\"" + c.Text + "\" caret " + std::to_string(c.Caret) + " key " +
                 std::to_string(static_cast<uint32_t>(c.Key)));
    const KeyVerdict verdict = FilterEditKey(c.Text, c.Caret, c.Key);
    EXPECT_EQ(verdict.Accepted, c.Beeps == 0);
    EXPECT_EQ(verdict.Beeps, c.Beeps);
  }
}

TEST(KeyFilterBoundaries, APasteAtTheFirstAndLastPositionFiltersAsTyping) {
  struct Case {
    std::string Text;
    int32_t SelStart;
    int32_t SelLength;
    std::u32string Pasted;
    std::string After;
    int Beeps;
  };
  const std::vector<Case> cases = {
      {"", 0, 0, U"!", "!", 0},     {"ab", 0, 0, U" x", "xab", 1}, {"ab", 2, 0, U" x", "ab x", 0},
      {"ab", 2, 0, U"!", "ab", 1},  {"ab", 0, 2, U"!c", "!c", 0},  {"a", 0, 1, U"|", "a", 1},
      {"a", 1, 0, U"\r\n", "a", 2}, {"ab", 1, 5, U"%", "a%", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.Text + "\" at " + std::to_string(c.SelStart));
    const PasteResult result = FilterPastedText(c.Text, c.SelStart, c.SelLength, c.Pasted);
    EXPECT_EQ(result.Text, c.After);
    EXPECT_EQ(result.Beeps, c.Beeps);
  }
}

}  // namespace
}  // namespace quorvin
