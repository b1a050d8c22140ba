// The edit box's key filter and paste filter, as plain functions.

#include "ui/main_window/key_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/code_page.h"

namespace quorvin {
namespace {

// Box texts are written in UTF-8 here and turned into code-page bytes.
std::string Bytes(const std::string& utf8) { return Utf8ToCodePage(utf8).value(); }

// One typed key judged against a box text. Acceptance and beeps are separate columns because a
// refusal can beep more than once: "!" typed at 3 in "!Smith" breaks two rules, not first and not
// the only one, and expects 2.
struct KeyCase {
  const char* name;
  std::string text;  // UTF-8
  // Counted in code-page bytes, since the text is converted before the filter sees it; it may lie
  // past the end.
  int32_t caret;
  char32_t key;
  bool accepted;
  int beeps;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. Without it a failing row would be printed as a dump of raw bytes instead of its name.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class FilterEditKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(FilterEditKeyTest, VerdictAndBeeps) {
  const KeyCase& c = GetParam();
  // Only the text is converted. The key goes in as a Unicode code point, so the filter itself has
  // to refuse one the code page has no byte for, such as U+0100.
  const KeyVerdict v = FilterEditKey(Bytes(c.text), c.caret, c.key);
  EXPECT_EQ(v.Accepted, c.accepted);
  EXPECT_EQ(v.Beeps, c.beeps);
}

// Carets stand between bytes, so the "?" rows turn on one step: in "Smith%Vol" the last "%" is
// byte 5, caret 5 is still before it and refused, caret 6 is just after it and accepted. In
// "%Smith%Vol" the last "%" is byte 6, so caret 5 fails although a "%" comes earlier.
const KeyCase kKeyCases[] = {
    {"LetterAtStart", "", 0, U'a', true, 0},
    {"LetterInside", "Smith", 2, U'x', true, 0},
    {"SpaceAtStartOfEmpty", "", 0, U' ', false, 1},
    {"SpaceAtStartOfText", "Smith", 0, U' ', false, 1},
    {"SpaceAfterLeadingShriek", "!", 1, U' ', false, 1},
    {"SpaceAfterLeadingPercent", "%", 1, U' ', false, 1},
    {"SpaceAfterTrailingPercent", "Smith%", 6, U' ', false, 1},
    {"SpaceInsideName", "Smith", 3, U' ', true, 0},
    {"SpaceAtEnd", "Smith", 5, U' ', true, 0},
    {"ShriekFirstInEmpty", "", 0, U'!', true, 0},
    {"ShriekFirstBeforeName", "Smith", 0, U'!', true, 0},
    {"ShriekNotFirst", "Smith", 2, U'!', false, 1},
    {"SecondShriekAtStart", "!Smith", 0, U'!', false, 1},
    {"SecondShriekAtStartOfOtherShriek", "Sm!th", 0, U'!', false, 1},
    {"SecondShriekNotFirstBeepsTwice", "!Smith", 3, U'!', false, 2},
    {"PercentAfterSpace", "Smith ", 6, U'%', false, 1},
    {"PercentBeforeShriek", "!Smith", 0, U'%', false, 1},
    {"PercentAfterShriek", "!Smith", 1, U'%', true, 0},
    {"PercentAtStart", "Smith", 0, U'%', true, 0},
    {"PercentAfterName", "Smith", 5, U'%', true, 0},
    {"QuestionWithoutMarkedPart", "Smith", 5, U'?', false, 1},
    {"QuestionWithOnlyLeadingMarker", "%Smith", 6, U'?', false, 1},
    {"QuestionInEmpty", "", 0, U'?', false, 1},
    {"QuestionAfterLastPercent", "Smith%Vol", 9, U'?', true, 0},
    {"QuestionRightAfterLastPercent", "Smith%Vol", 6, U'?', true, 0},
    {"QuestionBeforeLastPercent", "Smith%Vol", 5, U'?', false, 1},
    {"QuestionInName", "Smith%Vol", 2, U'?', false, 1},
    {"QuestionBeforeSecondPercent", "%Smith%Vol", 5, U'?', false, 1},
    {"QuestionAfterSecondPercent", "%Smith%Vol", 8, U'?', true, 0},
    {"BarInEmpty", "", 0, U'|', false, 1},
    {"BarInside", "Smith", 3, U'|', false, 1},
    {"BarAfterPercent", "Smith%", 6, U'|', false, 1},
    {"BraceAboveBarPasses", "", 0, U'}', true, 0},
    {"TildePasses", "Smith", 0, U'~', true, 0},
    {"LatinLetter", "Zo", 2, U'\u00EB', true, 0},
    {"EuroSignHasAByte", "", 0, U'\u20AC', true, 0},
    {"LetterWithoutByte", "Smith", 5, U'\u0100', false, 1},
    {"EmojiWithoutByte", "", 0, U'\U0001F600', false, 1},
    {"ZeroWidthSpaceWithoutByte", "Smith", 2, U'\u200B', false, 1},
    {"BackspacePasses", "Smith", 5, U'\b', true, 0},
    {"EnterPasses", "Smith", 5, U'\r', true, 0},
    {"EscapePasses", "", 0, U'\x1b', true, 0},
    {"CaretPastEndIsTreatedAsEnd", "Smith", 99, U'!', false, 1},
};

// The row's name becomes the end of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, FilterEditKeyTest, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One paste over a selection, with the whole state expected afterwards.
struct PasteCase {
  const char* name;
  std::string text;  // UTF-8
  int32_t selStart;
  // May run past the end of the text: 99 from position 3 of "Smith" covers just the last two
  // bytes.
  int32_t selLength;
  std::u32string pasted;
  std::string result;  // UTF-8
  // Just past the inserted bytes, so "ith" pasted at 2 gives 5; when nothing is accepted it is
  // selStart.
  int32_t caret;
  int beeps;
  // False when every pasted character is refused; the selected text then stays instead of being
  // deleted.
  bool changed;
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

class FilterPastedTextTest : public testing::TestWithParam<PasteCase> {};

TEST_P(FilterPastedTextTest, TextCaretAndBeeps) {
  const PasteCase& c = GetParam();
  const PasteResult r = FilterPastedText(Bytes(c.text), c.selStart, c.selLength, c.pasted);
  EXPECT_EQ(r.Text, Bytes(c.result));
  // The accepted characters replace the selection as one piece.
  if (r.Changed) {
    // Rebuilds the result from Inserted alone, to check that it agrees with Text. The start is
    // clamped because std::string::replace throws past the end, while it shortens an overlong
    // length itself: "Smith" from 3 for 99 with "x" gives "Smix".
    std::string expected = Bytes(c.text);
    const auto start = std::min<size_t>(static_cast<size_t>(c.selStart), expected.size());
    expected.replace(start, static_cast<size_t>(c.selLength), r.Inserted);
    EXPECT_EQ(expected, r.Text);
  } else {
    EXPECT_TRUE(r.Inserted.empty());
  }
  EXPECT_EQ(r.Caret, c.caret);
  EXPECT_EQ(r.Beeps, c.beeps);
  EXPECT_EQ(r.Changed, c.changed);
}

// Beeps add up over the refused characters, so a pasted line end costs two, one for CR and one for
// LF. Control characters are refused here though the key filter accepts Enter as a key. Accepted
// characters count for those after them: in "%Vol?" the "?" passes only because the pasted "%" is
// already in place.
const PasteCase kPasteCases[] = {
    {"PlainName", "", 0, 0, U"Smithton", "Smithton", 8, 0, true},
    {"BarDropped", "", 0, 0, U"Smith|ton", "Smithton", 8, 1, true},
    {"TabDropped", "", 0, 0, U"Smith\tton", "Smithton", 8, 1, true},
    {"LoneTabRefused", "", 0, 0, U"\t", "", 0, 1, false},
    {"LineEndsDropped", "", 0, 0, U"A\r\nB", "AB", 2, 2, true},
    {"DeleteAndC1ControlsDropped", "", 0, 0, U"A\u007F\u0081B", "AB", 2, 2, true},
    {"LeadingSpaceDropped", "", 0, 0, U" Smith", "Smith", 5, 1, true},
    {"LaterShriekDropped", "", 0, 0, U"Sm!th", "Smth", 4, 1, true},
    {"SecondShriekBeepsTwice", "", 0, 0, U"!Sm!th", "!Smth", 5, 2, true},
    {"CharacterWithoutByteDropped", "", 0, 0, U"Ab\u0100c", "Abc", 3, 1, true},
    {"LatinLettersKept", "", 0, 0, U"Zo\u00EB", "Zo\u00EB", 3, 0, true},
    {"IntoTheMiddle", "Smton", 2, 0, U"ith", "Smithton", 5, 0, true},
    {"ReplacesSelection", "Smithton", 5, 3, U"field", "Smithfield", 10, 0, true},
    {"AllRefusedKeepsSelection", "Smith", 0, 5, U"|\t", "Smith", 0, 2, false},
    // The first character is judged against the text as it stands, selection
    // included, exactly as a typed key would be.
    {"ShriekOverSelectedShriek", "!Smith", 0, 1, U"!Jones", "JonesSmith", 5, 1, true},
    {"QuestionAfterPastedPercent", "Smith", 5, 0, U"%Vol?", "Smith%Vol?", 10, 0, true},
    {"SelectionClampedToText", "Smith", 3, 99, U"x", "Smix", 4, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Pastes, FilterPastedTextTest, testing::ValuesIn(kPasteCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvin
