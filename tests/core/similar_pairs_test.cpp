/*
 * Checks the search for pairs of similar names in three steps: the test of two texts for one edit,
 * the core that is compared, and the whole search. Tables of small hand-made files fix the
 * expected pairs, and then random files are searched and compared with a plain reference that
 * tries every pair with a textbook distance table. Results are compared as text written by
 * Describe, so a missing, extra, repeated or misordered pair fails alike. Both kinds of random
 * file come from the same seeded fixtures, built directly or written as bytes and read back.
 */
#include "core/similar_pairs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "core/district_file.h"
#include "core/duplicates.h"
#include "core/variation_rules.h"
#include "tests/core_support/state_builder.h"

namespace quorvin {
namespace {

// ---- one edit ----

struct EditCase {
  const char* Name;
  std::string A;
  std::string B;
  bool Expected;
};

TEST(IsOneEditApart, TellsOneEditFromNoneAndFromTwo) {
  // The near misses matter most here. Swapping the two S of ASSBY gives the same text, so that is
  // no edit, and in ABHSY the S and B changed places across the H, which no single swap of
  // neighbours does.
  const EditCase cases[] = {
      {"Equal", "ASHBY", "ASHBY", false},
      {"BothEmpty", "", "", false},
      {"InsertedAtStart", "SHBY", "ASHBY", true},
      {"InsertedInside", "ASBY", "ASHBY", true},
      {"InsertedAtEnd", "ASHB", "ASHBY", true},
      {"DeletedIsInsertedTurnedRound", "ASHBY", "ASBY", true},
      {"InsertedIntoEmpty", "", "A", true},
      {"ReplacedFirst", "ASHBY", "BSHBY", true},
      {"ReplacedLast", "ASHBY", "ASHBX", true},
      {"SwappedNeighbours", "ASHBY", "AHSBY", true},
      {"SwappedAtEnd", "ASHBY", "ASHYB", true},
      {"SwappedEqualBytesIsEqual", "ASSBY", "ASSBY", false},
      {"SwappedApart", "ASHBY", "ABHSY", false},
      {"TwoReplaced", "ASHBY", "BSHBX", false},
      {"RotatedThree", "ASHBY", "AHBSY", false},
      {"TwoInserted", "ASBY", "ASHBYX", false},
      {"InsertedAndReplaced", "ASHBY", "XASHBZ", false},
      {"InsertOfRepeatedByte", "ASHBY", "ASHHBY", true},
      {"HighBytes", "\xC9TON", "ETON", true},
  };
  for (const EditCase& c : cases) {
    EXPECT_EQ(IsOneEditApart(c.A, c.B), c.Expected) << c.Name;
    // An insertion seen from one side is a deletion seen from the other, so each row also runs
    // with its texts exchanged and must give the same answer.
    EXPECT_EQ(IsOneEditApart(c.B, c.A), c.Expected) << c.Name << " turned round";
  }
}

// The core the search compares is the one the duplicate rule compares.
TEST(SimilarCore, IsTheRulesCoreUpperCased) {
  // Markers, spaces, a tab and a high byte are mixed with letters so that markers land at the
  // ends, inside, doubled or with nothing between them. A draw of no pieces gives the empty text.
  const std::string pieces[] = {"", " ", "!", "%", "  ", "Ash", "by", "\xE9", "\t", "Le", "x"};
  std::mt19937 dice(7);
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const uint32_t count = dice() % 7;
    for (uint32_t k = 0; k < count; ++k) text += pieces[dice() % std::size(pieces)];
    // Trimmed a second time because cutting off a marker can bare a space: "Smithton !a" leaves
    // one after Smithton.
    const std::string expected = UpperCase(TrimSpaces(CoreForm(TrimSpaces(text)).Core));
    ASSERT_EQ(SimilarCore(text), expected) << "[" << text << "]";
  }
}

// ---- the search on small files ----

std::string Describe(const std::vector<SimilarPair>& pairs) {
  // A pair of slot 1 in district 1 and slot 1 in district 2 is written "1.1-2.1 ". Slot 0 is the
  // district's name. Each pair ends in a space, and no pairs give an empty text.
  std::string text;
  for (const SimilarPair& p : pairs) {
    text += std::to_string(p.First.District) + "." + std::to_string(p.First.Slot) + "-" +
            std::to_string(p.Second.District) + "." + std::to_string(p.Second.Slot) + " ";
  }
  return text;
}

struct SearchCase {
  const char* Name;
  // Districts are numbered from 1 in this order, and their variations from 1 within each.
  std::vector<DistrictFixture> Districts;
  std::string Expected;  // as Describe writes it
};

TEST(FindSimilarPairs, ReportsPairsAcrossDistrictsOnly) {
  // Left-out entries still use up their numbers: in DeletedSlotsAndRetainedLinesLeftOut the tab is
  // slot 1 and the retained line is district 2, hence "1.2-3.1 ". In
  // SwapAndReplaceOfOneCoreBothFound, Hrawood and Harwool are each one edit from Harwood but two
  // from each other, so 2.1-3.1 is absent. In CommonCoreInManyDistricts the two equal Kelstons
  // each pair with Kelstan but not with one another.
  const SearchCase cases[] = {
      {"VariationAgainstVariation", {{"Ashby", {"Smithton"}}, {"Brent", {"Smithson"}}}, "1.1-2.1 "},
      {"NameAgainstVariation", {{"Barton", {"Barrow"}}, {"Carlton", {"Barten"}}}, "1.0-2.1 "},
      {"CaseAndSpellingMarkerIgnored",
       {{"Ashby", {"!smithton"}}, {"Brent", {"SMITHSON"}}},
       "1.1-2.1 "},
      {"SameDistrictNotReported", {{"Ashby", {"Smithton", "Smithson"}}}, ""},
      {"EqualCoresAreTheCompleteChecks", {{"Ashby", {"Smithton"}}, {"Brent", {"SMITHTON"}}}, ""},
      {"TwoEditsApart", {{"Ashby", {"Smithton"}}, {"Brent", {"Smythson"}}}, ""},
      {"FourByteCoresTooShort", {{"Ashby", {"Eton"}}, {"Brent", {"Etan"}}}, ""},
      {"FiveAgainstFour", {{"Ashby", {"Etonn"}}, {"Brent", {"Eton"}}}, ""},
      {"FiveAgainstSix", {{"Ashby", {"Etonn"}}, {"Brent", {"Etonne"}}}, "1.1-2.1 "},
      {"SpaceBeforeSuffixTrimmedFromCore",
       {{"Ashby", {"Smithton !a"}}, {"Brent", {"Smithson"}}},
       "1.1-2.1 "},
      {"DatedAgainstUndated", {{"Ashby", {"%Smithton"}}, {"Brent", {"Smithson"}}}, ""},
      {"BothDatedYearsOverlap",
       {{"Ashby", {"%Smithton"}, 1837, 1, 1850, 3}, {"Brent", {"%Smithson"}, 1850, 2, 9999, 5}},
       "1.1-2.1 "},
      {"BothDatedYearsApart",
       {{"Ashby", {"%Smithton"}, 1837, 1, 1850, 3}, {"Brent", {"%Smithson"}, 1851, 1, 9999, 5}},
       ""},
      {"DependencyAgainstBareAcrossDistricts",
       {{"Ashby", {"Smithton%Leics"}}, {"Brent", {"Smithson"}}},
       ""},
      {"SameDependency",
       {{"Ashby", {"Smithton%Leics"}}, {"Brent", {"Smithson%Leics"}}},
       "1.1-2.1 "},
      {"DifferentSuffixes", {{"Ashby", {"Smithton!a"}}, {"Brent", {"Smithson!b"}}}, ""},
      {"OneSuffixWithoutDependency",
       {{"Ashby", {"Smithton!a"}}, {"Brent", {"Smithson"}}},
       "1.1-2.1 "},
      {"DeletedSlotsAndRetainedLinesLeftOut",
       {{"Ashby", {"\t", "Smithton"}},
        {"Smithtonn", {}, 1837, 1, 9999, 5, true},
        {"Brent", {"Smithtan"}}},
       "1.2-3.1 "},
      {"OrderedByFirstThenSecond",
       {{"Ashby", {"Kelstone", "Marlow"}},
        {"Brent", {"Kelston", "Marlowe"}},
        {"Crane", {"Kelstonn"}}},
       "1.1-2.1 1.1-3.1 1.2-2.2 2.1-3.1 "},
      {"SwapAndReplaceOfOneCoreBothFound",
       {{"Ashby", {"Harwood"}}, {"Brent", {"Hrawood"}}, {"Crane", {"Harwool"}}},
       "1.1-2.1 1.1-3.1 "},
      {"CommonCoreInManyDistricts",
       {{"Ashby", {"Kelston"}}, {"Brent", {"Kelston"}}, {"Crane", {"Kelstan"}}},
       "1.1-3.1 2.1-3.1 "},
  };
  for (const SearchCase& c : cases) {
    EXPECT_EQ(Describe(FindSimilarPairs(MakeState(c.Districts))), c.Expected) << c.Name;
  }
}

TEST(FindSimilarPairs, EmptyFileHasNoPairs) {
  EXPECT_TRUE(FindSimilarPairs(DistrictDocument{}).empty());
}

// ---- against every pair compared ----

// The edit distance with neighbour swaps, by the textbook table.
int EditDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the fewest edits that turn the first i bytes of a into the first j bytes of b. The
  // extra row and column stand for the empty prefixes, where the distance is simply the other
  // length.
  std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<int>(i);
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // The last two bytes of both prefixes are each other's reverse, so one swap covers them. For
      // "AS" and "SA" this gives d[0][0] + 1 = 1, where replacing both bytes would cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

struct PlainItem {
  int32_t District;
  int32_t Slot;
  // Keeps the markers, which the rule needs and the core has lost.
  std::string RuleText;
  std::string Core;  // trimmed, not upper-cased
};

// Every item compared with every later one. The rule is asked about the second
// text with its core replaced by the first one's, markers kept. Counts the
// pairs one edit apart that the rule turned down.
std::vector<SimilarPair> AllPairs(const DistrictDocument& state, size_t& turnedDown) {
  // Filled by district and then by slot, so taking i before j below yields the pairs already
  // ordered by first and then second item, the order the search must return.
  std::vector<PlainItem> items;
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
    const DistrictRecord& district = state.District(d);
    if (district.IsRetainedLine) continue;
    // Slot 0 stands for the name and has no entry to test for deletion, which is why v > 0 is
    // checked first. The last variation is at VariationCount() itself.
    for (int32_t v = 0; v <= district.VariationCount(); ++v) {
      if (v > 0 && district.Variations[v].IsDeleted()) continue;
      const std::string text =
          v == 0 ? UpperCase(district.Name) : district.Variations[v].Text.ToString();
      const std::string core(TrimSpaces(CoreForm(TrimSpaces(text)).Core));
      items.push_back(PlainItem{d, v, text, core});
    }
  }
  std::vector<SimilarPair> pairs;
  for (size_t i = 0; i < items.size(); ++i) {
    for (size_t j = i + 1; j < items.size(); ++j) {
      const PlainItem& a = items[i];
      const PlainItem& b = items[j];
      if (a.District == b.District) continue;
      if (a.Core.size() < 5 || b.Core.size() < 5) continue;
      // Turns down distance 0 as well: equal cores are not similar pairs.
      if (EditDistance(UpperCase(a.Core), UpperCase(b.Core)) != 1) continue;
      const CoreFormResult formB = CoreForm(TrimSpaces(b.RuleText));
      // With equal cores, the rule's answer depends only on markers, districts and years. For
      // "Smithton%Leics" against "Smithson" it is asked about "Smithton", and the dependency on
      // one side alone makes it refuse.
      const std::string bWithCoreOfA = formB.CorePrefix + a.Core + formB.CoreSuffix;
      if (!IsDuplicateVariation(a.RuleText, bWithCoreOfA, a.District, b.District,
                                state.Districts)) {
        // Adds to the caller's count without resetting it, so one counter can run over many files.
        ++turnedDown;
        continue;
      }
      pairs.push_back(SimilarPair{{a.District, a.Slot}, {b.District, b.Slot}});
    }
  }
  return pairs;
}

// Small alphabets, so that one-edit neighbours are common, with every marker
// form, overlapping and separate years, deleted slots and retained lines.
std::vector<DistrictFixture> RandomFixtures(uint32_t seed) {
  std::mt19937 dice(seed);
  // Gives 0 to n - 1, so n must not be 0.
  const auto below = [&](uint32_t n) { return static_cast<uint32_t>(dice() % n); };
  const auto core = [&] {
    // \xC9 and \xE9 are one letter in two cases.
    static const char letters[] = {'A', 'B', 'a', 'b', '\xC9', '\xE9'};
    std::string text;
    // Four to six bytes, so some cores fall just below the five-byte minimum and the rest are long
    // enough to pair.
    const uint32_t length = 4 + below(3);
    for (uint32_t k = 0; k < length; ++k) text += letters[below(sizeof letters)];
    return text;
  };
  // The repeated empty entries make unmarked texts more frequent than any one marker.
  const std::vector<std::string> prefixes = {"", "", "", "!", "%", "!%", "% "};
  const std::vector<std::string> suffixes = {"", "", "", "%X", "%Y", " %X", "!z", "!y"};
  std::vector<DistrictFixture> fixtures;
  const uint32_t districts = 5 + below(30);
  for (uint32_t d = 0; d < districts; ++d) {
    DistrictFixture f;
    f.Name = below(8) == 0 ? "!" + core() : core();
    f.Founded = static_cast<int16_t>(1837 + below(10));
    f.QtrF = static_cast<int16_t>(1 + below(4));
    // One district in three stays open to 9999. The others end at most five years after a founding
    // year between 1837 and 1846, so some spans overlap and some do not.
    f.Abolished = below(3) == 0 ? int16_t{9999} : static_cast<int16_t>(f.Founded + below(6));
    f.QtrA = static_cast<int16_t>(1 + below(4));
    f.Retained = below(12) == 0;
    const uint32_t variations = below(6);
    for (uint32_t v = 0; v < variations; ++v) {
      if (below(10) == 0) {
        // A lone tab is the text of a deleted slot.
        f.Variations.emplace_back("\t");
      } else {
        f.Variations.push_back(prefixes[below(static_cast<uint32_t>(prefixes.size()))] + core() +
                               suffixes[below(static_cast<uint32_t>(suffixes.size()))]);
      }
    }
    fixtures.push_back(std::move(f));
  }
  return fixtures;
}

DistrictDocument RandomState(uint32_t seed) { return MakeState(RandomFixtures(seed)); }

// The same districts written as a file and read back, so that the texts lie
// in the file's bytes as they do after an Open.
DistrictDocument RandomFileState(uint32_t seed) {
  std::string bytes;
  for (const DistrictFixture& f : RandomFixtures(seed)) {
    if (f.Retained) {
      bytes += "#" + f.Name + "\r\n";
      continue;
    }
    // A district Ashby of 1837/1 to 1850/3 with the variation !Smithton becomes
    // "Ashby+Kent+x+1837+1+1850+3+1+|!Smithton". Every variation brings its own bar, the first one
    // too.
    bytes += f.Name + "+Kent+x+" + std::to_string(f.Founded) + "+" + std::to_string(f.QtrF) + "+" +
             std::to_string(f.Abolished) + "+" + std::to_string(f.QtrA) + "+1+";
    for (const std::string& v : f.Variations) bytes += "|" + v;
    bytes += "\r\n";
  }
  return ReadState(bytes);
}

TEST(FindSimilarPairs, FindsWhatComparingEveryPairFinds) {
  size_t total = 0;
  size_t turnedDown = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    const DistrictDocument state = RandomState(seed);
    // Worked out once per seed, since slices, threads and tables may change how the search runs
    // but not what it finds.
    const std::vector<SimilarPair> expected = AllPairs(state, turnedDown);
    total += expected.size();
    ASSERT_EQ(Describe(FindSimilarPairs(state)), Describe(expected)) << "seed " << seed;
    // The index built in many small slices, and by one thread or several,
    // finds the same.
    ASSERT_EQ(Describe(FindSimilarPairs(state, 3, 1)), Describe(expected)) << "seed " << seed;
    if (seed % 10 == 0) {
      ASSERT_EQ(Describe(FindSimilarPairs(state, SimilarEntriesPerPass, 3)), Describe(expected))
          << "seed " << seed;
    }
    // The cores collected in many tables at once (up to 64 for the largest
    // of these files), on one thread and on several.
    ASSERT_EQ(Describe(FindSimilarPairs(state, SimilarEntriesPerPass, 1, 2)), Describe(expected))
        << "many tables, seed " << seed;
    // Seeds ending in 5, so the threaded runs with many tables fall on other files than the
    // threaded runs above.
    if (seed % 10 == 5) {
      ASSERT_EQ(Describe(FindSimilarPairs(state, 3, 3, 1)), Describe(expected))
          << "many tables on threads, seed " << seed;
    }
  }
  for (uint32_t seed = 1; seed <= 100; ++seed) {
    const DistrictDocument state = RandomFileState(seed);
    // A separate counter, so that the check on turned-down pairs at the end counts only the files
    // of the first loop.
    size_t ignored = 0;
    const std::vector<SimilarPair> expected = AllPairs(state, ignored);
    ASSERT_EQ(Describe(FindSimilarPairs(state)), Describe(expected)) << "file of seed " << seed;
    ASSERT_EQ(Describe(FindSimilarPairs(state, SimilarEntriesPerPass, 2, 1)), Describe(expected))
        << "many tables, file of seed " << seed;
  }
  // The files must hold pairs, and pairs that the markers or years turn down,
  // for the comparison to mean anything.
  EXPECT_GT(total, 2000u);
  // Summed over 300 files, so about seven such pairs a file are enough. Changing the alphabet,
  // lengths or markers of the fixtures can push either total below its limit.
  EXPECT_GT(turnedDown, 2000u);
}

}  // namespace
}  // namespace quorvin
