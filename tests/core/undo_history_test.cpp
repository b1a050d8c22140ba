/*
 * Checks a single undo slot first, then the ring of twenty slots built on it. A slot stacks the
 * edits of one district: NewItem adds, GetItem takes the newest back, and WhatAmI puts the newest
 * into words. In the ring tests, Record selects a slot for the district and then adds the item;
 * that order matters, because a slot holding items refuses another district's. RecordingMessages
 * collects what a slot reports, so a test can also require that nothing was said.
 */
#include "core/undo_history.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/district_records.h"

namespace quorvin {
namespace {

// Keeps the messages in the order they were shown, so that a test can compare the whole sequence
// or require that it stayed empty.
class RecordingMessages : public UserMessages {
 public:
  void ShowMessage(const std::string& sPrompt, MessageIcon icon) override {
    shown.emplace_back(sPrompt, icon);
  }
  std::vector<std::pair<std::string, MessageIcon>> shown;
};

// The slot's district narrowed to 16 bits. The history itself compares the
// whole index, so that districts past 32767 keep their slots apart.
int16_t District(const UndoClass& slot) { return static_cast<int16_t>(slot.DistrictIndex()); }

// Districts count from 1 in the texts below: index 2 reads as Barton and index 3 as Carlton.
DistrictList NamedDistricts() {
  DistrictList districts;
  for (const char* name : {"Ashby", "Barton", "Carlton"}) {
    DistrictRecord record;
    record.Name = name;
    districts.Append(std::move(record));
  }
  return districts;
}

TEST(UndoClassTest, NewSlotIsEmpty) {
  const UndoClass slot;
  EXPECT_EQ(slot.Count(), 0);
  EXPECT_EQ(District(slot), 0);
  EXPECT_EQ(slot.Room(), 100);
  EXPECT_EQ(slot.WhatAmI(NamedDistricts()), "");
}

TEST(UndoClassTest, WhatAmIDescribesNewestItem) {
  struct Case {
    int16_t type;
    std::string newName;
    std::string oldName;
    std::string expected;
  };
  const Case cases[] = {
      {UndoAdd, "Barten", "", "Add Barten to Barton"},
      {UndoChange, "Barten", "Bartin", "Change Bartin to Barten"},
      {UndoDelete, "Barten", "", "Delete Barten from Barton"},
      {4, "Barten", "Bartin", ""},
      {0, "Barten", "", ""},
  };
  const DistrictList districts = NamedDistricts();
  RecordingMessages messages;
  for (const Case& c : cases) {
    UndoClass slot;
    // An older item lies beneath the one described. With the unknown types 4 and 0 the empty text
    // also shows that WhatAmI does not fall back to it, which would read "Add older to Barton".
    slot.NewItem(UndoAdd, "older", "", 2, messages);
    slot.NewItem(c.type, c.newName, c.oldName, 2, messages);
    EXPECT_EQ(slot.WhatAmI(districts), c.expected) << c.type;
  }
  EXPECT_TRUE(messages.shown.empty());
}

TEST(UndoClassTest, GetItemTakesNewestAndKeepsDistrict) {
  RecordingMessages messages;
  UndoClass slot;
  slot.NewItem(UndoAdd, "First", "", 3, messages);
  slot.NewItem(UndoChange, "Second", "Was", 3, messages);

  int16_t type = 0;
  std::string newName;
  std::string oldName;
  int32_t district = 0;
  slot.GetItem(type, newName, oldName, district);
  EXPECT_EQ(type, UndoChange);
  EXPECT_EQ(newName, "Second");
  EXPECT_EQ(oldName, "Was");
  EXPECT_EQ(district, 3);
  EXPECT_EQ(slot.Count(), 1);
  EXPECT_EQ(slot.WhatAmI(NamedDistricts()), "Add First to Carlton");

  slot.GetItem(type, newName, oldName, district);
  EXPECT_EQ(newName, "First");
  EXPECT_EQ(slot.Count(), 0);
  // Taking the last item leaves the district in place. The ring relies on this to stay in an
  // emptied slot when the same district is edited next.
  EXPECT_EQ(District(slot), 3);

  // Empty now: the outputs say so and the slot is unchanged.
  type = 9;
  // Leftover values that GetItem must overwrite even when it has no item to hand out.
  newName = "x";
  oldName = "y";
  district = 7;
  slot.GetItem(type, newName, oldName, district);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(newName, "");
  EXPECT_EQ(oldName, "");
  // The output reports -1 for no item, while the slot itself still belongs to district 3.
  EXPECT_EQ(district, -1);
  EXPECT_EQ(slot.Count(), 0);
  EXPECT_EQ(District(slot), 3);
}

// Room changes only when the count passes it, and then becomes the count plus 50: item 101 gives
// 151, item 151 still fits, and item 152 gives 202.
TEST(UndoClassTest, RoomGrowsByFiftyBeyondTheCount) {
  RecordingMessages messages;
  UndoClass slot;
  // Items added so far, and the room expected after them.
  const std::pair<int, int> steps[] = {{100, 100}, {101, 151}, {151, 151}, {152, 202}};
  int added = 0;
  for (const auto& [count, room] : steps) {
    while (added < count) {
      ++added;
      slot.NewItem(UndoAdd, "v" + std::to_string(added), "", 1, messages);
    }
    EXPECT_EQ(slot.Count(), count);
    EXPECT_EQ(slot.Room(), room) << "after item " << count;
  }
  // Both extensions, at items 101 and 152, must have kept the items recorded before them.
  for (int k = 1; k <= 152; ++k) {
    EXPECT_EQ(slot.Item(k).NewName, "v" + std::to_string(k));
  }

  slot.Clear();
  EXPECT_EQ(slot.Count(), 0);
  EXPECT_EQ(District(slot), 0);
  EXPECT_EQ(slot.Room(), 100);
}

TEST(UndoClassTest, ItemsWithinTheRoomAreEmptyUntilAddedAndNoneLiesBeyondIt) {
  RecordingMessages messages;
  UndoClass slot;
  // Reads the names at the given numbers. Items count from 1, yet number 0 can be read too and is
  // empty.
  const auto items = [&slot](std::initializer_list<int32_t> numbers) {
    std::vector<std::string> names;
    for (const int32_t number : numbers) names.push_back(slot.Item(number).NewName);
    return names;
  };
  EXPECT_EQ(items({0, 1, 100}), (std::vector<std::string>{"", "", ""}));
  // The limit is the room, not the count: an empty slot answers for 100 and throws for 101.
  for (const int32_t outside : {-1, 101}) EXPECT_THROW(slot.Item(outside), std::out_of_range);

  // Item 101 extends the room to 151, so 151 becomes the last number that can be read and 152 the
  // first that throws.
  for (int k = 1; k <= 101; ++k) slot.NewItem(UndoAdd, "v" + std::to_string(k), "", 1, messages);
  int16_t type = 0;
  std::string newName;
  std::string oldName;
  int32_t district = 0;
  slot.GetItem(type, newName, oldName, district);
  // An item taken back stays where it was until the slot is cleared.
  EXPECT_EQ(items({1, 101, 102, 151}), (std::vector<std::string>{"v1", "v101", "", ""}));
  EXPECT_THROW(slot.Item(152), std::out_of_range);

  // Clearing drops the names and also takes the room back to 100, so 101 throws again.
  slot.Clear();
  EXPECT_EQ(items({1, 100}), (std::vector<std::string>{"", ""}));
  EXPECT_THROW(slot.Item(101), std::out_of_range);
}

// The refused item must leave no trace: count, district and first item stay as they were, and both
// messages come in this order.
TEST(UndoClassTest, ItemForAnotherDistrictIsRefusedWithTwoMessages) {
  RecordingMessages messages;
  UndoClass slot;
  slot.NewItem(UndoAdd, "Ashby", "", 2, messages);
  slot.NewItem(UndoDelete, "Barten", "", 3, messages);

  EXPECT_EQ(slot.Count(), 1);
  EXPECT_EQ(District(slot), 2);
  EXPECT_EQ(slot.Item(1).NewName, "Ashby");
  const std::vector<std::pair<std::string, MessageIcon>> expected = {
      {"Undo Crash - District Error, Was 2 Now 3", MessageIcon::Critical},
      {"You should Save your work and exit", MessageIcon::Critical},
  };
  EXPECT_EQ(messages.shown, expected);
}

// The count stops at 32767, the largest int16_t value. Item 32768 is dropped without a message,
// and the last item keeps its text.
TEST(UndoClassTest, FullSlotRecordsNothingMore) {
  RecordingMessages messages;
  UndoClass slot;
  for (int k = 1; k <= 32767; ++k) slot.NewItem(UndoAdd, "v", "", 1, messages);
  slot.NewItem(UndoAdd, "one too many", "", 1, messages);
  EXPECT_EQ(slot.Count(), 32767);
  EXPECT_EQ(slot.Item(32767).NewName, "v");
  EXPECT_TRUE(messages.shown.empty());
}

// ---- the ring of slots ----

void Record(UndoHistory& history, int32_t district, const std::string& text,
            UserMessages& messages) {
  // Selecting comes first because it may move CurrentUndoSlot. An item added before it would go to
  // the previous run's slot, which refuses it if it holds another district's items.
  SelectUndoSlot(history, district);
  history.Current().NewItem(UndoAdd, text, "", district, messages);
}

// A new history stands at slot 1, whose district is 0. District 5 does not match that, so the
// first run moves on to slot 2, and the second edit of district 5 stays there.
TEST(UndoHistoryTest, FirstItemAfterStartLandsInSlotTwo) {
  RecordingMessages messages;
  UndoHistory history;
  EXPECT_EQ(history.CurrentUndoSlot, 1);
  Record(history, 5, "a", messages);
  Record(history, 5, "b", messages);
  EXPECT_EQ(history.CurrentUndoSlot, 2);
  EXPECT_EQ(history.UndoSlots[2].Count(), 2);
  EXPECT_EQ(history.UndoSlots[1].Count(), 0);
  EXPECT_TRUE(messages.shown.empty());
}

TEST(UndoHistoryTest, TwentyFirstRunReusesOldestSlot) {
  RecordingMessages messages;
  UndoHistory history;
  // Run r edits district r + 100; the first run takes slot 2, so run r takes
  // slot r + 1, and run 20 wraps round to slot 1.
  for (int32_t run = 1; run <= 20; ++run) {
    Record(history, run + 100, "run" + std::to_string(run), messages);
    Record(history, run + 100, "again", messages);
    EXPECT_EQ(history.CurrentUndoSlot, run == 20 ? 1 : run + 1) << run;
  }
  // Slot 2 held the two items of run 1, for district 101. A count of 1 shows that it was emptied
  // before reuse, while its neighbours, runs 2 and 20, are untouched.
  Record(history, 121, "run21", messages);
  EXPECT_EQ(history.CurrentUndoSlot, 2);
  EXPECT_EQ(history.UndoSlots[2].DistrictIndex(), 121);
  EXPECT_EQ(history.UndoSlots[2].Count(), 1);
  EXPECT_EQ(history.UndoSlots[2].Item(1).NewName, "run21");
  EXPECT_EQ(history.UndoSlots[3].DistrictIndex(), 102);
  EXPECT_EQ(history.UndoSlots[3].Count(), 2);
  EXPECT_EQ(history.UndoSlots[1].DistrictIndex(), 120);

  // A district edited again after another one starts a new run.
  Record(history, 120, "later", messages);
  // District 120 still has its two items in slot 1, but only the current slot is compared with the
  // district. The new run therefore takes slot 3 and displaces run 2.
  EXPECT_EQ(history.CurrentUndoSlot, 3);
  EXPECT_EQ(history.UndoSlots[3].Count(), 1);
  EXPECT_EQ(history.UndoSlots[1].Count(), 2);
  EXPECT_TRUE(messages.shown.empty());
}

// Undoing the only item leaves district 4 in slot 2, so the next edit of that district matches and
// does not move on, unlike after ClearAll.
TEST(UndoHistoryTest, SlotEmptiedByUndoIsReusedBySameDistrict) {
  RecordingMessages messages;
  UndoHistory history;
  Record(history, 4, "a", messages);
  int16_t type = 0;
  std::string newName;
  std::string oldName;
  int32_t district = 0;
  history.Current().GetItem(type, newName, oldName, district);
  ASSERT_EQ(history.Current().Count(), 0);

  Record(history, 4, "b", messages);
  EXPECT_EQ(history.CurrentUndoSlot, 2);
  EXPECT_EQ(history.Current().Count(), 1);
  EXPECT_EQ(history.Current().Item(1).NewName, "b");
}

// 70000 narrowed to 16 bits is 4464. If that were compared with 70000, the second edit would not
// match and would start another run in slot 3.
TEST(UndoHistoryTest, DistrictsBeyondSixteenBitsKeepTheirSlot) {
  RecordingMessages messages;
  UndoHistory history;
  Record(history, 70000, "a", messages);
  Record(history, 70000, "b", messages);
  EXPECT_EQ(history.CurrentUndoSlot, 2);
  EXPECT_EQ(history.Current().Count(), 2);
  EXPECT_EQ(history.Current().DistrictIndex(), 70000);
  EXPECT_EQ(District(history.Current()), static_cast<int16_t>(70000 - 65536));
}

TEST(UndoHistoryTest, ClearAllEmptiesEverySlotAndKeepsCurrent) {
  RecordingMessages messages;
  UndoHistory history;
  Record(history, 1, "a", messages);
  Record(history, 2, "b", messages);
  Record(history, 3, "c", messages);
  // The three runs reach only slots 2 to 4, so the first and last slots of the ring are filled
  // directly; a loop that missed either end would leave an item behind.
  history.UndoSlots[1].NewItem(UndoAdd, "d", "", 9, messages);
  history.UndoSlots[20].NewItem(UndoAdd, "e", "", 8, messages);
  ASSERT_EQ(history.CurrentUndoSlot, 4);

  history.ClearAll();
  EXPECT_EQ(history.CurrentUndoSlot, 4);
  // Slots are numbered from 1 to UndoSlotCount inclusive.
  for (int slot = 1; slot <= UndoSlotCount; ++slot) {
    EXPECT_EQ(history.UndoSlots[static_cast<size_t>(slot)].Count(), 0) << slot;
    EXPECT_EQ(District(history.UndoSlots[static_cast<size_t>(slot)]), 0) << slot;
  }
  // The cleared current slot has district 0, so the next edit moves on.
  Record(history, 3, "d", messages);
  EXPECT_EQ(history.CurrentUndoSlot, 5);
}

}  // namespace
}  // namespace quorvin
