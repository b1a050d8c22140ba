// The ranked sort of the check across the whole file: ranking the keys first
// and sorting by rank must move the entries exactly as the quicksort on the
// keys does, since the order among equal keys is what the scans report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/code_page.h"
#include "core/complete_check.h"
#include "core/district_file.h"
#include "core/duplicates.h"
#include "core/fast/block_partition.h"
#include "core/fast/key_groups.h"
#include "core/fast/quick_sort.h"
#include "core/fast/ranking.h"
#include "core/variation_rules.h"
#include "core/variation_sort.h"
#include "tests/core_support/district_file_generator.h"
#include "tests/core_support/state_builder.h"

namespace quorvin {
namespace {

struct KeysCase {
  const char* Name;
  std::function<std::vector<std::string>(std::mt19937&)> Keys;
};

std::string RandomText(std::mt19937& random, std::string_view alphabet, size_t shortest,
                       size_t longest) {
  std::string text(shortest + random() % (longest - shortest + 1), ' ');
  for (char& c : text) c = alphabet[random() % alphabet.size()];
  return text;
}

std::vector<std::string> Repeat(size_t count, const std::function<std::string(size_t)>& make) {
  std::vector<std::string> keys;
  for (size_t k = 0; k < count; ++k) keys.push_back(make(k));
  return keys;
}

const std::vector<KeysCase>& KeysCases() {
  static const std::vector<KeysCase> cases = {
      {"FewLettersEveryLength",
       [](std::mt19937& random) {
         return Repeat(3000, [&](size_t) { return RandomText(random, "aAbB ", 0, 16); });
       }},
      // Every key shares its packed bytes: only the texts order them, in runs
      // held in the scratch and in one run too long for it.
      {"SharedElevenBytePrefix",
       [](std::mt19937& random) {
         return Repeat(9000,
                       [&](size_t) { return "Bromterstead" + RandomText(random, "aAB ", 0, 4); });
       }},
      {"OneLongKeyMany",
       [](std::mt19937&) {
         return Repeat(6000, [](size_t) { return std::string("Smithton upon Sea"); });
       }},
      {"OneShortKeyMany",
       [](std::mt19937&) { return Repeat(6000, [](size_t) { return std::string("Ash"); }); }},
      // Spaces kept before a suffix, around the packed length.
      {"TrailingSpaces",
       [](std::mt19937& random) {
         const std::vector<std::string> stems = {"Smith",       "SMITH",       "Smithtonbury",
                                                 "smithtonbur", "Smithtonbur", ""};
         return Repeat(4000, [&](size_t) {
           return stems[random() % stems.size()] + std::string(random() % 4, ' ');
         });
       }},
      // Bytes at both ends of the order, deleted slots and code-page capitals.
      {"ExtremeBytes",
       [](std::mt19937& random) {
         return Repeat(5000, [&](size_t k) {
           if (k % 7 == 0) return std::string(DeletedSlotText);
           return RandomText(random, std::string_view("\0\x01\t \xff\xe9\xc9z", 9), 0, 14);
         });
       }},
      // Enough entries for every thread and for the move back in halves.
      {"LargeMixed",
       [](std::mt19937& random) {
         const std::vector<std::string> stems = {"Kingswin", "Bromterstead by Camwickhurst",
                                                 "Ashby de la Zouch", "Brent", "Ab"};
         return Repeat(70000, [&](size_t) {
           std::string key = stems[random() % stems.size()];
           if (random() % 2 == 0) key += RandomText(random, "eE s", 0, 3);
           return key;
         });
       }},
  };
  return cases;
}

void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.Name; }

// Entry k holds keys[k - 1] as district (k - 1) / 5 + 1, slot (k - 1) % 5,
// as the check puts five entries of a district one after the other.
std::vector<SlotSortEntry> EntriesOf(const std::vector<std::string>& keys) {
  std::vector<SlotSortEntry> entries(keys.size() + 1);
  for (size_t k = 1; k <= keys.size(); ++k) {
    entries[k] = SlotSortEntry{PackedKey::Of(keys[k - 1]), static_cast<int32_t>((k - 1) / 5 + 1),
                               static_cast<int32_t>((k - 1) % 5)};
  }
  return entries;
}

class RankedSortTest : public testing::TestWithParam<KeysCase> {};

// Entry k keyed by keys[k - 1], at position k.
std::vector<RankSlot> KeyedOf(const std::vector<std::string>& keys) {
  std::vector<RankSlot> entries(keys.size() + 1);
  for (size_t k = 1; k <= keys.size(); ++k) {
    entries[k] = RankSlot(KeyedEntry{PackedKey::Of(keys[k - 1]), static_cast<uint32_t>(k)});
  }
  return entries;
}

TEST_P(RankedSortTest, SortingByRankMovesEntriesAsSortingByKey) {
  std::mt19937 random(7);
  const std::vector<std::string> keys = GetParam().Keys(random);
  const auto n = static_cast<int32_t>(keys.size());
  const auto positionOf = [](const SlotSortEntry& e) {
    return static_cast<uint32_t>((e.District - 1) * 5 + e.Slot + 1);
  };
  const auto keyText = [&](const SlotSortEntry& e) {
    return std::string_view(keys[positionOf(e) - 1]);
  };
  const auto keyedText = [&](const KeyedEntry& e) {
    return std::string_view(keys[e.Position - 1]);
  };
  std::vector<SlotSortEntry> expected = EntriesOf(keys);
  QuickSortItems(expected.data(), 1, n, SlotEntryLess<decltype(keyText)>{keyText});
  const std::vector<uint32_t> plainRanks =
      PlainRanks(std::vector<std::string_view>(keys.begin(), keys.end()));

  const RankParts oneThread{0, std::numeric_limits<size_t>::max()};
  const RankParts manyParts{3, 1};
  for (const RankParts& work : {oneThread, manyParts}) {
    SCOPED_TRACE(work.Depth == 0 ? "one thread" : "many parts");
    // Left in key order: ranks never fall, each entry ranked as the plain
    // ranks and found once.
    std::vector<RankSlot> inKeyOrder = KeyedOf(keys);
    RankInKeyOrder(inKeyOrder.data(), n, keyedText, work);
    std::vector<bool> seen(keys.size() + 1, false);
    for (int32_t k = 1; k <= n; ++k) {
      const RankedEntry& entry = inKeyOrder[static_cast<size_t>(k)].Ranked;
      ASSERT_FALSE(seen[entry.Position]) << "at " << k;
      seen[entry.Position] = true;
      ASSERT_EQ(entry.Rank, plainRanks[entry.Position - 1]) << "in key order, at " << k;
      if (k > 1) {
        ASSERT_LE(inKeyOrder[static_cast<size_t>(k) - 1].Ranked.Rank, entry.Rank) << k;
      }
    }
    std::vector<RankSlot> ranked = KeyedOf(keys);
    RankEntries(ranked.data(), n, keyedText, work);
    // Back in file order, each knowing its place, ranked as the plain ranks.
    for (int32_t k = 1; k <= n; ++k) {
      ASSERT_EQ(ranked[static_cast<size_t>(k)].Ranked.Position, static_cast<uint32_t>(k));
      ASSERT_EQ(ranked[static_cast<size_t>(k)].Ranked.Rank, plainRanks[static_cast<size_t>(k) - 1])
          << "at " << k;
    }
    std::vector<RankSlot> parallel = ranked;
    QuickSortItems(ranked.data(), 1, n, RankLess{});
    ParallelQuickSortItems(parallel.data(), 1, n, RankLess{}, 3);
    for (size_t k = 1; k <= keys.size(); ++k) {
      ASSERT_EQ(ranked[k].Ranked.Position, positionOf(expected[k])) << "at " << k;
      ASSERT_EQ(parallel[k].Ranked.Position, positionOf(expected[k])) << "on threads, at " << k;
    }
    // Neighbours share a rank exactly when their keys are equal in capitals.
    for (size_t k = 1; k < keys.size(); ++k) {
      const std::string_view a = keys[ranked[k].Ranked.Position - 1];
      const std::string_view b = keys[ranked[k + 1].Ranked.Position - 1];
      const bool equalKeys = UpperCase(a) == UpperCase(b);
      ASSERT_EQ(ranked[k].Ranked.Rank == ranked[k + 1].Ranked.Rank, equalKeys) << "at " << k;
      ASSERT_LE(ranked[k].Ranked.Rank, ranked[k + 1].Ranked.Rank) << "at " << k;
    }
  }
}

// The sort that marks its groups as it goes: the entries end in key order,
// each once, and an entry is marked as starting a group exactly where its key
// in capitals differs from the one before it.
TEST_P(RankedSortTest, SortingInKeyOrderMarksWhereEachGroupStarts) {
  std::mt19937 random(5);
  const std::vector<std::string> keys = GetParam().Keys(random);
  const auto n = static_cast<int32_t>(keys.size());
  const auto keyedText = [&](const KeyedEntry& e) {
    return std::string_view(keys[e.Position - 1]);
  };
  std::vector<std::string_view> plain(keys.begin(), keys.end());
  std::sort(plain.begin(), plain.end(), PlainKeyLess);
  for (const RankParts& work : {RankParts{0, std::numeric_limits<size_t>::max()}, RankParts{3, 1},
                                RankParts{3, 700}}) {
    SCOPED_TRACE(work.MinimumPart);
    std::vector<RankSlot> sorted = KeyedOf(keys);
    SortInKeyOrder(sorted.data(), n, keyedText, work);
    std::vector<bool> seen(keys.size() + 1, false);
    for (int32_t k = 1; k <= n; ++k) {
      const RankedEntry& entry = sorted[static_cast<size_t>(k)].Ranked;
      ASSERT_FALSE(seen[entry.Position]) << "at " << k;
      seen[entry.Position] = true;
      const std::string_view key = keys[entry.Position - 1];
      ASSERT_EQ(UpperCase(key), UpperCase(plain[static_cast<size_t>(k) - 1])) << "at " << k;
      const bool starts = k == 1 || UpperCase(key) != UpperCase(plain[static_cast<size_t>(k) - 2]);
      ASSERT_EQ(entry.Rank, starts ? 1u : 0u) << "at " << k;
      ASSERT_EQ(entry.Hash, 0u) << "at " << k;
    }
  }
}

// A caller's warming of the way to the texts: every step is asked for the
// entries whose texts are fetched and for no others, the first while the
// entry is still keyed with its own key, each next with the token of the
// step before, and the ranks come out as without it.
struct RecordedWarming {
  static constexpr int Steps = 3;
  const std::vector<std::string>* Keys = nullptr;
  std::mutex* Lock = nullptr;
  std::set<std::pair<uint32_t, int>>* Asked = nullptr;
  KeyWarmToken First(const KeyedEntry& entry) const {
    EXPECT_GE(entry.Position, 1u);
    EXPECT_LE(entry.Position, Keys->size());
    if (entry.Position < 1 || entry.Position > Keys->size()) return {};
    EXPECT_EQ(PackedKey::Compare(entry.Key, PackedKey::Of((*Keys)[entry.Position - 1])), 0);
    return Record(entry.Position, 0);
  }
  KeyWarmToken Next(int step, KeyWarmToken token) const {
    EXPECT_EQ(token.Slot, step - 1);
    return Record(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(token.Address)), step);
  }
  KeyWarmToken Record(uint32_t position, int step) const {
    const std::lock_guard<std::mutex> hold(*Lock);
    Asked->insert({position, step});
    return {reinterpret_cast<const void*>(uintptr_t{position}), step};
  }
};

TEST_P(RankedSortTest, WarmingAsksForTheTextsFetchedAndChangesNothing) {
  std::mt19937 random(11);
  const std::vector<std::string> keys = GetParam().Keys(random);
  const auto n = static_cast<int32_t>(keys.size());
  for (const RankParts& work : {RankParts{0, std::numeric_limits<size_t>::max()}, RankParts{3, 1}}) {
    SCOPED_TRACE(work.Depth == 0 ? "one thread" : "many parts");
    std::mutex lock;
    std::set<uint32_t> fetched;
    std::set<std::pair<uint32_t, int>> asked;
    const auto keyedText = [&](const KeyedEntry& e) {
      const std::lock_guard<std::mutex> hold(lock);
      fetched.insert(e.Position);
      return std::string_view(keys[e.Position - 1]);
    };
    std::vector<RankSlot> plain = KeyedOf(keys);
    RankInKeyOrder(plain.data(), n, keyedText, work);
    fetched.clear();
    std::vector<RankSlot> warmed = KeyedOf(keys);
    RankInKeyOrder(warmed.data(), n, keyedText, work, RecordedWarming{&keys, &lock, &asked});
    std::set<std::pair<uint32_t, int>> expected;
    for (const uint32_t position : fetched) {
      for (int step = 0; step < RecordedWarming::Steps; ++step) expected.insert({position, step});
    }
    EXPECT_EQ(asked, expected);
    for (size_t k = 1; k <= keys.size(); ++k) {
      ASSERT_EQ(warmed[k].Ranked.Rank, plain[k].Ranked.Rank) << "at " << k;
      ASSERT_EQ(warmed[k].Ranked.Position, plain[k].Ranked.Position) << "at " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, RankedSortTest, testing::ValuesIn(KeysCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// The check as it ran before the ranks: the quicksort on the keys, then the
// rule on every pair of neighbours.
std::vector<CompleteCheckPair> PairsByKeySort(const DistrictDocument& state) {
  std::vector<SlotSortEntry> items(1);
  const auto keyOf = [&state](int32_t d, int32_t slot) -> std::string_view {
    const DistrictRecord& district = state.District(d);
    return slot == 0 ? district.Name.View() : CoreFormOf(district.Variations[slot].Text).Core;
  };
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
    if (state.District(d).IsRetainedLine) continue;
    for (int32_t v = 0; v <= state.District(d).VariationCount(); ++v) {
      items.push_back(SlotSortEntry{PackedKey::Of(keyOf(d, v)), d, v});
    }
  }
  const auto keyText = [&keyOf](const SlotSortEntry& e) { return keyOf(e.District, e.Slot); };
  const auto n = static_cast<int32_t>(items.size() - 1);
  QuickSortItems(items.data(), 1, n, SlotEntryLess<decltype(keyText)>{keyText});
  const auto textOf = [&state](const SlotSortEntry& e) {
    const DistrictRecord& district = state.District(e.District);
    return e.Slot == 0 ? UpperCase(district.Name.View())
                       : std::string(district.Variations[e.Slot].Text.View());
  };
  std::vector<CompleteCheckPair> pairs;
  for (int32_t k = 1; k < n; ++k) {
    const SlotSortEntry& a = items[static_cast<size_t>(k)];
    const SlotSortEntry& b = items[static_cast<size_t>(k) + 1];
    if (IsDuplicateVariation(textOf(a), textOf(b), a.District, b.District, state.Districts)) {
      pairs.push_back(CompleteCheckPair{a.District, a.Slot, b.District, b.Slot});
    }
  }
  return pairs;
}

DistrictDocument Read(const std::string& bytes) {
  DistrictDocument state = ReadState(bytes, GeneratedLowercaseWords());
  return state;
}

std::vector<std::string> Describe(const std::vector<CompleteCheckPair>& pairs) {
  std::vector<std::string> lines;
  for (const CompleteCheckPair& p : pairs) {
    lines.push_back(std::to_string(p.FirstDistrict) + "." + std::to_string(p.FirstSlot) + "-" +
                    std::to_string(p.SecondDistrict) + "." + std::to_string(p.SecondSlot));
  }
  return lines;
}

TEST(RankedCompleteCheck, FindsThePairsTheKeySortFinds) {
  // Names equal to variations, spaces kept before suffixes (within a district
  // and across two), suffixes and dates,
  // deleted slots, long shared prefixes and one district repeated.
  const std::string Fields = "+Lancs++1837+1+9999+5+1+";
  std::string handMade;
  const char* const lines[] = {
      "Smithton|Smithton |Smithton %Lancs|SMITHTON|!Smithton",
      "Bromterstead by Camwickhurst|Bromterstead by Camwickhurst |bromterstead by camwickhurst",
      "Bromterstead by Camwick|Bromterstead by Camwickhurst%Lancs|Bromterstead",
      "Smithton|smithton|%Smithton|Smith ton",
      "Ashby|Ashby  |ashby|Ashbie|Ashby|Smithton",
      "Dalby|Kirkby|Dalbie %Lancs|Dalbie",
      "Elton|Kirkby !x",
  };
  for (const char* line : lines) {
    std::string text(line);
    const size_t bar = text.find('|');
    handMade += text.substr(0, bar) + Fields + text.substr(bar) + "\r\n";
  }
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  const Case cases[] = {
      {"HandMade", handMade},
      {"Generated300", GenerateDistrictFile(300, 3)},
      {"Generated6000", GenerateDistrictFile(6000, 20240601)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    DistrictDocument state = Read(c.Bytes);
    // A deleted slot keeps its place among the entries.
    state.DeleteVariation(1, 2);
    const std::vector<CompleteCheckPair> expected = PairsByKeySort(state);
    EXPECT_EQ(Describe(CompleteCheckPairs(state)), Describe(expected));
    const CompleteCheckResult result = CompleteVariationCheck(state);
    EXPECT_EQ(Describe(result.Places), Describe(expected));
    ASSERT_EQ(result.Lines.size(), expected.empty() ? 1u : expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
      std::string line;
      AppendCompleteCheckLine(line, state, expected[k]);
      EXPECT_EQ(result.Lines[k], line);
    }
  }
}

}  // namespace
}  // namespace quorvin

namespace quorvin {
namespace {

// Values compared, identities carried: equal values show where each went.
struct Tagged {
  int32_t Value = 0;
  int32_t Id = 0;
  bool operator==(const Tagged& other) const { return Value == other.Value && Id == other.Id; }
};
const auto TaggedLess = [](const Tagged& a, const Tagged& b) { return a.Value < b.Value; };

std::vector<Tagged> Shaped(const char* shape, int32_t size, std::mt19937& random) {
  std::vector<Tagged> items(static_cast<size_t>(size));
  for (int32_t k = 0; k < size; ++k) {
    const std::string_view s(shape);
    int32_t value = 0;
    if (s == "random") value = static_cast<int32_t>(random() % 1000);
    if (s == "fewValues") value = static_cast<int32_t>(random() % 3);
    if (s == "allEqual") value = 5;
    if (s == "ascending") value = k;
    if (s == "descending") value = size - k;
    if (s == "organPipe") value = std::min(k, size - k);
    if (s == "nearlySorted") value = k + static_cast<int32_t>(random() % 3);
    items[static_cast<size_t>(k)] = Tagged{value, k};
  }
  return items;
}

const char* const Shapes[] = {"random",     "fewValues", "allEqual",    "ascending",
                              "descending", "organPipe", "nearlySorted"};

// The same less, marked cheap: partitions go by blocks.
struct CheapTaggedLess {
  static constexpr bool IsCheap = true;
  bool operator()(const Tagged& a, const Tagged& b) const { return a.Value < b.Value; }
};
static_assert(IsCheapLess<CheapTaggedLess> && !IsCheapLess<decltype(TaggedLess)>);

TEST(PartitionInBlocks, SwapsAndStopsAsThePlainPartition) {
  std::mt19937 random(3);
  for (const char* shape : Shapes) {
    for (int32_t size = 2; size <= 700; size += (size < 140 ? 1 : 37)) {
      const std::vector<Tagged> items = Shaped(shape, size, random);
      std::vector<Tagged> plain = items;
      std::vector<Tagged> blocks = items;
      int32_t i1 = 0, j1 = 0, i2 = 0, j2 = 0;
      PartitionItems(plain.data(), 0, size - 1, TaggedLess, i1, j1);
      PartitionItems(blocks.data(), 0, size - 1, CheapTaggedLess{}, i2, j2);
      ASSERT_TRUE(plain == blocks) << shape << " size " << size;
      ASSERT_EQ(std::make_pair(i1, j1), std::make_pair(i2, j2)) << shape << " size " << size;
    }
  }
}

TEST(PartitionInBlocks, PutsEveryItemThatGoesLeftFirst) {
  std::mt19937 random(9);
  for (const char* shape : Shapes) {
    for (int32_t size = 0; size <= 1000; size += (size < 140 ? 1 : 61)) {
      std::vector<Tagged> items = Shaped(shape, size, random);
      const int32_t middle = static_cast<int32_t>(random() % 1001);
      const auto goesLeft = [middle](const Tagged& t) { return t.Value <= middle; };
      std::vector<int32_t> before;
      for (const Tagged& t : items) before.push_back(t.Id);
      PartitionInBlocks(items.data(), items.data() + items.size(), goesLeft);
      ASSERT_TRUE(std::is_partitioned(items.begin(), items.end(), goesLeft)) << shape << size;
      std::vector<int32_t> after;
      for (const Tagged& t : items) after.push_back(t.Id);
      std::sort(after.begin(), after.end());
      ASSERT_EQ(after, before) << shape << " size " << size;
    }
  }
}

TEST(PartitionInBlocks, SortGivesThePlainOrder) {
  std::mt19937 random(5);
  for (const char* shape : {"random", "fewValues", "allEqual", "ascending", "nearlySorted"}) {
    const std::vector<Tagged> items = Shaped(shape, 300000, random);
    std::vector<Tagged> plain = items;
    std::vector<Tagged> blocks = items;
    std::vector<Tagged> onThreads = items;
    const auto last = static_cast<int32_t>(items.size() - 1);
    QuickSortItems(plain.data(), 0, last, TaggedLess);
    QuickSortItems(blocks.data(), 0, last, CheapTaggedLess{});
    ParallelQuickSortItems(onThreads.data(), 0, last, CheapTaggedLess{}, 3);
    ASSERT_TRUE(plain == blocks) << shape;
    ASSERT_TRUE(plain == onThreads) << shape;
  }
}

// Entries in file order named by their index in key order (their ranks'
// order, file order among equal ranks), sorted by their groups: each way
// must move them as the quicksort on their ranks does.
// The partition step on indexes that tests a block of them at once swaps
// and stops where the step that tests them one by one does, and where the
// plain loop does: random indexes around pivot groups of every size, with
// few and many stops on each side.
TEST(KeyGroups, MaskedPartitionStepsAsThePlainLoop) {
  // The same test without its masks: the partition by blocks one by one.
  struct OneByOne {
    GroupPivotTest Test;
    bool Below(uint32_t x) const { return Test.Below(x); }
    bool Above(uint32_t x) const { return Test.Above(x); }
  };
  std::mt19937 random(41);
  for (int round = 0; round < 3000; ++round) {
    const auto n = static_cast<int32_t>(1 + random() % 900);
    const uint32_t range = 1 + random() % 3000;
    std::vector<uint32_t> items(static_cast<size_t>(n) + 1);
    for (int32_t k = 1; k <= n; ++k) items[static_cast<size_t>(k)] = 1 + random() % range;
    // Now and then values about the middle and the top of the unsigned range.
    if (round % 7 == 0) {
      for (uint32_t& x : items) x += 0x7FFFF000u + (random() % 2) * 0x80000000u;
    }
    const uint32_t start = items[static_cast<size_t>(1 + random() % static_cast<uint32_t>(n))];
    const uint32_t end = start + random() % 40;
    const GroupPivotTest test{start, end};
    std::vector<uint32_t> masked = items;
    std::vector<uint32_t> blocks = items;
    std::vector<uint32_t> plain = items;
    int32_t i1 = 1, j1 = n, i2 = 1, j2 = n, i3 = 1, j3 = n;
    PartitionItemsInBlocks(masked.data(), 1, n, test, i1, j1);
    PartitionItemsInBlocks(blocks.data(), 1, n, OneByOne{test}, i2, j2);
    PartitionItemsFrom(plain.data(), 1, n, test, i3, j3);
    ASSERT_EQ(blocks, plain) << "round " << round;
    ASSERT_EQ(masked, plain) << "round " << round;
    ASSERT_EQ(i1, i3) << "round " << round;
    ASSERT_EQ(j1, j3) << "round " << round;
    ASSERT_EQ(i2, i3) << "round " << round;
    ASSERT_EQ(j2, j3) << "round " << round;
  }
}

TEST(KeyGroups, SortingIndexesMovesEntriesAsSortingRanks) {
  std::mt19937 random(11);
  std::vector<std::pair<std::string, std::vector<Tagged>>> inputs;
  for (const int32_t size : {1, 2, 3, 5, 17, 64, 129, 300, 1000, 30000}) {
    for (const char* shape : Shapes) inputs.emplace_back(shape, Shaped(shape, size, random));
    // Mostly distinct ranks, some twice or three times: as in a district file.
    std::vector<Tagged> mixed(static_cast<size_t>(size));
    for (int32_t k = 0; k < size; ++k) {
      mixed[static_cast<size_t>(k)] =
          Tagged{static_cast<int32_t>(random() % (size + size / 3 + 1)), k};
    }
    inputs.emplace_back("mixed", mixed);
  }
  for (const auto& [shape, ranks] : inputs) {
    const auto n = static_cast<int32_t>(ranks.size());
    SCOPED_TRACE(shape + " size " + std::to_string(n));
    // Entry k (1..n) has rank ranks[k - 1].Value.
    std::vector<Tagged> byRank(ranks.size() + 1);
    for (int32_t k = 1; k <= n; ++k)
      byRank[static_cast<size_t>(k)] = Tagged{ranks[static_cast<size_t>(k) - 1].Value, k};
    std::vector<Tagged> keyOrder(byRank.begin() + 1, byRank.end());
    std::stable_sort(keyOrder.begin(), keyOrder.end(), TaggedLess);
    std::vector<KeyOrderSlot> slots(byRank.size());
    WriteKeyGroups(
        reinterpret_cast<unsigned char*>(slots.data()), static_cast<uint32_t>(n),
        [&](uint32_t s) { return static_cast<uint32_t>(keyOrder[s - 1].Id); },
        [&](uint32_t s) { return static_cast<uint32_t>(keyOrder[s - 1].Value); });
    std::vector<uint32_t> indexes(byRank.size(), 0);
    for (uint32_t s = 1; s <= static_cast<uint32_t>(n); ++s) indexes[slots[s].Position] = s;
    const GroupOrder order(slots.data());

    std::vector<Tagged> expected = byRank;
    QuickSortItems(expected.data(), 1, n, TaggedLess);
    std::vector<uint32_t> settled = indexes;
    std::vector<uint32_t> sorted = indexes;
    std::vector<uint32_t> onThreads = indexes;
    QuickSortSpan(settled.data(), 1, n, order, order.Whole(static_cast<uint32_t>(n)));
    QuickSortItems(sorted.data(), 1, n, order);
    ParallelQuickSortSpan(onThreads.data(), 1, n, order, 3, order.Whole(static_cast<uint32_t>(n)));
    std::vector<uint32_t> plain = indexes;
    if (n <= 1000) PlainQuickSortItems(plain.data(), 1, n, order);
    for (int32_t k = 1; k <= n; ++k) {
      const auto at = static_cast<size_t>(k);
      const auto position = static_cast<uint32_t>(expected[at].Id);
      ASSERT_EQ(slots[settled[at]].Position, position) << "settled, at " << k;
      ASSERT_EQ(slots[sorted[at]].Position, position) << "sorted, at " << k;
      ASSERT_EQ(slots[onThreads[at]].Position, position) << "on threads, at " << k;
      if (n <= 1000) {
        ASSERT_EQ(slots[plain[at]].Position, position) << "plain, at " << k;
      }
      if (k < n) {
        ASSERT_EQ(order.Same(settled[at], settled[at + 1]),
                  expected[at].Value == expected[at + 1].Value)
            << "at " << k;
      }
    }
  }
}

}  // namespace
}  // namespace quorvin
