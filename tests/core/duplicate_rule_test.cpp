// Every shortcut the scans take in place of the duplicate rule, held to the
// rule on random pairs drawn at its edges: markers, spaces, case (code-page
// letters included), years of existence and dependency texts. A shortcut may
// let through a pair the rule turns down, never turn down one it accepts.

#include "core/duplicate_rule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "core/fast/packed_key.h"
#include "core/variation_rules.h"
#include "tests/core_support/state_builder.h"

namespace quorvin {
namespace {

// Districts whose years overlap, touch in one year, or lie apart.
DistrictList RuleDistricts() {
  DistrictList list;
  list.Append(DatedDistrict(1837, 1, 1850, 3));
  list.Append(DatedDistrict(1851, 1, 9999, 8));
  list.Append(DatedDistrict(1850, 2, 9999, 8));
  list.Append(DatedDistrict(1850, 4, 9999, 8));
  list.Append(DatedDistrict(1850, 1, 1850, 2));
  list.Append(DatedDistrict(1850, 3, 1850, 4));
  return list;
}

// Texts made of pieces that sit at the rule's edges, and a second text often
// made from the first so that many pairs are duplicates or nearly so.
class EdgeTexts {
 public:
  explicit EdgeTexts(uint32_t seed) : dice_(seed) {}

  std::string Core() {
    static const char* const pieces[] = {"Ash",
                                         "by",
                                         "ASH",
                                         " ",
                                         "\xC9ton",
                                         "\xE9TON",
                                         "\x8A"
                                         "a",
                                         "\x9A"
                                         "A",
                                         "\xFF",
                                         "x",
                                         "?",
                                         "Smithto",
                                         "Smithtonbur",
                                         "y",
                                         "\t",
                                         "\xDF"};
    std::string core;
    const uint32_t count = Below(4) + (Below(8) == 0 ? 0 : 1);
    for (uint32_t k = 0; k < count; ++k) core += pieces[Below(std::size(pieces))];
    return core;
  }

  std::string Prefix() {
    static const char* const prefixes[] = {"",   "",   "",   "!",  "%", "!%",
                                           "%!", "% ", "! ", "!!", "%%"};
    return prefixes[Below(std::size(prefixes))];
  }

  std::string Suffix() {
    static const char* const suffixes[] = {"",        "",     "",        "%Leics",  "%LEICS",
                                           " %Leics", "!x",   " !x",     "%",       "!",
                                           "%Leics%", "%a%b", "% Leics", "%Leics ", "!%x"};
    return suffixes[Below(std::size(suffixes))];
  }

  std::string Spaces() { return std::string(Below(3) == 0 ? Below(3) : 0, ' '); }

  std::string Text() {
    if (Below(25) == 0) return "\t";
    return Spaces() + Prefix() + Spaces() + Core() + Spaces() + Suffix() + Spaces();
  }

  // The same core in other capitals, with other markers, suffix or spaces.
  std::string Near(const std::string& text) {
    if (Below(3) == 0) return Text();
    const CoreFormView form = CoreFormOf(text);
    std::string core(TrimSpaces(form.Core));
    for (char& c : core) {
      if (Below(2) == 0) c = Below(2) == 0 ? UpperCaseByte(c) : LowerCaseByte(c);
    }
    const std::string prefix = Below(2) == 0 ? std::string(form.CorePrefix) : Prefix();
    const std::string suffix = Below(2) == 0 ? std::string(form.CoreSuffix) : Suffix();
    return Spaces() + prefix + Spaces() + core + Spaces() + suffix + Spaces();
  }

  int32_t District() { return static_cast<int32_t>(1 + Below(6)); }

  uint32_t Below(size_t n) { return static_cast<uint32_t>(dice_() % n); }

 private:
  std::mt19937 dice_;
};

// What each shortcut answers for one pair.
struct Answers {
  bool Rule = false;
  bool KeysMayMatch = false;        // the per-district scan's packed keys
  bool HashesEqual = false;         // a hash of the compared cores
  bool KeyHashesEqual = false;      // the per-district scan's hashes of the trimmed keys
  bool NeighboursAsked = false;     // the check across the file, two variations
  bool NameNeighbourAsked = false;  // the same, a district's name (a) and a variation
  bool CoresEqual = false;          // the near-duplicate search and the district names
  bool NameKeysEqual = false;       // the district names' packed cores
  bool BothPlain = false;           // no markers in either text
  bool MarkersAllow = false;        // the rule but for its core test
};

Answers Ask(const std::string& a, const std::string& b, int32_t da, int32_t db,
            const DistrictList& districts) {
  Answers answers;
  answers.Rule = IsDuplicateVariation(a, b, da, db, districts);
  answers.KeysMayMatch = SortKeysMayMatch(PackedKey::Of(SortKeyOf(a)), PackedKey::Of(SortKeyOf(b)));
  answers.HashesEqual = ComparedCoreHash(a) == ComparedCoreHash(b);
  answers.KeyHashesEqual = TrimmedKeyHash(SortKeyOf(a)) == TrimmedKeyHash(SortKeyOf(b));
  // The check asks the rule of neighbours of equal keys, and of any
  // neighbours one of whose keys is not its compared core.
  const auto asked = [](std::string_view keyA, std::string_view textA, std::string_view keyB,
                        std::string_view textB) {
    return EqualIgnoringCase(keyA, keyB) || !KeyIsComparedCore(keyA, textA) ||
           !KeyIsComparedCore(keyB, textB);
  };
  answers.NeighboursAsked = asked(SortKeyOf(a), a, SortKeyOf(b), b);
  // A name is sorted as it stands and given to the rule in capitals.
  answers.NameNeighbourAsked = asked(a, UpperCase(a), SortKeyOf(b), b);
  answers.CoresEqual = EqualIgnoringCase(ComparedCoreOf(a), ComparedCoreOf(b));
  using NameKey = PackedKeyOf<6>;
  answers.NameKeysEqual =
      NameKey::Compare(NameKey::Of(ComparedCoreOf(a)), NameKey::Of(ComparedCoreOf(b))) == 0;
  answers.BothPlain = HasNoMarkers(a) && HasNoMarkers(b);
  answers.MarkersAllow = MarkersAllowDuplicate(a, b, da, db, districts);
  return answers;
}

TEST(DuplicateRuleShortcuts, NeverSayNoWhereTheRuleSaysYes) {
  const DistrictList districts = RuleDistricts();
  EdgeTexts texts(20261218);
  int duplicates = 0;
  int keysOnlyMaybe = 0;    // the packed keys let through what the rule turns down
  int markersTurnDown = 0;  // equal cores that the markers or years separate
  int nameDuplicates = 0;   // a as a name duplicates b
  for (int round = 0; round < 200000; ++round) {
    const std::string a = texts.Text();
    const std::string b = texts.Near(a);
    const int32_t da = texts.District();
    const int32_t db = texts.Below(3) == 0 ? da : texts.District();
    const Answers answers = Ask(a, b, da, db, districts);
    const auto pair = [&] {
      return "[" + a + "] (" + std::to_string(da) + ") / [" + b + "] (" + std::to_string(db) + ")";
    };
    if (answers.Rule) {
      ++duplicates;
      ASSERT_TRUE(answers.KeysMayMatch) << "packed keys, " << pair();
      ASSERT_TRUE(answers.HashesEqual) << "compared-core hash, " << pair();
      ASSERT_TRUE(answers.KeyHashesEqual) << "trimmed-key hash, " << pair();
      ASSERT_TRUE(answers.NeighboursAsked) << "neighbours of the check, " << pair();
      ASSERT_TRUE(answers.CoresEqual) << "compared core, " << pair();
      ASSERT_TRUE(answers.NameKeysEqual) << "packed compared core, " << pair();
      ASSERT_TRUE(answers.MarkersAllow) << "markers, " << pair();
    } else if (answers.KeysMayMatch) {
      ++keysOnlyMaybe;
    }
    // a as a district's name: the rule is given it in capitals.
    if (IsDuplicateVariation(UpperCase(a), b, da, db, districts)) {
      ++nameDuplicates;
      ASSERT_TRUE(answers.NameNeighbourAsked) << "a name and its neighbour, " << pair();
    }
    // The plain-text shortcut answers "yes" for the markers: it must be right.
    if (answers.BothPlain) {
      ASSERT_TRUE(answers.MarkersAllow) << "plain texts, " << pair();
    }
    // Equal cores are a duplicate exactly when the markers allow it, but for
    // the core of a deleted slot.
    if (answers.CoresEqual && ComparedCoreOf(a) != "\t") {
      ASSERT_EQ(answers.Rule, answers.MarkersAllow) << pair();
      if (!answers.Rule) ++markersTurnDown;
    }
    // The years are compared in the order the texts come (two districts
    // that share a year count one quarter comparison only): each shortcut
    // must follow the rule both ways.
    if (IsDuplicateVariation(b, a, db, da, districts)) {
      ASSERT_TRUE(SortKeysMayMatch(PackedKey::Of(SortKeyOf(b)), PackedKey::Of(SortKeyOf(a))))
          << "packed keys turned round, " << pair();
    }
  }
  // The pairs must reach every side of the rule for the test to mean anything.
  EXPECT_GT(duplicates, 20000);
  EXPECT_GT(keysOnlyMaybe, 2000);
  EXPECT_GT(markersTurnDown, 10000);
  EXPECT_GT(nameDuplicates, 20000);
}

// The forms the shortcuts rest on, as the validator's own core form gives them.
TEST(DuplicateRuleShortcuts, FormsAreTheCoreFormsParts) {
  EdgeTexts texts(7);
  for (int round = 0; round < 50000; ++round) {
    const std::string text = texts.Text();
    const CoreFormResult form = CoreForm(text);
    ASSERT_EQ(SortKeyOf(text), form.Core) << "[" << text << "]";
    ASSERT_EQ(ComparedCoreOf(text), TrimSpaces(form.Core)) << "[" << text << "]";
    ASSERT_EQ(ComparedFormOf(text).Suffix, TrimSpaces(form.CoreSuffix)) << "[" << text << "]";
    ASSERT_EQ(HasNoMarkers(text), text.find_first_of("!%") == std::string::npos);
    ASSERT_EQ(SortKeyIsComparedCore(SortKeyOf(text)), KeyIsComparedCore(SortKeyOf(text), text))
        << "[" << text << "]";
  }
}

// The hash of a trimmed key is equal for keys equal once trimmed and
// upper-cased, and tells apart keys that differ in any byte: the ends, the
// middle of a short or a long key, a control byte below the space.
TEST(DuplicateRuleShortcuts, TrimmedKeyHashesFollowTheTrimmedKeys) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"Ashby", "ASHBY", true},
      {"Ashby", "  ashby   ", true},
      {"", "   ", true},
      {"\xE9ton", "\xC9TON", true},
      {"Ashby de la Zouch", "ASHBY DE LA ZOUCH  ", true},
      {"Abcdefghijklmnop", "ABCDEFGHIJKLMNOP", true},
      {"Ashby", "Ashbe", false},
      {"Ashby", "Ashby\x01", false},
      {"Ashby\x1F", "Ashby ", false},
      {"Ab", "Abb", false},
      {"Abc", "Axc", false},
      {"Ashby\t", "Ashby", false},
      {"\t", "", false},
      {"Abcdefghijklmnop", "Abcdefghijklmnoq", false},
      {"Abcdefghijklmnop", "Xbcdefghijklmnop", false},
      {"Abcdefghijklmno", "Abcdefghijklmnop", false},
      {"\xE9ton", "Eton", false},
      {"Ashby de la Zouch", "Ashby deXla Zouch", false},
      {"Melden upon Kidfield", "Melden uopn Kidfield", false},
      {"Melden upon Kidfield near Ashby", "MELDEN UPON KIDFIELD NEAR ASHBY ", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimmedKeyHash(c.a) == TrimmedKeyHash(c.b), c.equal) << c.a << " / " << c.b;
  }
  // Keys of any bytes and copies in other capitals with spaces around:
  // equal hashes exactly where the trimmed keys are equal ignoring case.
  std::mt19937 dice(5);
  for (int round = 0; round < 20000; ++round) {
    std::string a(dice() % 40, ' ');
    for (char& c : a) c = static_cast<char>(dice() % 4 == 0 ? ' ' : dice() % 256);
    std::string b = a;
    for (char& c : b) {
      if (dice() % 2 == 0) c = dice() % 2 == 0 ? UpperCaseFast(c) : LowerCaseFast(c);
    }
    b = std::string(dice() % 3, ' ') + b + std::string(dice() % 3, ' ');
    ASSERT_EQ(EqualIgnoringCase(TrimSpaces(a), TrimSpaces(b)),
              TrimmedKeyHash(a) == TrimmedKeyHash(b))
        << round;
  }
}

TEST(DuplicateRuleShortcuts, PackedKeysTellWhenTrimmedKeysCannotMatch) {
  struct Case {
    const char* a;
    const char* b;
    bool mayMatch;
  };
  const Case cases[] = {
      {"Ashby", "ASHBY", true},
      {"Ashby", "Ashby  ", true},
      {"Ashby", "Ashby  x", false},
      {"Ashby", "Ashbe", false},
      {"", " ", true},
      {"Abcdefghijk", "ABCDEFGHIJKLMN", true},  // past the packed bytes: look
      {"Abcdefghijx", "ABCDEFGHIJKLMN", false},
      {"Abcdefghij", "Abcdefghij    ", true},  // spaces run past the packed bytes
      {"\xE9ton", "\xC9TON", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SortKeysMayMatch(PackedKey::Of(c.a), PackedKey::Of(c.b)), c.mayMatch)
        << c.a << " / " << c.b;
    EXPECT_EQ(SortKeysMayMatch(PackedKey::Of(c.b), PackedKey::Of(c.a)), c.mayMatch)
        << c.b << " / " << c.a;
  }
}

}  // namespace
}  // namespace quorvin
