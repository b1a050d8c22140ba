#include "core/district_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/district_file.h"
#include "core/parallel_work.h"
#include "core/repair_joins.h"
#include "tests/core_support/district_file_generator.h"
#include "tests/core_support/silent_feedback.h"

namespace quorvin {
namespace {

TEST(StoredTextTest, ReadsComparesAndJoinsLikeAString) {
  const std::string bytes = "Ashby|Asbey";
  StoredText borrowed = StoredText::Borrowed(std::string_view(bytes).substr(6));
  EXPECT_EQ(borrowed, "Asbey");
  EXPECT_EQ(borrowed.data(), bytes.data() + 6);  // no copy of what was read
  const StoredText copy = borrowed;              // a copy owns its bytes
  EXPECT_NE(copy.data(), borrowed.data());
  EXPECT_EQ(copy, borrowed);
  EXPECT_EQ("District " + copy + ".", "District Asbey.");
  std::string line = "x";
  line += copy;
  EXPECT_EQ(line, "xAsbey");

  StoredText owned;
  EXPECT_TRUE(owned.empty());
  owned = std::string("Ash\tby");
  EXPECT_EQ(owned.size(), 6u);
  owned = owned.View().substr(0, 3);  // a part of itself
  EXPECT_EQ(owned, "Ash");
  owned = "";
  EXPECT_TRUE(owned.empty());

  // Texts too long to point at are copied, and read back the same.
  const std::string longText(70000, 'a');
  EXPECT_EQ(StoredText::Borrowed(longText), longText);
  std::string zeros("a\0b", 3);
  EXPECT_EQ(StoredText(zeros).View(), zeros);
}

TEST(VolumeFieldsTest, ElementsOneToSixFromTheFieldsAsTheyStood) {
  struct Case {
    const char* fields;
    std::vector<std::string> elements;  // 0..6
    std::string shown;
  };
  const Case cases[] = {
      {"", {"", "", "", "", "", "", ""}, ""},
      {"7a+", {"", "7a", "", "", "", "", ""}, "7a"},
      {"+8", {"", "", "8", "", "", "", ""}, "8"},
      {"7a+7b+8+9+10+11  ", {"", "7a", "7b", "8", "9", "10", "11  "}, "7a+7b+8+9+10+11  "},
      {"+7a++8+", {"", "", "7a", "", "8", "", ""}, "7a+8"},
      // A seventh piece is no volume.
      {"1+2+3+4+5+6+7", {"", "1", "2", "3", "4", "5", "6"}, "1+2+3+4+5+6"},
  };
  for (const Case& c : cases) {
    VolumeFields volumes;
    volumes.Assign(StoredText(std::string_view(c.fields)));
    std::vector<std::string> elements;
    for (size_t k = 0; k < volumes.size(); ++k) elements.emplace_back(volumes[k]);
    EXPECT_EQ(elements, c.elements) << c.fields;
    EXPECT_EQ(volumes[7], "") << c.fields;
    EXPECT_EQ(volumes.Shown(), c.shown) << c.fields;
  }
}

DistrictRecord Retained(const std::string& line) {
  DistrictRecord record;
  record.IsRetainedLine = true;
  record.Name = line;
  record.LineText = line;
  return record;
}

TEST(DistrictListTest, EveryNumberFindsARecordOrNothing) {
  DistrictDocument state;
  DistrictRecord ashby;
  ashby.Name = "Ashby";
  state.Districts.Append(Retained(""));
  state.Districts.Append(std::move(ashby));
  state.Districts.Append(Retained("# note"));
  ASSERT_EQ(state.DistrictCount(), 3);

  EXPECT_TRUE(state.District(1).IsRetainedLine);
  EXPECT_EQ(state.District(2).Name, "Ashby");
  EXPECT_EQ(state.District(3).LineText, "# note");
  for (const int32_t N : {0, -1, 4, 1 << 30}) {
    EXPECT_TRUE(state.District(N).IsRetainedLine) << N;
    EXPECT_TRUE(state.District(N).Name.empty()) << N;
    EXPECT_EQ(state.EditDistrict(N), nullptr) << N;
  }
  // Retained lines are never edited.
  EXPECT_EQ(state.EditDistrict(1), nullptr);
  EXPECT_EQ(state.EditDistrict(3), nullptr);
  ASSERT_NE(state.EditDistrict(2), nullptr);

  state.Districts.Clear();
  EXPECT_EQ(state.DistrictCount(), 0);
  EXPECT_EQ(state.EditDistrict(2), nullptr);
}

// Every call that may change the list gives it a new stamp; reading keeps
// it; a move takes it along, and a copy is a list of its own.
TEST(DistrictListTest, EveryChangeGivesANewStamp) {
  const auto filled = [] {
    DistrictList list;
    DistrictRecord ashby;
    ashby.Name = "Ashby";
    list.Append(std::move(ashby));
    list.Append(Retained("# note"));
    return list;
  };
  const std::vector<std::pair<const char*, void (*)(DistrictList&)>> changes = {
      {"Editable", [](DistrictList& list) { list.Editable(1); }},
      {"Editable of no line", [](DistrictList& list) { list.Editable(9); }},
      {"Append", [](DistrictList& list) { list.Append(Retained("")); }},
      {"Reserve", [](DistrictList& list) { list.Reserve(4, 4); }},
      {"Truncate", [](DistrictList& list) { list.Truncate(1); }},
      {"Clear", [](DistrictList& list) { list.Clear(); }},
      {"Prepare", [](DistrictList& list) { list.Prepare(3, 1); }},
      {"StretchOf", [](DistrictList& list) { list.StretchOf(0, 1, 0, 1); }},
      {"assigned a copy", [](DistrictList& list) { list = DistrictList(list); }},
  };
  for (const auto& [name, change] : changes) {
    DistrictList list = filled();
    const uint64_t before = list.Stamp();
    EXPECT_EQ(list[1].Name, "Ashby");
    EXPECT_EQ(list.Stamp(), before) << "reading";
    change(list);
    EXPECT_NE(list.Stamp(), before) << name;
  }
  DistrictList list = filled();
  const uint64_t stamp = list.Stamp();
  DistrictList moved(std::move(list));
  EXPECT_EQ(moved.Stamp(), stamp);
  EXPECT_NE(list.Stamp(), stamp);
  DistrictList assigned;
  assigned = std::move(moved);
  EXPECT_EQ(assigned.Stamp(), stamp);
  EXPECT_NE(moved.Stamp(), stamp);
  const DistrictList copy(assigned);
  EXPECT_NE(copy.Stamp(), stamp);
  EXPECT_EQ(assigned.Stamp(), stamp);
}

TEST(DistrictRecordTest, SlotOperationsKeepTheCountAndTheFacts) {
  DistrictDocument state;
  state.LowercaseWords = {"", "upon"};
  DistrictRecord record;
  record.Name = "Ashby";
  state.Districts.Append(std::move(record));

  EXPECT_EQ(state.AppendVariation(1, "Ashby"), 1);
  EXPECT_EQ(state.AppendVariation(1, " Asbey"), 2);
  EXPECT_EQ(state.AppendVariation(1, "Ash*by"), 3);
  EXPECT_EQ(state.AppendVariation(1, "ASHBY upon trent"), 4);
  EXPECT_EQ(state.AppendVariation(2, "Nowhere"), 0);
  const DistrictRecord& d = state.District(1);
  ASSERT_EQ(d.VariationCount(), 4);
  const auto facts = [&d](int32_t j) {
    const VariationEntry& e = d.Variations[j];
    return std::vector<bool>{e.IsInvalid, e.HasWarning, e.UnusualCapitals};
  };
  EXPECT_EQ(facts(1), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(facts(2), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(facts(3), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(facts(4), (std::vector<bool>{false, false, true}));

  EXPECT_TRUE(state.SetVariationText(1, 2, "Asbey"));
  EXPECT_EQ(facts(2), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(state.SetVariationText(1, 4, "%"));
  EXPECT_EQ(facts(4), (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(state.SetVariationText(1, 5, "Ashby"));
  EXPECT_FALSE(state.SetVariationText(1, 0, "Ashby"));

  EXPECT_TRUE(state.DeleteVariation(1, 3));
  EXPECT_FALSE(state.DeleteVariation(1, 9));
  EXPECT_EQ(d.VariationCount(), 4);  // a deleted slot keeps its number
  EXPECT_TRUE(d.Variations[3].IsDeleted());
  EXPECT_EQ(facts(3), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(d.LiveSlots(), (std::vector<int32_t>{1, 2, 4}));

  // No such slot reads as an empty one.
  EXPECT_EQ(d.Variations[0].Text, "");
  EXPECT_EQ(d.Variations[5].Text, "");
  EXPECT_EQ(d.Variations.Find(5), nullptr);
}

TEST(RepairJoinsTest, NeighboursAndJoinsForThePosition) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    int32_t j;
    RepairJoins expected;
  };
  const Case cases[] = {
      {"first", {"f", "!", "Smith"}, 1, {"", "!", "Smith", "!", "!Smith", false, true}},
      {"last", {"f", "Smith", "%"}, 2, {"Smith", "%", "", "Smith%", "%", false, false}},
      {"removed before",
       {"f", "\t", "%", "Jones"},
       2,
       {"", "%", "Jones", "%", "%Jones", false, true}},
      {"only", {"f", "%"}, 1, {"", "%", "", "%", "%", false, false}},
  };
  for (const Case& c : cases) {
    const RepairJoins joins =
        JoinsForNullVariation(c.pieces, c.j, static_cast<int32_t>(c.pieces.size()) - 1);
    EXPECT_EQ(joins.Previous, c.expected.Previous) << c.name;
    EXPECT_EQ(joins.Current, c.expected.Current) << c.name;
    EXPECT_EQ(joins.Next, c.expected.Next) << c.name;
    EXPECT_EQ(joins.CombinePrevious, c.expected.CombinePrevious) << c.name;
    EXPECT_EQ(joins.CombineNext, c.expected.CombineNext) << c.name;
    EXPECT_EQ(joins.CombinePreviousValid, c.expected.CombinePreviousValid) << c.name;
    EXPECT_EQ(joins.CombineNextValid, c.expected.CombineNextValid) << c.name;
  }
  EXPECT_TRUE(IsValidReplacement("Smyth"));
  EXPECT_FALSE(IsValidReplacement(""));
  EXPECT_FALSE(IsValidReplacement(" Smyth"));
  EXPECT_FALSE(IsValidReplacement("!"));
}

}  // namespace
}  // namespace quorvin

namespace quorvin {
namespace {

// Slots built from a pattern: a letter is a variation of that text, "-" a
// deleted slot appended (which joins a run).
VariationSlots SlotsOf(const std::string& pattern) {
  VariationSlots slots;
  for (const char c : pattern) {
    VariationEntry entry;
    if (c == '-') {
      entry.MakeDeleted();
    } else {
      entry.Text = std::string(1, c);
    }
    slots.Append(std::move(entry));
  }
  return slots;
}

std::string Shown(const VariationSlots& slots) {
  std::string shown;
  for (const VariationEntry& slot : slots) shown += slot.IsDeleted() ? "-" : slot.Text.ToString();
  return shown;
}

TEST(VariationSlotsTest, RunsOfDeletedSlotsKeepEveryNumber) {
  for (const std::string pattern :
       {"", "a", "-", "ab", "--", "a-b", "-a-", "a--b---c", "---ab--"}) {
    const VariationSlots slots = SlotsOf(pattern);
    ASSERT_EQ(slots.Count(), static_cast<int32_t>(pattern.size())) << pattern;
    EXPECT_EQ(Shown(slots), pattern);
    int32_t entries = 0;
    for (int32_t j = 1; j <= slots.Count(); ++j) {
      const char c = pattern[static_cast<size_t>(j) - 1];
      EXPECT_TRUE(slots.Contains(j));
      EXPECT_EQ(slots[j].IsDeleted(), c == '-') << pattern << " " << j;
      EXPECT_EQ(slots.InDeletedRun(j), c == '-') << pattern << " " << j;
      if (c != '-') {
        EXPECT_EQ(slots[j].Text, std::string(1, c)) << pattern << " " << j;
        ++entries;
      }
      ASSERT_NE(slots.Find(j), nullptr);
      EXPECT_EQ(slots.Find(j), &slots[j]);
    }
    EXPECT_EQ(slots.EntryCount(), entries) << pattern;  // deleted slots take none
    for (const int32_t j : {0, -1, slots.Count() + 1}) {
      EXPECT_FALSE(slots.Contains(j));
      EXPECT_EQ(slots.Find(j), nullptr);
      EXPECT_FALSE(slots[j].IsDeleted());
      EXPECT_EQ(slots[j].Text, "");
    }
    // A copy is a copy of every slot.
    VariationSlots copy = slots;
    EXPECT_EQ(Shown(copy), pattern);
    copy = SlotsOf("x");
    copy = slots;
    EXPECT_EQ(Shown(copy), pattern);
  }

  VariationSlots many;
  many.Append(VariationEntry{});
  EXPECT_EQ(many.AppendDeleted(5'000'000), 5'000'001);
  EXPECT_EQ(many.AppendDeleted(), 5'000'002);
  many.Append(SlotsOf("z")[1]);
  EXPECT_EQ(many.Count(), 5'000'003);
  EXPECT_EQ(many.EntryCount(), 2);
  EXPECT_TRUE(many[4'000'000].IsDeleted());
  EXPECT_EQ(many[5'000'003].Text, "z");
  int32_t deleted = 0;
  for (const VariationEntry& slot : many) deleted += slot.IsDeleted() ? 1 : 0;
  EXPECT_EQ(deleted, 5'000'001);
}

TEST(VariationSlotsTest, ASlotOfARunFoundForWritingKeepsWhatIsWritten) {
  VariationSlots slots = SlotsOf("a---b");
  VariationEntry* a = slots.Find(1);
  VariationEntry* b = slots.Find(5);
  // Writing to every slot with an entry: a deleted slot of a run keeps no facts.
  slots.ForEachEntry([](int32_t, VariationEntry& slot) { slot.IsDuplicate = true; });
  EXPECT_FALSE(slots[3].IsDuplicate);
  EXPECT_TRUE(slots[1].IsDuplicate);

  VariationEntry* three = slots.Find(3);
  ASSERT_NE(three, nullptr);
  EXPECT_TRUE(three->IsDeleted());
  three->Text = "c";
  // No other slot's entry moved.
  EXPECT_EQ(slots.Find(1), a);
  EXPECT_EQ(slots.Find(5), b);
  EXPECT_EQ(slots.Find(3), three);
  EXPECT_EQ(Shown(slots), "a-c-b");
  EXPECT_FALSE(slots.InDeletedRun(3));
  EXPECT_TRUE(slots.InDeletedRun(2));
  EXPECT_EQ(slots.EntryCount(), 3);
  slots.ForEachEntry([](int32_t, VariationEntry& slot) { slot.IsInvalid = slot.Text == "c"; });
  EXPECT_TRUE(slots[3].IsInvalid);
  const VariationSlots copy = slots;
  EXPECT_EQ(Shown(copy), "a-c-b");

  slots.Truncate(3);
  EXPECT_EQ(Shown(slots), "a-c");
  slots.Truncate(2);
  EXPECT_EQ(Shown(slots), "a-");
  slots.AppendDeleted(2);
  slots.Append(SlotsOf("d")[1]);
  EXPECT_EQ(Shown(slots), "a---d");
  slots.Truncate(0);
  EXPECT_EQ(slots.Count(), 0);
  slots.Append(SlotsOf("e")[1]);
  EXPECT_EQ(Shown(slots), "e");
}

// Iterating the slots only reads them: a slot of a run without an entry of
// its own has nowhere to keep a write, so a write through iteration would be
// lost without a word.
static_assert(
    std::is_same_v<decltype(*std::declval<VariationSlots&>().begin()), const VariationEntry&>);

// Writes through Find and ForEachEntry stay, in runs or not, and ForEachEntry
// reaches every slot with an entry once, in number order, with its number.
TEST(VariationSlotsTest, EveryWriteThroughFindOrForEachEntryStays) {
  for (const std::string pattern : {"a---b", "--a", "ab--", "-", "a-b-c--d"}) {
    SCOPED_TRACE(pattern);
    VariationSlots slots = SlotsOf(pattern);
    std::vector<int32_t> visited;
    slots.ForEachEntry([&visited](int32_t j, VariationEntry& slot) {
      visited.push_back(j);
      slot.UnusualCapitals = true;
    });
    std::vector<int32_t> withEntries;
    for (int32_t j = 1; j <= slots.Count(); ++j) {
      if (pattern[static_cast<size_t>(j) - 1] != '-') withEntries.push_back(j);
    }
    EXPECT_EQ(visited, withEntries);
    for (const int32_t j : withEntries) EXPECT_TRUE(slots[j].UnusualCapitals) << j;

    // Every slot written through Find, a deleted one of a run included.
    for (int32_t j = 1; j <= slots.Count(); ++j) {
      VariationEntry* slot = slots.Find(j);
      ASSERT_NE(slot, nullptr);
      slot->Text = std::to_string(j);
      slot->IsInvalid = true;
    }
    int32_t j = 0;
    for (const VariationEntry& slot : slots) {
      ++j;
      EXPECT_EQ(slot.Text, std::to_string(j));
      EXPECT_TRUE(slot.IsInvalid) << j;
    }
    EXPECT_EQ(j, static_cast<int32_t>(pattern.size()));
    visited.clear();
    slots.ForEachEntry([&visited](int32_t k, VariationEntry& slot) {
      visited.push_back(k);
      EXPECT_EQ(slot.Text, std::to_string(k));
    });
    EXPECT_EQ(visited.size(), pattern.size());
    EXPECT_TRUE(std::is_sorted(visited.begin(), visited.end()));
  }
}

TEST(DistrictRecordTest, DeletedSlotsOfARunTakeEditsAsAnyDeletedSlot) {
  DistrictDocument state;
  DistrictRecord record;
  record.Name = "Ashby";
  record.Variations = SlotsOf("a--b");
  state.Districts.Append(std::move(record));
  EXPECT_TRUE(state.DeleteVariation(1, 2));
  EXPECT_EQ(state.District(1).Variations.EntryCount(), 2);  // still none for it
  EXPECT_TRUE(state.SetVariationText(1, 3, "Ashbie"));
  EXPECT_EQ(Shown(state.District(1).Variations), "a-Ashbieb");
  EXPECT_FALSE(state.District(1).Variations[3].IsInvalid);
  EXPECT_EQ(state.District(1).LiveSlots(), (std::vector<int32_t>{1, 3, 4}));
  // The records of an ordinary file stay as small as they were.
  EXPECT_LE(sizeof(DistrictRecord), 96u);
}

// The records of a file read in pieces on several threads are given back by
// the threads that filled them, the rest by all: nothing stays, nothing is
// given back twice (the sanitizers watch), and a copy made before keeps all.
TEST(DistrictListTest, ClearGivesBackEveryRecordWhoeverFilledIt) {
  const std::string bytes = GenerateDistrictFile(30000, 5);
  for (const unsigned threads : {1u, 3u, 0u}) {
    SetThreadCount(threads);  // 0: the process's own count again
    SilentFeedback feedback;
    DistrictDocument state;
    ASSERT_TRUE(ReadDistrictBytes(state, bytes, feedback, ReadPass::Shared, 4096).Opened);
    const std::string read = DistrictFileBytes(state);
    // A line appended after the read, in no stretch, and one taken off.
    DistrictRecord extra;
    extra.Name = "Extra";
    extra.LineText = "Extra+Kent+x+1837+1+9999+0+1";
    extra.AppendVariation("Extry", state.LowercaseWords);
    state.Districts.Append(std::move(extra));
    const DistrictList copy = state.Districts;
    state.Districts.Truncate(state.DistrictCount() - 2);
    ASSERT_GT(state.DistrictCount(), 30000);
    state.Districts.Clear();
    EXPECT_EQ(state.DistrictCount(), 0) << threads;
    EXPECT_EQ(copy[copy.Count()].Name.View(), "Extra");
    // Read again into the list given back: the same records.
    ASSERT_TRUE(ReadDistrictBytes(state, bytes, feedback, ReadPass::Shared, 4096).Opened);
    EXPECT_EQ(DistrictFileBytes(state), read) << threads;
    state.Districts.Clear();
    EXPECT_EQ(state.DistrictCount(), 0);
  }
  SetThreadCount(0);
}

}  // namespace
}  // namespace quorvin
