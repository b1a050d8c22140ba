#include "core/duplicated_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "core/variation_rules.h"
#include "tests/core_support/state_builder.h"

namespace quorvin {
namespace {

std::vector<std::string> Describe(const std::vector<DuplicatedName>& names) {
  std::vector<std::string> lines;
  for (const DuplicatedName& name : names) {
    lines.push_back("[" + name.Core + "] " + std::to_string(name.FirstDistrict) + " " +
                    std::to_string(name.SecondDistrict));
  }
  return lines;
}

DistrictFixture Named(const std::string& name) { return DistrictFixture{name, {"x"}}; }
DistrictFixture Comment(const std::string& text) {
  return DistrictFixture{text, {}, 1837, 1, 9999, 5, true};
}

TEST(DuplicatedNames, NeighboursOfTheSortedListWithOneCore) {
  struct Case {
    const char* Name;
    std::vector<DistrictFixture> Districts;
    std::vector<std::string> Expected;
  };
  const Case cases[] = {
      {"none", {Named("Ashby"), Named("Brent")}, {}},
      {"case aside, the first in file order named",
       {Named("ashby"), Named("ASHBY")},
       {"[ashby] 1 2"}},
      // "!Ashby" sorts before "Ashby": it is the first of the pair.
      {"markers and spaces aside", {Named("Ashby "), Named("!Ashby")}, {"[Ashby] 2 1"}},
      {"a date marker", {Named("Ashby%1850"), Named("Ashby")}, {"[Ashby] 2 1"}},
      {"three make two",
       {Named("Dalby"), Named("Dalby"), Named("dalby")},
       {"[Dalby] 1 2", "[Dalby] 2 3"}},
      {"comment lines are not in the list", {Named("Ashby"), Comment("Ashby"), Named("Brent")}, {}},
      // Only neighbours meet: "Ashby Magna" sorts between the two.
      {"a name between breaks the pair",
       {Named("Ashby"), Named("Ashby Magna"), Named("Ashby%1850")},
       {}},
      {"a space before a suffix trimmed", {Named("Ashby !x"), Named("Ashby")}, {"[Ashby] 2 1"}},
  };
  for (const Case& c : cases) {
    const DistrictDocument state = MakeState(c.Districts);
    EXPECT_EQ(Describe(DuplicatedDistrictNames(state)), c.Expected) << c.Name;
  }
}

// The list's own order, upper-cased bytes then file order, sorted plainly.
std::vector<int32_t> ListOrder(const DistrictDocument& state) {
  std::vector<int32_t> districts;
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
    if (!state.District(d).IsRetainedLine) districts.push_back(d);
  }
  std::stable_sort(districts.begin(), districts.end(), [&state](int32_t a, int32_t b) {
    return UpperCase(state.District(a).Name) < UpperCase(state.District(b).Name);
  });
  return districts;
}

// count lines named by one to four of the pieces, one in twenty a comment.
template <size_t N>
std::vector<DistrictFixture> RandomNames(const std::string (&pieces)[N], int count,
                                         std::mt19937& dice) {
  std::vector<DistrictFixture> fixtures;
  for (int n = 0; n < count; ++n) {
    std::string name;
    const uint32_t parts = 1 + dice() % 4;
    for (uint32_t k = 0; k < parts; ++k) name += pieces[dice() % N];
    fixtures.push_back(dice() % 20 == 0 ? Comment(name) : Named(name));
  }
  return fixtures;
}

// The fast sort (on the cores for large files) gives what the plain order
// gives, on names that share long beginnings, differ in case and markers,
// and hold bytes above 127.
TEST(DuplicatedNames, TheFastSortFindsWhatTheListOrderFinds) {
  const std::string pieces[] = {"",    " ",   "!",    "%",    "Ash",
                                "ash", "by",  "\xE9", "\xC9", "Lower Middleton upon the Marsh",
                                "x",   "1850"};
  for (const int count : {50, 3000, 70000}) {
    std::mt19937 dice(static_cast<uint32_t>(count));
    const DistrictDocument state = MakeState(RandomNames(pieces, count, dice));
    const std::vector<DuplicatedName> fast = DuplicatedDistrictNames(state);
    EXPECT_GT(fast.size(), static_cast<size_t>(count / 20)) << count;
    EXPECT_EQ(Describe(fast), Describe(DuplicatedNamesInOrder(state, ListOrder(state)))) << count;
  }
}

// The buckets the rows are spread to follow the keys' order when names
// begin with any bytes: letters and the bytes around them, punctuation,
// digits, control and high bytes, in every mixture of the first three.
TEST(DuplicatedNames, TheBucketsKeepTheListOrderWhateverTheFirstBytes) {
  const std::string pieces[] = {"\x01", " ",    "!",    "%",    "'",    "-",    "0",    "9",
                                "@",    "A",    "B",    "Y",    "Z",    "[",    "_",    "`",
                                "a",    "z",    "{",    "\x7F", "\x8A", "\x9A", "\x9F", "\xBF",
                                "\xC0", "\xDE", "\xDF", "\xE0", "\xFF", "Ash",  "by"};
  for (const int count : {3000, 70000}) {
    std::mt19937 dice(static_cast<uint32_t>(count) + 11);
    const DistrictDocument state = MakeState(RandomNames(pieces, count, dice));
    const std::vector<int32_t> plain = ListOrder(state);
    const DistrictNameOrder order = SortedDistrictNames(state);
    EXPECT_EQ(order.Districts, plain) << count;
    EXPECT_EQ(Describe(order.Names), Describe(DuplicatedNamesInOrder(state, plain))) << count;
  }
}

// The one sort the window lists and asks from: its order is the plain list
// order and its names are those of the neighbours there; and any rows (some
// twice, out of file order) are put in the plain order, equal names as given.
TEST(DuplicatedNames, TheSortedNamesAndAnyRowsFollowThePlainListOrder) {
  const std::string pieces[] = {
      "", " ", "!", "%", "Ash", "ash", "by", "\xE9", "\xC9", "Lower Middleton upon the Marsh", "x"};
  for (const int count : {40, 3000, 70000}) {
    std::mt19937 dice(static_cast<uint32_t>(count) + 7);
    const DistrictDocument state = MakeState(RandomNames(pieces, count, dice));
    const DistrictNameOrder order = SortedDistrictNames(state);
    const std::vector<int32_t> plain = ListOrder(state);
    EXPECT_EQ(order.Districts, plain) << count;
    EXPECT_EQ(Describe(order.Names), Describe(DuplicatedNamesInOrder(state, plain))) << count;
    EXPECT_EQ(Describe(order.Names), Describe(DuplicatedDistrictNames(state))) << count;

    std::vector<int32_t> rows = plain;
    rows.insert(rows.end(), plain.begin(), plain.begin() + static_cast<long>(plain.size() / 3));
    std::shuffle(rows.begin(), rows.end(), dice);
    std::vector<int32_t> expected = rows;
    std::stable_sort(expected.begin(), expected.end(), [&state](int32_t a, int32_t b) {
      return UpperCase(state.District(a).Name) < UpperCase(state.District(b).Name);
    });
    std::vector<int32_t> sorted;
    for (const uint32_t position : ListOrderOf(state, rows)) sorted.push_back(rows[position]);
    EXPECT_EQ(sorted, expected) << count;
  }
}

// Rows handed in by another walk over the lines, shared among any number of
// parts in any way and in any order within each part (some parts left
// empty), give the names the plain list order gives.
TEST(DuplicatedNames, RowsAddedInAnyPartsGiveTheSameNames) {
  const std::string pieces[] = {"",  " ",    "!",    "%",    "Ash", "ash",
                                "by", "\xE9", "\xC9", "Lower Middleton upon the Marsh", "x"};
  for (const int count : {1, 60, 3000, 40000}) {
    std::mt19937 dice(static_cast<uint32_t>(count) + 3);
    const DistrictDocument state = MakeState(RandomNames(pieces, count, dice));
    const std::vector<std::string> plain =
        Describe(DuplicatedNamesInOrder(state, ListOrder(state)));
    std::vector<int32_t> lines;
    for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
      if (!state.District(d).IsRetainedLine) lines.push_back(d);
    }
    for (const size_t parts : {size_t{1}, size_t{2}, size_t{5}}) {
      std::shuffle(lines.begin(), lines.end(), dice);
      // Little room, so that some parts grow beyond it.
      NameRowParts rows(state, parts, lines.size() / (2 * parts));
      for (const int32_t d : lines) rows.Add(parts == 5 ? dice() % 3 : dice() % parts, d);
      EXPECT_EQ(Describe(rows.Names()), plain) << count << " " << parts;
    }
  }
}

}  // namespace
}  // namespace quorvin
