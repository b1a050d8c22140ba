#include "core/duplicates.h"
#include "core/code_page.h"
#include "core/district_analysis.h"
#include "core/edit_operations.h"
#include "core/variation_sort.h"
#include "tests/core_support/recording_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace quorvin {
namespace {

// The entries the scans sort, with string keys, and their quicksort (middle
// element as pivot, over Items[Low..High] by Key): the form the scans' packed
// entries are held to.
struct VariationSortItem {
  std::string Text;  // passed to IsDuplicateVariation
  std::string Key;   // the upper-cased core form
  std::string DistrictName;
  int32_t SlotIndex = 0;
  int32_t DistrictIndex = 0;
};

void SortVariationItems(std::vector<VariationSortItem>& Items, int32_t Low, int32_t High) {
  if (High <= Low) return;
  QuickSortItems(
      Items.data(), Low, High,
      [](const VariationSortItem& a, const VariationSortItem& b) { return a.Key < b.Key; });
}

DistrictRecord MakeDistrict(const std::string& name, int16_t founded, int16_t qtrF,
                            int16_t abolished, int16_t qtrA,
                            const std::vector<std::string>& variations = {}) {
  DistrictRecord d;
  d.Name = name;
  d.LineText = name;
  d.Founded = founded;
  d.QtrF = qtrF;
  d.Abolished = abolished;
  d.QtrA = qtrA;
  for (const std::string& text : variations) d.AppendVariation(text, {});
  return d;
}

// Records 1.. in order; record 0 holds nothing.
DistrictDocument MakeState(const std::vector<DistrictRecord>& districts) {
  DistrictDocument state;
  for (const DistrictRecord& d : districts) state.Districts.Append(d);
  state.CurrentDistrict = 1;
  return state;
}

// ---- the duplicate rule ----

struct RuleCase {
  const char* name;
  std::string a;
  std::string b;
  int32_t districtA;
  int32_t districtB;
  bool expected;
};

const DistrictList& RuleDistricts() {
  static const DistrictList records = [] {
    DistrictDocument state = MakeState({
        MakeDistrict("Ashby", 1837, 1, 1850, 3),    // 1
        MakeDistrict("Barton", 1851, 1, 9999, 8),   // 2: founded after 1 was abolished
        MakeDistrict("Carlton", 1850, 2, 9999, 8),  // 3: founded the quarter before 1 ended
        MakeDistrict("Dalby", 1850, 4, 9999, 8),    // 4: founded the quarter after 1 ended
        MakeDistrict("Eston", 1850, 1, 1850, 2),    // 5: first half of 1850
        MakeDistrict("Frome", 1850, 3, 1850, 4),    // 6: second half of 1850
    });
    return state.Districts;
  }();
  return records;
}

const RuleCase kRuleCases[] = {
    // One district.
    {"SameText", "Ashby", "Ashby", 1, 1, true},
    {"CaseOnly", "Ashby", "ASHBY", 1, 1, true},
    {"SpellingMarker", "Ashby", "!Ashby", 1, 1, true},
    {"TrailingSpaces", "Ashby", "Ashby  ", 1, 1, true},
    {"DifferentNames", "Ashby", "Ashbie", 1, 1, false},
    {"TabIsNotTrimmed", "\tAshby", "Ashby", 1, 1, false},
    {"DatedAgainstUndated", "%Ashby", "Ashby", 1, 1, false},
    {"UndatedAgainstDated", "Ashby", "%Ashby", 1, 1, false},
    {"BothDatedDifferentCase", "%Ashby", "%ASHBY", 1, 1, true},
    {"DatedWithSpellingMarker", "!%Ashby", "%ashby", 1, 1, true},
    {"DependencyAgainstBare", "Ashby%Leics", "Ashby", 1, 1, true},
    {"TwoDependencyTexts", "Ashby%Leics", "Ashby%Derby", 1, 1, false},
    {"DependencyTextsDifferInCase", "Ashby%Leics", "Ashby%LEICS", 1, 1, false},
    {"SameDependencyAfterSpace", "Ashby%Leics", "Ashby %Leics", 1, 1, true},
    {"SpellingSuffixAgainstBare", "Ashby!x", "Ashby", 1, 1, true},
    {"DeletedAgainstDeleted", "\t", "\t", 1, 1, false},
    {"DeletedAgainstName", "\t", "Ashby", 1, 1, false},
    {"NameAgainstDeleted", "Ashby", "\t", 1, 1, false},
    // Two districts.
    {"UndatedDistrictsNeverOverlapping", "Ashby", "Ashby", 1, 2, true},
    {"DependencyAgainstBareAcross", "Ashby%Leics", "Ashby", 1, 2, false},
    {"BareAgainstDependencyAcross", "Ashby", "Ashby%Leics", 2, 1, false},
    {"SameDependencyAcross", "Ashby%Leics", "Ashby%Leics", 1, 2, true},
    {"SpellingSuffixAcross", "Ashby!x", "Ashby", 1, 2, true},
    {"DatedFoundedAfterAbolition", "%Ashby", "%Ashby", 1, 2, false},
    {"DatedFoundedAfterAbolitionReversed", "%Ashby", "%Ashby", 2, 1, false},
    {"DatedSameYearEarlierQuarter", "%Ashby", "%Ashby", 1, 3, true},
    {"DatedSameYearEarlierQuarterReversed", "%Ashby", "%Ashby", 3, 1, true},
    {"DatedSameYearLaterQuarter", "%Ashby", "%Ashby", 1, 4, false},
    {"DatedSameYearLaterQuarterReversed", "%Ashby", "%Ashby", 4, 1, false},
    // Both years coincide: only the first quarter comparison counts.
    {"OnlyFirstQuarterComparisonPasses", "%Ashby", "%Ashby", 5, 6, true},
    {"OnlyFirstQuarterComparisonFails", "%Ashby", "%Ashby", 6, 5, false},
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class DuplicateRuleTest : public testing::TestWithParam<RuleCase> {};

TEST_P(DuplicateRuleTest, ComparesTwoVariations) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(IsDuplicateVariation(c.a, c.b, c.districtA, c.districtB, RuleDistricts()), c.expected)
      << "\"" << c.a << "\" (" << c.districtA << ") vs \"" << c.b << "\" (" << c.districtB << ")";
}

INSTANTIATE_TEST_SUITE_P(Cases, DuplicateRuleTest, testing::ValuesIn(kRuleCases),
                         [](const testing::TestParamInfo<RuleCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- a candidate against the current district ----

struct InDistrictCase {
  const char* name;
  std::string candidate;
  bool found;
  int32_t index;
};

TEST(IsDuplicateInDistrictTest, FindsFirstSlotOrName) {
  DistrictDocument state = MakeState({
      MakeDistrict("Other", 1837, 1, 9999, 8, {"Ashby"}),
      MakeDistrict("Barton", 1837, 1, 9999, 8,
                   {"Bartone", "\t", "Barten", "Burton", "BARTEN", "%Barton"}),
  });
  const InDistrictCase cases[] = {
      {"FirstOfTwoMatchingSlots", "barten", true, 3},
      {"MatchesWithMarker", "!Burton", true, 4},
      {"DistrictNameLeavesIndexZero", "!BARTON", true, 0},
      {"DatedMatchesDatedSlot", "%barton", true, 6},
      {"OtherDistrictNotSearched", "Ashby", false, 0},
      {"DeletedCandidateMatchesNothing", "\t", false, 0},
      {"NoMatch", "Bolton", false, 0},
  };
  state.CurrentDistrict = 2;
  for (const InDistrictCase& c : cases) {
    const DistrictDuplicateMatch match = IsDuplicateInDistrict(state, c.candidate);
    EXPECT_EQ(match.Found, c.found) << c.name;
    EXPECT_EQ(match.DuplicateIndex, c.index) << c.name;
  }
}

// ---- the sort ----

std::vector<VariationSortItem> ItemsOf(
    const std::vector<std::pair<std::string, std::string>>& keysAndTexts) {
  std::vector<VariationSortItem> items(1);
  items[0].Key = "untouched";
  for (const auto& [key, text] : keysAndTexts) {
    VariationSortItem item;
    item.Key = key;
    item.Text = text;
    items.push_back(item);
  }
  return items;
}

std::vector<std::string> TextsOf(const std::vector<VariationSortItem>& items) {
  std::vector<std::string> texts;
  for (const VariationSortItem& item : items) texts.push_back(item.Text);
  return texts;
}

struct SortCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> input;  // key, text
  std::vector<std::string> expectedTexts;                  // entries 1..n after the sort
};

// Worked through the partition steps by hand: equal keys stop both scans and
// are swapped, so they do not keep their input order.
TEST(SortVariationItemsTest, OrdersAsThePartitionDoes) {
  const SortCase cases[] = {
      {"EmptyKeyFirstEqualKeysSwapped",
       {{"B", "b"}, {"A", "a1"}, {"", "e"}, {"A", "a2"}},
       {"e", "a2", "a1", "b"}},
      {"ThreeEqualKeysReversed", {{"A", "a1"}, {"A", "a2"}, {"A", "a3"}}, {"a3", "a2", "a1"}},
      {"SomeEqualKeysKeptSomeSwapped",
       {{"C", "c1"}, {"A", "a1"}, {"B", "b"}, {"A", "a2"}, {"C", "c2"}},
       {"a1", "a2", "b", "c2", "c1"}},
      {"PivotFromLowerMiddle",
       {{"B", "b1"}, {"A", "a2"}, {"B", "b3"}, {"A", "a4"}},
       {"a4", "a2", "b1", "b3"}},
      {"CaseSensitiveByCode",
       {{"a", "lower"}, {"B", "upper"}, {"\t", "tab"}},
       {"tab", "upper", "lower"}},
  };
  for (const SortCase& c : cases) {
    std::vector<VariationSortItem> items = ItemsOf(c.input);
    SortVariationItems(items, 1, static_cast<int32_t>(c.input.size()));
    std::vector<std::string> texts = TextsOf(items);
    EXPECT_EQ(texts.front(), "") << c.name;
    EXPECT_EQ(items.front().Key, "untouched") << c.name;
    texts.erase(texts.begin());
    EXPECT_EQ(texts, c.expectedTexts) << c.name;
  }
}

TEST(SortVariationItemsTest, EmptyOrReversedRangeChangesNothing) {
  const std::vector<std::pair<std::string, std::string>> input = {
      {"C", "c"}, {"B", "b"}, {"A", "a"}};
  const std::pair<int32_t, int32_t> ranges[] = {{1, 1}, {2, 2}, {3, 1}, {2, 1}};
  for (const auto& [low, high] : ranges) {
    std::vector<VariationSortItem> items = ItemsOf(input);
    SortVariationItems(items, low, high);
    EXPECT_EQ(TextsOf(items), (std::vector<std::string>{"", "c", "b", "a"})) << low << ".." << high;
  }
  std::vector<VariationSortItem> items = ItemsOf(input);
  SortVariationItems(items, 2, 3);
  EXPECT_EQ(TextsOf(items), (std::vector<std::string>{"", "c", "a", "b"}));
}

std::string NumberKey(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%07d", value);
  return buffer;
}

// Keys that make the middle element the largest of every range, so each
// partition splits off a single entry.
std::vector<std::string> WorstCaseKeys(int n) {
  std::vector<int> position(static_cast<size_t>(n) + 1);
  for (int p = 1; p <= n; ++p) position[static_cast<size_t>(p)] = p;
  std::vector<int> value(static_cast<size_t>(n) + 1);
  for (int m = n; m >= 2; --m) {
    const int mid = (1 + m) / 2;
    value[static_cast<size_t>(position[static_cast<size_t>(mid)])] = m;
    std::swap(position[static_cast<size_t>(mid)], position[static_cast<size_t>(m)]);
  }
  value[static_cast<size_t>(position[1])] = 1;
  std::vector<std::string> keys;
  for (int p = 1; p <= n; ++p) keys.push_back(NumberKey(value[static_cast<size_t>(p)]));
  return keys;
}

TEST(SortVariationItemsTest, LargeDegenerateInputsComeOutSorted) {
  constexpr int kLarge = 250000;
  struct LargeCase {
    const char* name;
    std::vector<std::string> keys;
  };
  std::vector<LargeCase> cases;
  cases.push_back({"AllEqual", std::vector<std::string>(kLarge, "ASHBY")});
  LargeCase ascending{"Ascending", {}};
  LargeCase descending{"Descending", {}};
  for (int k = 0; k < kLarge; ++k) {
    ascending.keys.push_back(NumberKey(k));
    descending.keys.push_back(NumberKey(kLarge - k));
  }
  cases.push_back(ascending);
  cases.push_back(descending);
  cases.push_back({"MiddleIsLargest", WorstCaseKeys(1500)});
  LargeCase mixed{"MixedWithRepeats", {}};
  uint32_t seed = 12345;
  for (int k = 0; k < 20000; ++k) {
    seed = seed * 1103515245u + 12345u;
    mixed.keys.push_back(NumberKey(static_cast<int>((seed >> 8) % 1000)));
  }
  cases.push_back(mixed);

  for (const LargeCase& c : cases) {
    const int32_t n = static_cast<int32_t>(c.keys.size());
    std::vector<VariationSortItem> items(c.keys.size() + 1);
    for (int32_t k = 1; k <= n; ++k) {
      items[static_cast<size_t>(k)].Key = c.keys[static_cast<size_t>(k) - 1];
      items[static_cast<size_t>(k)].SlotIndex = k;
    }
    SortVariationItems(items, 1, n);
    // Every entry once, whole, and in key order.
    std::vector<bool> seen(c.keys.size() + 1, false);
    bool whole = true;
    for (int32_t k = 1; k <= n; ++k) {
      const VariationSortItem& item = items[static_cast<size_t>(k)];
      const int32_t from = item.SlotIndex;
      if (from < 1 || from > n || seen[static_cast<size_t>(from)] ||
          item.Key != c.keys[static_cast<size_t>(from) - 1]) {
        whole = false;
        break;
      }
      seen[static_cast<size_t>(from)] = true;
    }
    EXPECT_TRUE(whole) << c.name;
    EXPECT_TRUE(std::is_sorted(
        items.begin() + 1, items.end(),
        [](const VariationSortItem& x, const VariationSortItem& y) { return x.Key < y.Key; }))
        << c.name;
  }
}

// The partition written out as plainly as possible, recursion and all, to
// compare whole orders with: where equal keys land is what the scans report.
void ReferenceSort(std::vector<VariationSortItem>& items, int32_t low, int32_t high) {
  PlainQuickSortItems(
      items.data(), low, high,
      [](const VariationSortItem& a, const VariationSortItem& b) { return a.Key < b.Key; });
}

std::vector<int32_t> SlotOrder(const std::vector<VariationSortItem>& items) {
  std::vector<int32_t> order;
  for (const VariationSortItem& item : items) order.push_back(item.SlotIndex);
  return order;
}

TEST(SortVariationItemsTest, SameOrderAsThePlainPartitionOnRandomInputs) {
  // Few distinct keys, so most inputs hold runs of equal ones.
  const std::string keys[] = {"", "A", "AB", "B", "b"};
  uint32_t seed = 20240607;
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % bound;
  };
  int differing = 0;
  for (int round = 0; round < 5000; ++round) {
    const int32_t n = static_cast<int32_t>(next(14));
    std::vector<VariationSortItem> items(static_cast<size_t>(n) + 1);
    for (int32_t k = 1; k <= n; ++k) {
      items[static_cast<size_t>(k)].Key = keys[next(std::size(keys))];
      items[static_cast<size_t>(k)].SlotIndex = k;
    }
    // Mostly the whole list, as the scans sort it; sometimes a part of it.
    int32_t low = 1;
    int32_t high = n;
    if (n > 2 && next(4) == 0) {
      low = 1 + static_cast<int32_t>(next(static_cast<uint32_t>(n)));
      high = low + static_cast<int32_t>(next(static_cast<uint32_t>(n - low + 1)));
    }
    std::vector<VariationSortItem> expected = items;
    ReferenceSort(expected, low, high);
    SortVariationItems(items, low, high);
    if (SlotOrder(items) != SlotOrder(expected)) {
      ++differing;
      ADD_FAILURE() << "round " << round << ", n " << n << ", range " << low << ".." << high;
      if (differing > 5) break;
    }
  }
}

// ---- the per-district scan against the plain one ----

// The scan as written out plainly: the keys as strings, the plain partition,
// the rule on every pair of neighbours. Marks and pairs as the scan leaves
// them, with DuplicateOf 0 on slots in no pair.
struct PlainScan {
  int16_t DuplicateCount = 0;
  std::vector<std::pair<bool, int32_t>> Marks;  // per slot 1..n: IsDuplicate, DuplicateOf
  std::vector<std::pair<std::string, std::string>> Pairs;
};

PlainScan PlainScanOf(const DistrictDocument& state, int32_t district) {
  const DistrictRecord& d = state.District(district);
  const int32_t n = d.VariationCount();
  PlainScan scan;
  scan.Marks.assign(static_cast<size_t>(n) + 1, {false, 0});
  std::vector<VariationSortItem> items(static_cast<size_t>(n) + 1);
  for (int32_t k = 1; k <= n; ++k) {
    VariationSortItem& item = items[static_cast<size_t>(k)];
    item.SlotIndex = k;
    item.Text = d.Variations[k].Text.ToString();
    item.Key = UpperCase(CoreForm(item.Text).Core);
    item.DistrictIndex = district;
  }
  if (n < 2) return scan;
  ReferenceSort(items, 1, n);
  for (int32_t k = 1; k < n; ++k) {
    const VariationSortItem& a = items[static_cast<size_t>(k)];
    const VariationSortItem& b = items[static_cast<size_t>(k) + 1];
    if (!IsDuplicateVariation(a.Text, b.Text, district, district, state.Districts)) continue;
    ++scan.DuplicateCount;
    scan.Marks[static_cast<size_t>(a.SlotIndex)] = {true, b.SlotIndex};
    scan.Marks[static_cast<size_t>(b.SlotIndex)] = {true, a.SlotIndex};
    scan.Pairs.emplace_back(a.Text, b.Text);
  }
  return scan;
}

// Variations of a few names in every capitals, with markers, suffixes,
// spaces before them, names around the packed key's length and deleted slots.
std::vector<std::string> RandomVariations(std::mt19937& dice) {
  static const char* const stems[] = {"Ashby",        "ASHBY",        "ashby ",      "Ashbie",
                                      "\xC9ton",      "\xE9TON",      "Smithtonbur", "SMITHTONBUR",
                                      "Smithtonbury", "smithtonbury", "Smithtonbu"};
  static const char* const prefixes[] = {"", "", "", "!", "%", "!%"};
  static const char* const suffixes[] = {"", "", "", "%Leics", "%LEICS", " %Leics", "!x", " !x"};
  std::vector<std::string> texts(dice() % 12);
  for (std::string& text : texts) {
    if (dice() % 10 == 0) {
      text = "\t";
      continue;
    }
    text = std::string(prefixes[dice() % std::size(prefixes)]) + stems[dice() % std::size(stems)] +
           suffixes[dice() % std::size(suffixes)];
  }
  return texts;
}

// A scan after edits that leave every key as it was (markers toggled, taken
// back) reuses the last scan's order; after any other edit it sorts again.
// Either way it finds what the plain scan finds, also when the scan before
// was of another district with the same texts.
TEST(ScanDistrictDuplicatesTest, ScansAfterEditsFindWhatThePlainScanFinds) {
  std::mt19937 dice(29);
  for (int run = 0; run < 200; ++run) {
    std::vector<std::string> texts = RandomVariations(dice);
    // The same texts in a district whose dated variations never overlap in
    // years, and in one whose do: their answers differ for dated pairs.
    DistrictDocument state = MakeState({MakeDistrict("Ashby", 1840, 2, 1840, 1, texts),
                                        MakeDistrict("Ashby", 1840, 2, 9999, 8, texts)});
    for (int round = 0; round < 12; ++round) {
      const int32_t n = state.District(2).VariationCount();
      const int edit = round == 0 ? 0 : static_cast<int>(dice() % 6);
      const int32_t j = n > 0 ? static_cast<int32_t>(1 + dice() % static_cast<uint32_t>(n)) : 0;
      std::string text = j > 0 ? state.District(2).Variations[j].Text.ToString() : std::string();
      switch (edit) {
        case 0:  // a spelling marker added or taken off: the key stays
        case 1:
          if (j > 0 && text != "\t")
            state.SetVariationText(2, j, text.rfind('!', 0) == 0 ? text.substr(1) : "!" + text);
          break;
        case 2:  // a date marker likewise
          if (j > 0 && text != "\t")
            state.SetVariationText(2, j, text.rfind('%', 0) == 0 ? text.substr(1) : "%" + text);
          break;
        case 3:  // another text in its place
          if (j > 0) {
            const std::vector<std::string> other = RandomVariations(dice);
            if (!other.empty()) state.SetVariationText(2, j, other.front());
          }
          break;
        case 4:
          if (j > 0) state.DeleteVariation(2, j);
          break;
        default:
          state.AppendVariation(2, "Ashby");
          break;
      }
      // First and now and then the other district, of the first texts, is
      // scanned between.
      if (round == 0 || dice() % 4 == 0) ScanDistrictDuplicates(state, 1, false);
      const PlainScan expected = PlainScanOf(state, 2);
      const bool found = ScanDistrictDuplicates(state, 2, false);
      const DistrictRecord& d = state.District(2);
      ASSERT_EQ(found, expected.DuplicateCount > 0) << run << "/" << round;
      ASSERT_EQ(d.DuplicateCount, expected.DuplicateCount) << run << "/" << round;
      for (int32_t k = 1; k <= d.VariationCount(); ++k) {
        const auto& [marked, of] = expected.Marks[static_cast<size_t>(k)];
        ASSERT_EQ(d.Variations[k].IsDuplicate, marked) << run << "/" << round << " slot " << k;
        if (marked) {
          ASSERT_EQ(d.Variations[k].DuplicateOf, of) << run << "/" << round;
        }
      }
      std::vector<std::pair<std::string, std::string>> pairs;
      for (const DuplicatePair& p : state.DuplicatePairs)
        pairs.emplace_back(p.FirstText, p.SecondText);
      ASSERT_EQ(pairs, expected.Pairs) << run << "/" << round;
    }
  }
}

// The edits of the window, through the edit operations: marker toggles on a
// few slots (no rescan), Undo and changes that keep the keys (rescans that
// reuse the last order and change the pairs only around the changed texts),
// now and then an add or a delete (a fresh sort). After every rescan the
// marks, the count and the pair list are those a full scan of the same
// records leaves.
TEST(ScanDistrictDuplicatesTest, RescansAfterEditsLeaveWhatAFullScanLeaves) {
  std::mt19937 dice(43);
  RecordingMessages messages;
  int reused = 0;
  for (int run = 0; run < 60; ++run) {
    std::vector<std::string> texts;
    for (int part = 0; part < 6; ++part) {
      for (const std::string& text : RandomVariations(dice)) texts.push_back(text);
    }
    DistrictDocument state = MakeState({MakeDistrict("Ashby", 1840, 2, 9999, 8, texts)});
    ScanDistrictDuplicates(state, 1, false);
    for (int round = 0; round < 40; ++round) {
      const DistrictRecord& d = state.District(1);
      const std::vector<int32_t> live = d.LiveSlots();
      std::vector<int32_t> chosen;
      for (size_t k = 1 + dice() % 3; k > 0 && !live.empty(); --k)
        chosen.push_back(live[dice() % live.size()]);
      const int edit = static_cast<int>(dice() % 10);
      if (edit < 4) {
        const MarkerToggle toggle = edit % 2 == 0 ? MarkerToggle::Spelling : MarkerToggle::Date;
        ToggleVariationMarkers(state, 1, chosen, toggle, dice() % 2 == 0, messages);
        continue;
      }
      if (edit < 7 || chosen.empty()) {
        UndoNewestItem(state);
      } else if (edit < 9) {
        const std::string text = d.Variations[chosen.front()].Text.ToString();
        ChangeVariation(state, 1, chosen.front(),
                        text.rfind('!', 0) == 0 ? text.substr(1) : "!" + text, messages);
      } else if (dice() % 2 == 0) {
        AddVariation(state, 1, "ashby", messages);
      } else {
        DeleteVariations(state, 1, {chosen.front()}, messages);
      }
      reused += state.LastScan.AlteredKnown ? 1 : 0;

      DistrictDocument full;
      full.Districts = state.Districts;
      ScanDistrictDuplicates(full, 1, false);
      const DistrictRecord& expected = full.District(1);
      ASSERT_EQ(d.DuplicateCount, expected.DuplicateCount) << run << "/" << round;
      for (int32_t k = 1; k <= d.VariationCount(); ++k) {
        ASSERT_EQ(d.Variations[k].IsDuplicate, expected.Variations[k].IsDuplicate)
            << run << "/" << round << " slot " << k;
        ASSERT_EQ(d.Variations[k].DuplicateOf, expected.Variations[k].DuplicateOf)
            << run << "/" << round << " slot " << k;
      }
      ASSERT_EQ(state.DuplicatePairCount(), full.DuplicatePairCount()) << run << "/" << round;
      for (size_t k = 0; k < full.DuplicatePairs.size(); ++k) {
        ASSERT_EQ(state.DuplicatePairs[k].FirstText, full.DuplicatePairs[k].FirstText);
        ASSERT_EQ(state.DuplicatePairs[k].SecondText, full.DuplicatePairs[k].SecondText);
      }
    }
  }
  // Most rescans reused the last order.
  EXPECT_GT(reused, 600);
}

// District 2, Ashby, holding texts, with a random abolition and quarter,
// beside a district whose one variation is Ashby's name.
DistrictDocument AshbyWith(const std::vector<std::string>& texts, std::mt19937& dice) {
  return MakeState({MakeDistrict("Other", 1837, 1, 9999, 8, {"Ashby"}),
                    MakeDistrict("Ashby", 1840, 2, static_cast<int16_t>(1840 + dice() % 3),
                                 static_cast<int16_t>(1 + dice() % 4), texts)});
}

TEST(ScanDistrictDuplicatesTest, FindsWhatThePlainScanFinds) {
  std::mt19937 dice(17);
  int pairsFound = 0;
  int hidden = 0;  // duplicates the neighbour comparison does not see
  for (int round = 0; round < 3000; ++round) {
    const std::vector<std::string> texts = RandomVariations(dice);
    DistrictDocument state = AshbyWith(texts, dice);
    const PlainScan expected = PlainScanOf(state, 2);
    const bool found = ScanDistrictDuplicates(state, 2, false);

    const DistrictRecord& d = state.District(2);
    ASSERT_EQ(found, expected.DuplicateCount > 0) << "round " << round;
    ASSERT_EQ(d.DuplicateCount, expected.DuplicateCount) << "round " << round;
    for (int32_t k = 1; k <= d.VariationCount(); ++k) {
      const auto& [marked, of] = expected.Marks[static_cast<size_t>(k)];
      ASSERT_EQ(d.Variations[k].IsDuplicate, marked) << "round " << round << " slot " << k;
      if (marked) {
        ASSERT_EQ(d.Variations[k].DuplicateOf, of) << "round " << round << " slot " << k;
      }
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const DuplicatePair& p : state.DuplicatePairs)
      pairs.emplace_back(p.FirstText, p.SecondText);
    ASSERT_EQ(pairs, expected.Pairs) << "round " << round;
    pairsFound += static_cast<int>(pairs.size());

    // Against all pairs: every pair found is one by the rule, and two
    // duplicates whose key no other slot shares are always found.
    for (const auto& [first, second] : pairs) {
      ASSERT_TRUE(IsDuplicateVariation(first, second, 2, 2, state.Districts)) << "round " << round;
    }
    const int32_t n = d.VariationCount();
    for (int32_t a = 1; a <= n; ++a) {
      for (int32_t b = a + 1; b <= n; ++b) {
        const std::string& textA = texts[static_cast<size_t>(a) - 1];
        const std::string& textB = texts[static_cast<size_t>(b) - 1];
        if (!IsDuplicateVariation(textA, textB, 2, 2, state.Districts)) continue;
        const std::string key = UpperCase(CoreForm(textA).Core);
        int32_t sharing = 0;
        for (const std::string& other : texts) sharing += UpperCase(CoreForm(other).Core) == key;
        const bool linked = d.Variations[a].IsDuplicate && d.Variations[b].IsDuplicate &&
                            (d.Variations[a].DuplicateOf == b || d.Variations[b].DuplicateOf == a);
        if (sharing == 2 && UpperCase(CoreForm(textB).Core) == key) {
          ASSERT_TRUE(linked) << "round " << round << " slots " << a << ", " << b;
        } else if (!linked) {
          ++hidden;
        }
      }
    }
  }
  EXPECT_GT(pairsFound, 2000);
  EXPECT_GT(hidden, 100);
}

// ---- the per-district scan's own sort and neighbour pass, against the plain ones ----

// Keys of one district as the scans meet them: runs of equal ones in every
// capitals, trailing spaces, long keys that share their packed bytes and
// differ past them, the deleted slot's key, bytes above 0x7F.
std::string RandomScanKey(std::mt19937& dice) {
  static const char* const stems[] = {
      "Ashby",       "ASHBY",       "ashby",        "Ashby ",        "Ashby  ",
      "Ashbie",      "",            "\t",          "\xC9ton",       "\xE9TON",
      "Smithtonbur", "Smithtonbu",  "Smithtonbury", "SMITHTONBURY",  "Smithtonbury ",
      "smithtonburz", "Ashby de la Zouch", "ASHBY DE LA ZOUCH", "Ashby de la Zouch  ",
      "Ashby de la Zouche", "Ashby de la", "Ashby de la ", "Ashby de la\xE9", "A"};
  return stems[dice() % std::size(stems)];
}

// The plain order of keys (upper-cased strings, PlainQuickSortItems): the
// slots 1..n as they come out.
std::vector<int32_t> PlainOrderOf(const std::vector<std::string>& keys) {
  std::vector<VariationSortItem> items(keys.size() + 1);
  for (size_t k = 1; k <= keys.size(); ++k) {
    items[k].Key = UpperCase(keys[k - 1]);
    items[k].SlotIndex = static_cast<int32_t>(k);
  }
  ReferenceSort(items, 1, static_cast<int32_t>(keys.size()));
  std::vector<int32_t> order = SlotOrder(items);
  order.erase(order.begin());
  return order;
}

// The scan's sort of a district, by insertion where no two keys tie and on
// ranks where some do, up to and past the most entries it sorts by
// insertion, leaves every slot where the plain quicksort leaves it, and each
// place with its slot's packed key.
TEST(DistrictSortTest, SameOrderAsThePlainQuicksort) {
  std::mt19937 dice(20240611);
  int tied = 0;
  int untied = 0;
  for (int round = 0; round < 20000; ++round) {
    const auto n = static_cast<int32_t>(round % 10 == 0 ? dice() % (RankSortLimit + 12)
                                                        : dice() % 14);
    std::vector<std::string> keys;
    for (int32_t k = 0; k < n; ++k) {
      std::string key = RandomScanKey(dice);
      // Mostly keys of their own, so that many districts hold no tie.
      if (dice() % 3 != 0) key += static_cast<char>('a' + dice() % 26);
      keys.push_back(key);
    }
    std::vector<DistrictSortEntry> items(keys.size() + 1);
    for (int32_t k = 1; k <= n; ++k)
      items[static_cast<size_t>(k)] = DistrictSortEntry::Of(keys[static_cast<size_t>(k) - 1], k);
    const auto keyText = [&keys](const DistrictSortEntry& e) {
      return std::string_view(keys[static_cast<size_t>(e.Slot) - 1]);
    };
    SortDistrictEntries(items.data(), n, keyText);

    const std::vector<int32_t> expected = PlainOrderOf(keys);
    bool tie = false;
    for (int32_t k = 1; k < n; ++k) {
      tie = tie || UpperCase(keys[static_cast<size_t>(expected[static_cast<size_t>(k) - 1]) - 1]) ==
                       UpperCase(keys[static_cast<size_t>(expected[static_cast<size_t>(k)]) - 1]);
    }
    (tie ? tied : untied) += 1;
    for (int32_t k = 1; k <= n; ++k) {
      const DistrictSortEntry& entry = items[static_cast<size_t>(k)];
      ASSERT_EQ(entry.Slot, expected[static_cast<size_t>(k) - 1])
          << "round " << round << ", n " << n << ", place " << k;
      const PackedKey plain = PackedKey::PlainOf(keys[static_cast<size_t>(entry.Slot) - 1]);
      for (size_t w = 0; w < std::size(plain.Words); ++w)
        ASSERT_EQ(entry.Key().Words[w], plain.Words[w]) << "round " << round << " place " << k;
    }
  }
  EXPECT_GT(tied, 3000);
  EXPECT_GT(untied, 3000);
}

// Texts for the scans of whole records: the keys above with markers and
// suffixes, a space before a suffix, and deleted slots, some in runs.
std::vector<std::string> RandomScanTexts(std::mt19937& dice) {
  static const char* const prefixes[] = {"", "", "", "!", "%", "!%"};
  static const char* const suffixes[] = {"", "", "", "", "%Leics", "%LEICS", " %Leics", "!x", "  !x"};
  std::vector<std::string> texts(dice() % 16);
  for (std::string& text : texts) {
    if (dice() % 8 == 0) {
      text = "\t";
      continue;
    }
    std::string stem = RandomScanKey(dice);
    if (stem == "\t") stem = "Ashby";
    text = std::string(prefixes[dice() % std::size(prefixes)]) + stem +
           suffixes[dice() % std::size(suffixes)];
  }
  return texts;
}

// The scan of a record as the read runs it, with the keys the read found and
// finding them itself, marks every slot, counts the pairs and lists them in
// the order the plain scan does.
TEST(ScanRecordDuplicatesTest, MarksAndListsWhatThePlainScanDoes) {
  std::mt19937 dice(61);
  int pairsFound = 0;
  for (int round = 0; round < 6000; ++round) {
    const std::vector<std::string> texts = RandomScanTexts(dice);
    DistrictDocument state = AshbyWith(texts, dice);
    const PlainScan expected = PlainScanOf(state, 2);
    for (const bool keyed : {false, true}) {
      DistrictRecord& d = *state.EditDistrict(2);
      for (int32_t k = 1; k <= d.VariationCount(); ++k) {
        if (d.Variations[k].IsDeleted()) continue;
        d.Variations.Find(k)->IsDuplicate = true;  // stale marks
      }
      std::vector<std::string_view> keys(static_cast<size_t>(d.VariationCount()) + 1,
                                         SortKeyOfDeleted);
      for (int32_t k = 1; k <= d.VariationCount(); ++k)
        keys[static_cast<size_t>(k)] = SortKeyOf(d.Variations[k].Text);
      std::vector<DuplicatePair> pairs;
      const bool found =
          keyed ? ScanRecordDuplicates(d, &pairs, keys) : ScanRecordDuplicates(d, &pairs);
      const std::string where = "round " + std::to_string(round) + (keyed ? " keyed" : "");
      ASSERT_EQ(found, expected.DuplicateCount > 0) << where;
      ASSERT_EQ(d.DuplicateCount, expected.DuplicateCount) << where;
      for (int32_t k = 1; k <= d.VariationCount(); ++k) {
        const auto& [marked, of] = expected.Marks[static_cast<size_t>(k)];
        ASSERT_EQ(d.Variations[k].IsDuplicate, marked) << where << " slot " << k;
        if (marked) {
          ASSERT_EQ(d.Variations[k].DuplicateOf, of) << where << " slot " << k;
        }
      }
      std::vector<std::pair<std::string, std::string>> listed;
      for (const DuplicatePair& p : pairs) listed.emplace_back(p.FirstText, p.SecondText);
      ASSERT_EQ(listed, expected.Pairs) << where;
      pairsFound += static_cast<int>(listed.size());
    }
  }
  EXPECT_GT(pairsFound, 4000);
}

// Districts full of near-equal keys: each takes its names from a few
// stems, or from stems of its own, in other capitals, with spaces after
// them, control bytes below the space, markers and suffixes, and deleted
// slots; groups of three and more of one key. Now and then a district of
// more slots than the scan keeps hashes for.
std::vector<std::string> NearEqualTexts(std::mt19937& dice) {
  static const char* const stems[] = {
      "Ashby",      "Ashby\x01",  "Ashby\x1F", "Ashbz",  "Ashby de la Zouch", "Ashby deXla Zouch",
      "Ashby de la Zouche",        "Smithtonbur", "Smithtonbu", "Smithtonbury", "\xC9ton", "\xE9ton",
      "A",          "Ab",         "Ab\x01",    "Ashby ", "Ashby\t"};
  static const char* const prefixes[] = {"", "", "", "!", "%", "!%"};
  static const char* const suffixes[] = {"", "", "", "", "%Leics", " %Leics", "!x", "  !x"};
  if (dice() % 25 == 0) {
    // More slots than the scan keeps hashes for, up to more than the scan
    // sorts only some of, all their keys different but, sometimes, the last
    // one's.
    std::vector<std::string> texts;
    const auto n = static_cast<int32_t>(LiveKeyHashes::Room + dice() % 40);
    for (int32_t k = 0; k < n; ++k) texts.push_back("Ashby " + std::to_string(k) + "a");
    if (dice() % 2 == 0) texts.push_back(UpperCase(texts[dice() % texts.size()]));
    return texts;
  }
  std::vector<std::string> texts(dice() % 14);
  // Some districts draw on two or three stems, others on one stem a slot.
  const size_t few = dice() % 2 == 0 ? 1 + dice() % 3 : std::size(stems);
  const size_t first = dice() % std::size(stems);
  size_t next = 0;
  for (std::string& text : texts) {
    if (dice() % 9 == 0) {
      text = "\t";
      continue;
    }
    std::string stem = few == std::size(stems) ? stems[(first + next++) % std::size(stems)]
                                               : stems[(first + dice() % few) % std::size(stems)];
    for (char& c : stem) {
      if (dice() % 3 == 0) c = dice() % 2 == 0 ? UpperCaseFast(c) : LowerCaseFast(c);
    }
    stem += std::string(dice() % 4 == 0 ? dice() % 3 : 0, ' ');
    text = std::string(prefixes[dice() % std::size(prefixes)]) + stem +
           suffixes[dice() % std::size(suffixes)];
  }
  return texts;
}

// Each way a district is scanned, with the read's keys or finding its own,
// and the read's analysis of a district line, against the plain scan that
// sorts every district: the same marks, slot by slot, with DuplicateOf kept
// on a slot in no pair, and the same count. Districts whose trimmed keys
// all differ are met as often as ones where some are equal.
TEST(ScanRecordDuplicatesTest, DistrictsOfNearEqualKeysMarkedAsBySorting) {
  std::mt19937 dice(2024);
  int distinct = 0;     // no two trimmed keys of live slots equal ignoring case
  int equalNoPair = 0;  // some equal, yet no pair
  int paired = 0;
  const std::vector<std::string> words;
  for (int round = 0; round < 8000; ++round) {
    const std::vector<std::string> texts = NearEqualTexts(dice);
    DistrictDocument state = AshbyWith(texts, dice);
    const PlainScan expected = PlainScanOf(state, 2);
    std::vector<std::string> trimmed;
    for (const std::string& text : texts) {
      if (text != "\t") trimmed.push_back(UpperCase(TrimSpaces(SortKeyOf(text))));
    }
    std::sort(trimmed.begin(), trimmed.end());
    const bool allDiffer = std::adjacent_find(trimmed.begin(), trimmed.end()) == trimmed.end();
    (allDiffer ? distinct : expected.DuplicateCount > 0 ? paired : equalNoPair) += 1;
    for (const int way : {0, 1, 2}) {
      DistrictRecord& d = *state.EditDistrict(2);
      // Stale marks and links from an earlier scan.
      std::vector<int32_t> staleOf(static_cast<size_t>(d.VariationCount()) + 1, 0);
      d.Variations.ForEachEntry([&](int32_t j, VariationEntry& slot) {
        slot.IsDuplicate = dice() % 2 == 0;
        slot.DuplicateOf = staleOf[static_cast<size_t>(j)] = static_cast<int32_t>(dice() % 20);
      });
      d.DuplicateCount = 3;
      std::vector<std::string_view> keys(static_cast<size_t>(d.VariationCount()) + 1,
                                         SortKeyOfDeleted);
      for (int32_t k = 1; k <= d.VariationCount(); ++k)
        keys[static_cast<size_t>(k)] = SortKeyOf(d.Variations[k].Text);
      bool found = false;
      if (way == 0) found = ScanRecordDuplicates(d, nullptr);
      if (way == 1) found = ScanRecordDuplicates(d, nullptr, keys);
      if (way == 2) found = AnalyseDistrict(d, 0, words, false).HasPairs;
      const std::string where = "round " + std::to_string(round) + " way " + std::to_string(way);
      ASSERT_EQ(found, expected.DuplicateCount > 0) << where;
      ASSERT_EQ(d.DuplicateCount, expected.DuplicateCount) << where;
      for (int32_t k = 1; k <= d.VariationCount(); ++k) {
        const auto& [marked, of] = expected.Marks[static_cast<size_t>(k)];
        ASSERT_EQ(d.Variations[k].IsDuplicate, marked) << where << " slot " << k;
        ASSERT_EQ(d.Variations[k].DuplicateOf, marked ? of : staleOf[static_cast<size_t>(k)])
            << where << " slot " << k;
      }
    }
  }
  EXPECT_GT(distinct, 2000);
  EXPECT_GT(equalNoPair, 300);
  EXPECT_GT(paired, 2000);
}

// ---- the per-district scan ----

struct ScanCase {
  const char* name;
  std::vector<std::string> texts;
  // Marked slots and the slot each names in DuplicateOf.
  std::vector<std::pair<int32_t, int32_t>> marked;
  std::vector<std::pair<std::string, std::string>> pairs;
};

const ScanCase kScanCases[] = {
    {"CaseVariantsAroundDeletedSlot",
     {"Ashby", "\t", "ASHBY"},
     {{1, 3}, {3, 1}},
     {{"ASHBY", "Ashby"}}},
    // The middle one in sorted order is slot 2; the later pair overwrites its link.
    {"ThreeInARow",
     {"Ashby", "ashby", "ASHBY"},
     {{1, 2}, {2, 1}, {3, 2}},
     {{"ASHBY", "ashby"}, {"ashby", "Ashby"}}},
    {"DatedAndUndatedNotAPair", {"Ashby", "%Ashby"}, {}, {}},
    // The dated one sorts between the two equal ones and hides them.
    {"DatedBetweenEqualsHidesThem", {"Ashby", "%Ashby", "Ashby"}, {}, {}},
    // The deleted slot takes part in the sort and changes where the equal keys land.
    {"DeletedSlotTakesPartInSort",
     {"Ashby", "%Ashby", "\t", "Ashby"},
     {{1, 4}, {4, 1}},
     {{"Ashby", "Ashby"}}},
    // The space before the suffix stays in the key, so that entry sorts last.
    {"KeyKeepsSpaceBeforeSuffix",
     {"Ashby", "%Ashby", "Ashby %Leics"},
     {{1, 3}, {3, 1}},
     {{"Ashby", "Ashby %Leics"}}},
    {"DifferentNames", {"Ashby", "Barton", "Carlton"}, {}, {}},
    // A byte below the space sorts between a key and the same key with a
    // space after it, so the two are not neighbours.
    {"ControlByteBetweenHidesPair", {"Ashby %Leics", "Ashby\x01", "Ashby"}, {}, {}},
    {"ControlByteElsewhereKeepsPair",
     {"Ashby %Leics", "Ashbz\x01", "Ashby"},
     {{1, 3}, {3, 1}},
     {{"Ashby", "Ashby %Leics"}}},
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class ScanDistrictDuplicatesTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanDistrictDuplicatesTest, MarksNeighbouringPairs) {
  const ScanCase& c = GetParam();
  DistrictDocument state = MakeState({MakeDistrict("Other", 1837, 1, 9999, 8, {"x"}),
                                      MakeDistrict("Ashby", 1837, 1, 9999, 8, c.texts)});
  DistrictRecord& d = *state.EditDistrict(2);
  for (int32_t k = 1; k <= d.VariationCount(); ++k) {
    d.Variations.Find(k)->IsDuplicate = true;  // stale marks
    d.Variations.Find(k)->DuplicateOf = 99;
  }
  d.DuplicateCount = 7;
  state.DuplicatePairs.push_back({"stale", "pair"});

  const bool found = ScanDistrictDuplicates(state, 2, false);

  EXPECT_EQ(found, !c.pairs.empty());
  EXPECT_EQ(d.DuplicateCount, static_cast<int16_t>(c.pairs.size()));
  for (int32_t k = 1; k <= d.VariationCount(); ++k) {
    const VariationEntry& slot = d.Variations[k];
    const auto mark =
        std::find_if(c.marked.begin(), c.marked.end(), [k](const auto& m) { return m.first == k; });
    if (mark == c.marked.end()) {
      EXPECT_FALSE(slot.IsDuplicate) << "slot " << k;
      EXPECT_EQ(slot.DuplicateOf, 99) << "slot " << k;  // only pairs are linked
    } else {
      EXPECT_TRUE(slot.IsDuplicate) << "slot " << k;
      EXPECT_EQ(slot.DuplicateOf, mark->second) << "slot " << k;
    }
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const DuplicatePair& p : state.DuplicatePairs) pairs.emplace_back(p.FirstText, p.SecondText);
  EXPECT_EQ(pairs, c.pairs);
  EXPECT_EQ(state.District(1).Variations[1].IsDuplicate, false);
}

// The read's scan of the record, with the keys the read finds, marks and
// lists the same pairs.
TEST_P(ScanDistrictDuplicatesTest, ScanOfRecordMarksTheSame) {
  const ScanCase& c = GetParam();
  DistrictDocument state = MakeState({MakeDistrict("Ashby", 1837, 1, 9999, 8, c.texts)});
  DistrictRecord& d = *state.EditDistrict(1);
  std::vector<std::string_view> keys(static_cast<size_t>(d.VariationCount()) + 1,
                                     SortKeyOfDeleted);
  for (int32_t k = 1; k <= d.VariationCount(); ++k) {
    d.Variations.Find(k)->DuplicateOf = 99;
    keys[static_cast<size_t>(k)] = SortKeyOf(d.Variations[k].Text);
  }
  std::vector<DuplicatePair> found;
  EXPECT_EQ(ScanRecordDuplicates(d, &found, keys), !c.pairs.empty());
  EXPECT_EQ(d.DuplicateCount, static_cast<int16_t>(c.pairs.size()));
  for (int32_t k = 1; k <= d.VariationCount(); ++k) {
    const auto mark =
        std::find_if(c.marked.begin(), c.marked.end(), [k](const auto& m) { return m.first == k; });
    EXPECT_EQ(d.Variations[k].IsDuplicate, mark != c.marked.end()) << "slot " << k;
    EXPECT_EQ(d.Variations[k].DuplicateOf, mark != c.marked.end() ? mark->second : 99)
        << "slot " << k;
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const DuplicatePair& p : found) pairs.emplace_back(p.FirstText, p.SecondText);
  EXPECT_EQ(pairs, c.pairs);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanDistrictDuplicatesTest, testing::ValuesIn(kScanCases),
                         [](const testing::TestParamInfo<ScanCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(ScanDistrictDuplicatesTest, FewerThanTwoVariationsClearsEverything) {
  const std::vector<std::vector<std::string>> districts = {{}, {"Ashby"}, {"\t"}};
  for (const std::vector<std::string>& texts : districts) {
    DistrictDocument state = MakeState({MakeDistrict("Ashby", 1837, 1, 9999, 8, texts)});
    DistrictRecord& d = *state.EditDistrict(1);
    d.DuplicateCount = 3;
    for (int32_t k = 1; k <= d.VariationCount(); ++k) {
      d.Variations.Find(k)->IsDuplicate = true;
    }
    state.DuplicatePairs.push_back({"stale", "pair"});

    EXPECT_FALSE(ScanDistrictDuplicates(state, 1, false)) << texts.size();
    EXPECT_EQ(d.DuplicateCount, 0);
    EXPECT_TRUE(state.DuplicatePairs.empty());
    for (int32_t k = 1; k <= d.VariationCount(); ++k) {
      EXPECT_FALSE(d.Variations[k].IsDuplicate);
    }
  }
}

TEST(ScanDistrictDuplicatesTest, AppendingKeepsEarlierPairs) {
  DistrictDocument state = MakeState({MakeDistrict("Ashby", 1837, 1, 9999, 8, {"Ashby", "ASHBY"})});
  state.DuplicatePairs.push_back({"earlier", "pair"});

  EXPECT_TRUE(ScanDistrictDuplicates(state, 1, true));
  EXPECT_TRUE(ScanDistrictDuplicates(state, 1, true));
  EXPECT_EQ(state.District(1).DuplicateCount, 1);
  ASSERT_EQ(state.DuplicatePairCount(), 3);
  EXPECT_EQ(state.DuplicatePairs[0].FirstText, "earlier");
  for (size_t k = 1; k <= 2; ++k) {
    EXPECT_EQ(state.DuplicatePairs[k].FirstText, "ASHBY");
    EXPECT_EQ(state.DuplicatePairs[k].SecondText, "Ashby");
  }

  EXPECT_TRUE(ScanDistrictDuplicates(state, 1, false));
  EXPECT_EQ(state.DuplicatePairCount(), 1);
}

// More pairs than the 16-bit count can hold: the count stops at its largest
// value instead of wrapping to a negative number.
TEST(ScanDistrictDuplicatesTest, PairCountStopsAtSixteenBitLimit) {
  DistrictDocument state = MakeState(
      {MakeDistrict("Ashby", 1837, 1, 9999, 8, std::vector<std::string>(40000, "Ashby"))});
  EXPECT_TRUE(ScanDistrictDuplicates(state, 1, false));
  EXPECT_EQ(state.District(1).DuplicateCount, 32767);
  EXPECT_EQ(state.DuplicatePairCount(), 39999);
}

}  // namespace
}  // namespace quorvin

namespace quorvin {
namespace {

// The scans sort packed entries; the order, equal keys included, must be the
// one the plain sort of VariationSortItem by string keys gives.
TEST(PackedSortTest, SameOrderAsTheSortOfStringKeys) {
  std::mt19937 random(7);
  const std::vector<std::string> stems = {
      "ASHBY",     "ashby", "Ashby de la Zouch", "ASHBY DE LA",  "Ashby de la ", "", "Ashby\xe9",
      "ASHBY\xc9", "A",     "Abcdefghijk",       "ABCDEFGHIJKL", "abcdefghijklm"};
  for (int round = 0; round < 20; ++round) {
    const int count = 50 + round * 40;
    std::vector<std::string> keys;
    for (int k = 0; k < count; ++k) {
      std::string key = stems[random() % stems.size()];
      if (random() % 2 == 0) key += static_cast<char>('a' + random() % 3);
      keys.push_back(key);
    }
    std::vector<VariationSortItem> plain(keys.size() + 1);
    std::vector<SlotSortEntry> packed(keys.size() + 1);
    for (size_t k = 1; k <= keys.size(); ++k) {
      plain[k].Key = UpperCase(keys[k - 1]);
      plain[k].SlotIndex = static_cast<int32_t>(k);
      packed[k] = SlotSortEntry{PackedKey::Of(keys[k - 1]), 1, static_cast<int32_t>(k)};
    }
    const auto n = static_cast<int32_t>(keys.size());
    SortVariationItems(plain, 1, n);
    const auto keyText = [&keys](const SlotSortEntry& e) {
      return std::string_view(keys[static_cast<size_t>(e.Slot) - 1]);
    };
    const SlotEntryLess<decltype(keyText)> less{keyText};
    std::vector<SlotSortEntry> parallel = packed;
    QuickSortItems(packed.data(), 1, n, less);
    for (size_t k = 1; k <= keys.size(); ++k) {
      ASSERT_EQ(packed[k].Slot, plain[k].SlotIndex) << "round " << round << " at " << k;
    }
    ParallelQuickSortItems(parallel.data(), 1, n, less, 3);
    for (size_t k = 1; k <= keys.size(); ++k) ASSERT_EQ(parallel[k].Slot, packed[k].Slot);
  }
}

// Large enough for the parts of the first partitions to go to threads.
TEST(PackedSortTest, SortOnThreadsGivesTheSameOrder) {
  std::mt19937 random(11);
  std::vector<std::string> keys(200000);
  for (std::string& key : keys) {
    key = std::string(1 + random() % 14, 'A');
    for (char& c : key) c = static_cast<char>('A' + random() % 3);
  }
  std::vector<SlotSortEntry> one(keys.size() + 1);
  for (size_t k = 1; k <= keys.size(); ++k) {
    one[k] = SlotSortEntry{PackedKey::Of(keys[k - 1]), 1, static_cast<int32_t>(k)};
  }
  std::vector<SlotSortEntry> many = one;
  const auto keyText = [&keys](const SlotSortEntry& e) {
    return std::string_view(keys[static_cast<size_t>(e.Slot) - 1]);
  };
  const SlotEntryLess<decltype(keyText)> less{keyText};
  const auto n = static_cast<int32_t>(keys.size());
  QuickSortItems(one.data(), 1, n, less);
  ParallelQuickSortItems(many.data(), 1, n, less, 3);
  for (size_t k = 1; k <= keys.size(); ++k) ASSERT_EQ(many[k].Slot, one[k].Slot) << k;
}

}  // namespace
}  // namespace quorvin
