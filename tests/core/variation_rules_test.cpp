#include "core/variation_rules.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/district_records.h"

namespace quorvin {
namespace {

struct ValidationCase {
  const char* name;
  std::string text;
  NullWording wording;
  bool valid;
  bool nullFlag;
  std::string errorText;
  bool warningFlag;
  std::string warningText;
};

void PrintTo(const ValidationCase& c, std::ostream* os) { *os << c.name; }

class ValidateVariationTest : public testing::TestWithParam<ValidationCase> {};

TEST_P(ValidateVariationTest, GradeAndReason) {
  const ValidationCase& c = GetParam();
  const ValidationResult r = ValidateVariation(c.text, c.wording);
  EXPECT_EQ(r.Valid, c.valid);
  EXPECT_EQ(r.NullFlag, c.nullFlag);
  EXPECT_EQ(r.ErrorText, c.errorText);
  EXPECT_EQ(r.WarningFlag, c.warningFlag);
  EXPECT_EQ(r.WarningText, c.warningText);
}

constexpr NullWording kRead = NullWording::FlagForRepair;
constexpr NullWording kEdit = NullWording::NullDistrict;

const ValidationCase kValidationCases[] = {
    // plain and marked names
    {"Plain", "Newcastle", kEdit, true, false, "", false, ""},
    {"SpellingMarker", "!Nwecastle", kEdit, true, false, "", false, ""},
    {"DateMarker", "%Newcastle", kEdit, true, false, "", false, ""},
    {"BothMarkers", "!%Newcastle", kEdit, true, false, "", false, ""},
    {"Dependency", "Newcastle%1850 on", kEdit, true, false, "", false, ""},
    {"TwoPercentsValid", "%Ab%c", kEdit, true, false, "", false, ""},
    {"TwoPercentsAfterBang", "!%A%bc", kEdit, true, false, "", false, ""},
    {"ThreePercents", "%Abc%d%e", kEdit, true, false, "", false, ""},
    // the bar beats everything
    {"Bar", "Ab|c", kEdit, false, false, "Invalid Char - |", false, ""},
    {"BarBeforeSpaces", " Ab|c ", kEdit, false, false, "Invalid Char - |", false, ""},
    {"BarBeforeNull", "|%", kRead, false, false, "Invalid Char - |", false, ""},
    {"BarBeforeDependency", "Ab%c%d|", kEdit, false, false, "Invalid Char - |", false, ""},
    // dependency form
    {"DependencyNoLeadingPercent", "Abc%d%e", kEdit, false, false, "Invalid VNF dependency format",
     false, ""},
    {"DependencySecondAt2", "%%abc", kEdit, false, false, "Invalid VNF dependency format", false,
     ""},
    {"DependencySecondAt3", "%A%bc", kEdit, false, false, "Invalid VNF dependency format", false,
     ""},
    {"DependencySecondAt3AfterBang", "!%%bc", kEdit, false, false, "Invalid VNF dependency format",
     false, ""},
    {"DependencyEndsWithPercent", "%Ab%", kEdit, false, false, "Invalid VNF dependency format",
     false, ""},
    {"DependencyBeforeLeadingSpace", " %Ab%", kEdit, false, false, "Invalid VNF dependency format",
     false, ""},
    {"DependencyReturnsBeforeWarnings", "Ab*%c%\xE9", kEdit, false, false,
     "Invalid VNF dependency format", false, ""},
    // no name part: flagged while reading, invalid otherwise
    {"PercentReading", "%", kRead, false, true, "", false, ""},
    {"PercentEditing", "%", kEdit, false, false, "Null District", false, ""},
    {"BangPercentReading", "!%", kRead, false, true, "", false, ""},
    {"BangPercentEditing", "!%", kEdit, false, false, "Null District", false, ""},
    {"BangReading", "!", kRead, false, true, "", false, ""},
    {"BangEditing", "!", kEdit, false, false, "Null District", false, ""},
    {"NameThenPercentReading", "Abc%", kRead, false, true, "", false, ""},
    {"NameThenPercentEditing", "Abc%", kEdit, false, false, "Null District", false, ""},
    {"NameThenBangReading", "Abc!", kRead, false, true, "", false, ""},
    {"NameThenBangEditing", "Abc!", kEdit, false, false, "Null District", false, ""},
    {"SpacesThenPercentReading", "  %", kRead, false, true, "", false, ""},
    {"SpacesThenPercentEditing", "  %", kEdit, false, false, "Null District", false, ""},
    {"SpacesThenPercentText", "  %Abc", kEdit, false, false, "Leading space", false, ""},
    {"BangAndSpacesBeforePercent", "!  %Abc", kEdit, false, false, "Space before %", false, ""},
    {"SpacedNameThenPercent", "  Abc% ", kEdit, false, false, "Null District", false, ""},
    {"DatedNameThenBang", "%Abc!", kEdit, false, false, "Null District", false, ""},
    {"NullSkipsWarnings", "\xE9*%", kEdit, false, false, "Null District", false, ""},
    // the "!" rules
    {"MultipleBangs", "!Ab!c", kEdit, false, false, "Multiple !'s", false, ""},
    {"MultipleBangsLastAtEnd", "Ab!c!", kEdit, false, false, "Multiple !'s", false, ""},
    {"MultipleBangsThenTrailing", "!!Abc ", kEdit, false, false, "Trailing space", false, ""},
    {"MultipleBangsKeepsWarnings", "!!Ab\xE9", kEdit, false, false, "Multiple !'s", true,
     "Unusual char at position 5 (Char=233)"},
    {"SpaceAfterBang", "! Abc", kEdit, false, false, "Space after !", false, ""},
    {"SpaceAfterInnerBang", "Ab! c", kEdit, false, false, "Space after !", false, ""},
    // the spacing rules, the later one winning
    {"SpaceAfterPercent", "% Abc", kEdit, false, false, "Space after %", false, ""},
    {"SpaceBeforePercent", "Abc %1850", kEdit, false, false, "Space before %", false, ""},
    {"SpacesAroundPercent", "Abc % 1850", kEdit, false, false, "Space before %", false, ""},
    {"SpaceAfterBangThenSpaceAfterPercent", "! Abc% d", kEdit, false, false, "Space after %", false,
     ""},
    {"LeadingSpace", " Abc", kEdit, false, false, "Leading space", false, ""},
    {"TrailingSpace", "Abc ", kEdit, false, false, "Trailing space", false, ""},
    {"LeadingAndTrailingSpace", " Abc ", kEdit, false, false, "Trailing space", false, ""},
    {"OnlySpaces", "   ", kEdit, false, false, "Trailing space", false, ""},
    // question mark, tested only when nothing earlier failed
    {"QuestionMarkInName", "Ab?c", kEdit, false, false, "Question Mark", false, ""},
    {"QuestionMarkAlone", "?", kEdit, true, false, "", false, ""},
    {"QuestionMarkAloneMarked", "!?", kEdit, true, false, "", false, ""},
    {"QuestionMarkInDependency", "Abc%wh?", kEdit, true, false, "", false, ""},
    {"QuestionMarkAfterEarlierFailure", "Ab?c ", kEdit, false, false, "Trailing space", false, ""},
    {"QuestionMarkAfterMultipleBangs", "!Ab?!c", kEdit, false, false, "Multiple !'s", false, ""},
    // wildcards
    {"WildcardWithoutBang", "Ab*c", kEdit, true, false, "", true, "Should have !"},
    {"WildcardDated", "%Ab_c", kEdit, true, false, "", true, "Should have !"},
    {"BracketWildcard", "Ab[cd]", kEdit, true, false, "", true, "Should have !"},
    {"CurlyWildcard", "Ab}c", kEdit, true, false, "", true, "Should have !"},
    {"WildcardWithBang", "!Ab*c", kEdit, true, false, "", false, ""},
    {"WildcardWithBangPercent", "%!Ab{c", kEdit, true, false, "", false, ""},
    {"WildcardInDependencyOnly", "Abc%d*e", kEdit, true, false, "", false, ""},
    {"WildcardWithInvalid", "Ab*c ", kEdit, false, false, "Trailing space", true, "Should have !"},
    // characters
    {"Tab", "Ab\tc", kEdit, false, false, "Invalid char at position 3 (Char=9)", false, ""},
    {"ControlOverwritesEarlier", "Ab?\x01", kEdit, false, false,
     "Invalid char at position 4 (Char=1)", false, ""},
    {"ControlAfterTrailing", "Ab\x1F ", kEdit, false, false, "Invalid char at position 3 (Char=31)",
     false, ""},
    {"Accented", "Caf\xE9", kEdit, true, false, "", true, "Unusual char at position 4 (Char=233)"},
    {"Delete127", "Ab\x7F", kEdit, true, false, "", true, "Unusual char at position 3 (Char=127)"},
    {"Tilde126", "Ab~", kEdit, true, false, "", false, ""},
    {"LastUnusualReported", "\xC9glise \xFF", kEdit, true, false, "", true,
     "Unusual char at position 8 (Char=255)"},
    {"UnusualOverwritesWildcard", "Ab*\x80", kEdit, true, false, "", true,
     "Unusual char at position 4 (Char=128)"},
    {"ControlStopsScan", "\xE9\t\xE8", kEdit, false, false, "Invalid char at position 2 (Char=9)",
     true, "Unusual char at position 1 (Char=233)"},
    {"ControlWithWarning", "Ab*\t", kEdit, false, false, "Invalid char at position 4 (Char=9)",
     true, "Should have !"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ValidateVariationTest, testing::ValuesIn(kValidationCases),
                         [](const testing::TestParamInfo<ValidationCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(CoreFormTest, SplitsMarkersFromName) {
  struct Case {
    std::string text, core, prefix, suffix;
  };
  const Case cases[] = {
      {"", "", "", ""},
      {"   ", "", "", ""},
      {"Newcastle", "Newcastle", "", ""},
      {"  Newcastle  ", "Newcastle", "", ""},
      {"!Nwecastle", "Nwecastle", "!", ""},
      {"!% Newcastle", "Newcastle", "!%", ""},
      {"%!%Newcastle", "Newcastle", "%!%", ""},
      {"Newcastle%1850", "Newcastle", "", "%1850"},
      {"Newcastle %1850", "Newcastle ", "", "%1850"},
      {" %Ab%dep ", "Ab", "%", "%dep"},
      {"Ab!c%d", "Ab", "", "!c%d"},
      {"%!", "", "%!", ""},
      // a marker left at the front after the spaces is part of the name
      {"! !Abc", "!Abc", "!", ""},
      {"Ab\t", "Ab\t", "", ""},
  };
  for (const Case& c : cases) {
    const CoreFormResult r = CoreForm(c.text);
    EXPECT_EQ(r.Core, c.core) << '"' << c.text << '"';
    EXPECT_EQ(r.CorePrefix, c.prefix) << '"' << c.text << '"';
    EXPECT_EQ(r.CoreSuffix, c.suffix) << '"' << c.text << '"';
  }
}

TEST(CheckQuestionMarkTest, OnlyALongerNameFails) {
  struct Case {
    std::string text;
    bool passed;
  };
  const Case cases[] = {
      {"?", true},     {"!?", true},   {"? ", true},  {"?%1850", true},
      {"Ab%c?", true}, {"Ab?", false}, {"??", false}, {" ?a", false},
      {"%?b", false},  {"? %x", true}, {"Abc", true},
  };
  for (const Case& c : cases) {
    const QuestionMarkResult r = CheckQuestionMark(c.text);
    EXPECT_EQ(r.Passed, c.passed) << '"' << c.text << '"';
    EXPECT_EQ(r.ErrorText, c.passed ? "" : "Question Mark") << '"' << c.text << '"';
  }
}

// ValidateVariation passes most texts in one pass over their bytes; that pass
// must grade and word every text exactly as the rules asked one by one do.
void ExpectSameAsRules(const std::string& text) {
  // A text the one pass lets through is its own core, as the reader and
  // the scans then take it.
  if (HoldsNoRuleByte(text)) {
    const CoreFormResult form = CoreForm(text);
    ASSERT_EQ(form.Core, text) << testing::PrintToString(text);
    ASSERT_EQ(form.CorePrefix, "") << testing::PrintToString(text);
    ASSERT_EQ(form.CoreSuffix, "") << testing::PrintToString(text);
  }
  for (const NullWording wording : {NullWording::FlagForRepair, NullWording::NullDistrict}) {
    const ValidationResult fast = ValidateVariation(text, wording);
    const ValidationResult plain = ValidateVariationByRules(text, wording);
    const auto shown = testing::PrintToString(text);
    ASSERT_EQ(fast.Valid, plain.Valid) << shown;
    ASSERT_EQ(fast.NullFlag, plain.NullFlag) << shown;
    ASSERT_EQ(fast.ErrorText, plain.ErrorText) << shown;
    ASSERT_EQ(fast.WarningFlag, plain.WarningFlag) << shown;
    ASSERT_EQ(fast.WarningText, plain.WarningText) << shown;
  }
}

TEST(ValidateVariationFastPathTest, EveryByteAloneAndBesideALetter) {
  // Each byte value alone, before, after and between letters: a byte the
  // one pass lets through wrongly fails here whatever rule it touches.
  for (int c = 0; c < 256; ++c) {
    const std::string b(1, static_cast<char>(c));
    for (const std::string& text : {b, "Ab" + b, b + "Ab", "A" + b + "b", b + b, "A " + b}) {
      ExpectSameAsRules(text);
    }
  }
}

TEST(ValidateVariationFastPathTest, RandomTextsOfTheRulesBytes) {
  // Texts drawn from the bytes the rules look at (markers, spaces, "?", the
  // wildcards, controls and bytes past 126) among plain letters.
  const std::string alphabet = std::string("aAbZ ?!%|_*[]{}~\t\x1f\x7f\x80\xff-.") + '\0';
  std::mt19937 random(20240601);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const auto length = static_cast<size_t>(random() % 9);
    for (size_t k = 0; k < length; ++k) {
      // Mostly letters, so that a rule's byte often stands alone in a name.
      const bool letter = random() % 3 != 0;
      text += letter ? "abcXY"[random() % 5] : alphabet[random() % alphabet.size()];
    }
    ExpectSameAsRules(text);
  }
  // And the one-pass texts themselves: plain names with no rule's byte.
  for (const char* text : {"Newcastle", "Ab-c.d", "St. Helens", "O'Neill (North)", "", "A"}) {
    ExpectSameAsRules(text);
  }
}

// FactsOfVariation answers most texts in one pass, and texts whose only
// rule bytes are markers from where the markers stand; it must find exactly
// what the rules asked one by one find, the core the same part of the text.
void ExpectSameFactsAsRulesIn(std::string_view text, const std::string& shownText) {
  static const std::vector<std::string> noWords = {""};
  static const std::vector<std::string> smallWords = {"", "on", "upon", "le", "s"};
  for (const std::vector<std::string>* words : {&noWords, &smallWords}) {
    const VariationFacts fast = FactsOfVariation(text, *words);
    const VariationFacts plain = FactsOfVariationByRules(text, *words);
    const auto shown = shownText + " with " + std::to_string(words->size() - 1);
    ASSERT_EQ(fast.Valid, plain.Valid) << shown;
    ASSERT_EQ(fast.Null, plain.Null) << shown;
    ASSERT_EQ(fast.Warning, plain.Warning) << shown;
    ASSERT_EQ(fast.FailsQuestionMark, plain.FailsQuestionMark) << shown;
    ASSERT_EQ(fast.UnusualCapitals, plain.UnusualCapitals) << shown;
    ASSERT_EQ(fast.Core.data(), plain.Core.data()) << shown;
    ASSERT_EQ(fast.Core.size(), plain.Core.size()) << shown;
  }
}
void ExpectSameFactsAsRules(const std::string& text) {
  const std::string shown = testing::PrintToString(text);
  ExpectSameFactsAsRulesIn(text, shown);
  // And as a part of a longer text, as a piece of a line is: bytes after
  // its end that every rule would find (a "|", a marker, a small letter
  // after a space, a control and an unusual byte) must not be read.
  const std::string line = text + "| a!%\t\x80";
  ExpectSameFactsAsRulesIn(std::string_view(line).substr(0, text.size()), shown + " in a line");
}

TEST(FactsOfVariationTest, EveryByteAmongMarkersAndWords) {
  // Each byte value alone, in a word, beside each marker and at both ends:
  // a byte the passes take for another fails here whatever rule it touches.
  for (int c = 0; c < 256; ++c) {
    const std::string b(1, static_cast<char>(c));
    for (const std::string& text :
         {b, "Ab" + b, b + "Ab", "A" + b + "b", b + b, "A " + b, "!" + b + "Ab", "%Ab" + b,
          "Ab%" + b + "c", "!%A" + b + "%Cd", b + "!Ab", "Ab " + b + "on"}) {
      ExpectSameFactsAsRules(text);
    }
  }
}

TEST(FactsOfVariationTest, RandomTextsOfMarkersSpacesAndWords) {
  // Mostly markers, spaces and letters of both cases, so that the marker
  // rules meet every arrangement; now and then any other byte a rule or
  // the capitals look at.
  const std::string common = "!%!% aAbBnNoO-";
  const std::string rare = std::string("?|_*[]{}\t\x1f\x7f\x80\xe9\xc9\xff.,(/'") + '\0';
  const char* const words[] = {"Upon", "upon", "on", "ON", "Le", "le", "s", "St", "Ab"};
  std::mt19937 random(1852);
  for (int round = 0; round < 100000; ++round) {
    std::string text;
    const auto length = static_cast<size_t>(random() % 10);
    for (size_t k = 0; k < length; ++k) {
      const uint32_t pick = random() % 16;
      if (pick < 2) {
        text += words[random() % std::size(words)];
      } else if (pick < 15) {
        text += common[random() % common.size()];
      } else {
        text += rare[random() % rare.size()];
      }
    }
    ExpectSameFactsAsRules(text);
  }
}

TEST(FactsOfVariationTest, TheShapesOfMarkedNames) {
  for (const char* text :
       {"Newcastle", "Stoke upon Trent", "STOKE", "!Ab", "%Ab", "Ab%Yorks", "%Ab%Yorks",
        "!%Ab%Yorks", "!Ab!", "Ab!", "!", "%", "!%", "%%", "%%%", "!%%", "!%A%", "%A%",
        "%A%B", "!%A%B", "A%B%C", "Ab%", "A! b", "A !b", "A% b", "A %b", "! Ab", "% Ab", "!!Ab",
        "%!Ab", "Ab %", "Ab% ", "!Stoke upon Trent", "Stoke%on Trent", "%stoke", "!aB"}) {
    ExpectSameFactsAsRules(text);
  }
}


// Appends length random bytes to text: mostly letters in title case, one in
// otherOneIn from others, a separator starting a new word.
void AppendRandomTitleCaseName(std::mt19937& random, size_t length, unsigned otherOneIn,
                               const std::string& others, std::string& text) {
  bool wordStart = true;
  for (size_t k = 0; k < length; ++k) {
    char c = 0;
    if (random() % otherOneIn == 0) {
      c = others[random() % others.size()];
    } else {
      c = static_cast<char>((wordStart ? 'A' : 'a') + random() % 26);
    }
    wordStart = c == ' ' || c == '.' || c == ',' || c == '-' || c == '/';
    text += c;
  }
}

TEST(FactsOfVariationTest, ShortNamesAfterOneMarker) {
  // A name of up to sixteen bytes with one marker before it is answered
  // from one block: the marker's neighbour, a second marker, a name of the
  // marker alone and every length must be graded as the rules grade them.
  for (const char* text :
       {"!", "%", "!A", "%A", "!a", "%a", "! A", "% A", "!-A", "%.Ab", "!,", "!Ab-Cd", "%Ab Cd",
        "!Ab cd", "%aB", "!!Ab", "!%Ab", "%!Ab", "%%Ab", "!Ab!", "%Ab%", "!Ab%Cd", "A!b", "Ab!",
        "!Abcdefghijklmno", "%Abcdefghijklmn", "!Abcdefghijklmnop", "! Abcdefghijklmn"}) {
    ExpectSameFactsAsRules(text);
  }
  // Random names of letters, separators and spaces, mostly in title case,
  // after a marker or two.
  const char* const fronts[] = {"!", "%", "!", "%", "", "!!", "!%", "%%", "! ", "% "};
  const std::string others = "aBz .,-/";
  std::mt19937 random(1837);
  for (int round = 0; round < 40000; ++round) {
    std::string text = fronts[random() % std::size(fronts)];
    AppendRandomTitleCaseName(random, static_cast<size_t>(random() % 17), 8, others, text);
    ExpectSameFactsAsRules(text);
  }
}

TEST(FactsOfVariationTest, NamesOfTwoBlocksInTitleCase) {
  // A name of 17 to 32 bytes in title case, with one marker before it or
  // none, is answered from two blocks, the second read from its end: a
  // byte on either side of the blocks' edges, a marker or a refused
  // capital past the first block must be graded as the rules grade them.
  for (const char* text :
       {"Abcdefghijklmnopq", "!Abcdefghijklmnop", "%Abcdefghijklmnop", "! Abcdefghijklmnop",
        "!Abcdefghijklmnopqrstuvwxyz Abcd", "Abcdefghijklmnopqrstuvwxyz Abcde",
        "Abcdefghijklmnopqrstuvwxyz Abcdef", "Abcdefghijklmnopqrstuvwxyz abcde",
        "Abcdefghijklmnopqrstuvwxyz AbcdE", "Abcdefghijklmnop%", "Abcdefghijklmnop!",
        "Abcdefghijklmnop-", "Abcdefghijklmnop-q", "!Abcdefghijklmno!", "%Abcdefghijklmno%q"}) {
    ExpectSameFactsAsRules(text);
  }
  // Each byte value at each place of such names, at the lengths around
  // the blocks' edges, with a marker before them or none.
  const std::string name = "Stoke Upon Trent-Le-Willow On Sea";
  for (const char* front : {"", "!", "%"}) {
    for (const size_t length : {15, 16, 17, 18, 30, 31, 32, 33}) {
      const std::string base = (front + name).substr(0, length);
      for (size_t place = 0; place < length; ++place) {
        for (int c = 0; c < 256; ++c) {
          std::string text = base;
          text[place] = static_cast<char>(c);
          ExpectSameFactsAsRules(text);
        }
      }
    }
  }
  // Random names of letters, separators and spaces, mostly in title case,
  // after a marker or two, up to a byte past two blocks.
  const char* const fronts[] = {"!", "%", "", "", "!!", "!%", "! ", "% "};
  const std::string others = "aBz .,-/";
  std::mt19937 random(1870);
  for (int round = 0; round < 40000; ++round) {
    std::string text = fronts[random() % std::size(fronts)];
    AppendRandomTitleCaseName(random, static_cast<size_t>(14 + random() % 20), 10, others, text);
    ExpectSameFactsAsRules(text);
  }
}

TEST(FactsOfVariationTest, EveryByteAtEveryPlaceOfLongerNames) {
  // Names up to three blocks of sixteen bytes long, each byte value put at
  // each place of them: a byte at a block's edge, or in the short end read
  // as overlapping words, must be seen once and as itself.
  const std::string name = "Stoke upon Trent-le-Willow On Sea,St. Ab(Cd)/Ef'Gh Ij";
  for (size_t length = 1; length <= 50; ++length) {
    if (length > 18 && (length < 30 || length > 34) && length < 46) continue;
    for (size_t place = 0; place < length; ++place) {
      for (int c = 0; c < 256; ++c) {
        std::string text = name.substr(0, length);
        text[place] = static_cast<char>(c);
        ExpectSameFactsAsRules(text);
        ExpectSameAsRules(text);
      }
    }
  }
}

TEST(FactsOfVariationTest, RandomLongNamesOfWordsMarkersAndRuleBytes) {
  // Names of several words of both cases, listed words at every place, and
  // now and then markers, a date, a rule's byte, a code-page letter or
  // spaces at the ends: long enough to span blocks of sixteen bytes.
  const char* const words[] = {"Stoke", "upon", "UPON", "Upon", "on", "On", "oN", "le",
                               "LE",    "s",    "S",    "Trent", "St", "ab", "AB", "McLeod",
                               "[St]",  "[st]", "D",    "\xC9glise", "\xE9glise", "\xE9", "0a",
                               "Willowbrookhampton", "willowbrookhampton"};
  const char* const separators[] = {" ", " ", " ", "-", ".", ",", "(", "/", "'", "  ", ". "};
  const char* const rare[] = {"!",  "%",  "?",    "|",    "_",    "*",    "[",    "]",
                              "{",  "}",  "\t",   "\x7f", "\x80", "\xff", "\x9a", "~",
                              ")",  "1",  "\x1f", "! ",   " %",   "% ",   " !",   "&"};
  const char* const fronts[] = {"", "", "", "", "!", "%", "!%", " ", "  ", "! ", "%!"};
  const char* const backs[] = {"", "", "", "", "%Yorks", "%Great Ab%", "!", "%", " ", "  ",
                               "!Ab", "%%"};
  static const std::vector<std::string> list = {"", "on", "upon", "le", "s", "\xE9glise", "st"};
  std::mt19937 random(1911);
  const auto pick = [&random](const auto& items) {
    return std::string(items[random() % std::size(items)]);
  };
  for (int round = 0; round < 60000; ++round) {
    std::string text = pick(fronts);
    const auto count = 1 + random() % 7;
    for (uint32_t k = 0; k < count; ++k) {
      if (k > 0) text += pick(separators);
      text += pick(words);
      if (random() % 12 == 0) text.insert(random() % (text.size() + 1), pick(rare));
    }
    text += pick(backs);
    ExpectSameFactsAsRules(text);
    ExpectSameAsRules(text);
    const std::string shown = testing::PrintToString(text);
    ASSERT_EQ(CoreHasUnusualCapitals(text, list), CoreHasUnusualCapitalsWordByWord(text, list))
        << shown;
  }
}

TEST(TrimTest, SpacesOnlyNeverTabs) {
  EXPECT_EQ(TrimSpaces("  Ab c  "), "Ab c");
  EXPECT_EQ(TrimSpaces("\t Ab \t"), "\t Ab \t");
  EXPECT_EQ(TrimSpaces("    "), "");
  EXPECT_EQ(TrimLeadingSpaces("  Ab  "), "Ab  ");
  EXPECT_EQ(TrimLeadingSpaces(" \tAb"), "\tAb");
}

}  // namespace
}  // namespace quorvin
