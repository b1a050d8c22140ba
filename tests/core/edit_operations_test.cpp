// The edits as operations on the document, one table per operation.

#include "core/edit_operations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/district_records.h"
#include "tests/core_support/recording_messages.h"

namespace quorvin {
namespace {

// Serves twice: as the mark in the tables for a slot to delete, and as the text a deleted slot
// really stores. SlotTexts reads the stored text unaltered, so the After lists can be compared
// with it directly.
constexpr const char* kDeleted = "\t";

// District 1 "Ashby" holds the given slots ("\t" a deleted slot); district 2
// "Barton" holds "Barten"; district 3 is a retained line.
DistrictDocument MakeDocument(const std::vector<std::string>& slots) {
  // The document is filled through its own methods, not through the edit operations, so it starts
  // with an empty undo slot and FileChanged false. The tests for refused edits and for an empty
  // undo slot depend on that.
  DistrictDocument document;
  // The order of the names fixes the district numbers 1, 2 and 3 that the tests pass in.
  for (const char* name : {"Ashby", "Barton", "Carlton"}) {
    DistrictRecord d;
    d.Name = name;
    d.Founded = 1837;
    d.QtrF = 3;
    d.Abolished = 9999;
    d.QtrA = 0;
    d.IsRetainedLine = std::string(name) == "Carlton";
    document.Districts.Append(std::move(d));
  }
  for (const std::string& text : slots) {
    // A deleted slot is first appended with a filler text and then deleted, so that it keeps its
    // number. {"Ashbie", kDeleted, "Ashbey"} gives slots 1, 2 and 3, with the middle one deleted.
    const int32_t j = document.AppendVariation(1, text == kDeleted ? "x" : text);
    if (text == kDeleted) document.DeleteVariation(1, j);
  }
  // A text outside district 1 lets a test show that an edit there leaves its neighbour alone.
  document.AppendVariation(2, "Barten");
  document.CurrentDistrict = 1;
  return document;
}

// Gives every slot, deleted ones included, with its spaces untrimmed. Slots are numbered from 1,
// so slot n is at index n - 1 of the result.
std::vector<std::string> SlotTexts(const DistrictDocument& document, int32_t d) {
  std::vector<std::string> texts;
  for (const VariationEntry& slot : document.District(d).Variations)
    texts.push_back(slot.Text.ToString());
  return texts;
}

// The items of the current undo slot, oldest first, as "type:new:old".
std::vector<std::string> Items(const DistrictDocument& document) {
  // Reads the current undo slot only, so items recorded under an earlier slot don't appear. A
  // change of Ashbey to Ashbee reads "2:Ashbee:Ashbey", and a delete, which has no old text, reads
  // "3:Ashbey:" with nothing after the last colon.
  std::vector<std::string> items;
  const UndoClass& slot = document.Undo.Current();
  for (int32_t i = 1; i <= slot.Count(); ++i) {
    const UndoItem& item = slot.Item(i);
    items.push_back(std::to_string(item.UndoType) + ":" + item.NewName + ":" + item.OldName);
  }
  return items;
}

// ---- Ok on a new text ----

struct AddCase {
  const char* Name;
  std::vector<std::string> Before;
  // The district the add is aimed at. After is read from district 1 whatever this says, so the
  // rows for 3 and 9 show that a refused add doesn't land in Ashby instead.
  int32_t District;
  std::string Typed;
  // Decides several expectations at once: a refused add must leave Changed and FileChanged false
  // and record no item, while an accepted one sets both and records exactly one.
  bool Refused;
  std::vector<std::string> After;
  std::string Caption;
  // Empty means that no warning is expected; the flag and the text of the outcome are both checked
  // against it.
  std::string Warning;
};

TEST(AddVariationTest, Table) {
  const std::vector<AddCase> cases = {
      {"appended after the last slot",
       {"Ashbie"},
       1,
       "Ashbey",
       false,
       {"Ashbie", "Ashbey"},
       "Add Ashbey to Ashby",
       ""},
      {"at the end even with a deleted slot",
       {"Ashbie", kDeleted},
       1,
       "Ashbey",
       false,
       {"Ashbie", kDeleted, "Ashbey"},
       "Add Ashbey to Ashby",
       ""},
      {"stored and recorded trimmed",
       {},
       1,
       "  Ashbey ",
       false,
       {"Ashbey"},
       "Add Ashbey to Ashby",
       ""},
      {"a warning from the text as typed",
       {},
       1,
       "Ash*",
       false,
       {"Ash*"},
       "Add Ash* to Ashby",
       "Should have !"},
      {"a retained line is refused", {"Ashbie"}, 3, "Ashbey", true, {"Ashbie"}, "", ""},
      {"no such district is refused", {"Ashbie"}, 9, "Ashbey", true, {"Ashbie"}, "", ""},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each row gets its own document, since the undo items and FileChanged left by one edit would
    // spoil the checks of the next.
    DistrictDocument document = MakeDocument(c.Before);
    RecordingMessages messages;
    const EditOutcome outcome = AddVariation(document, c.District, c.Typed, messages);
    EXPECT_EQ(outcome.Refused, c.Refused);
    EXPECT_EQ(outcome.Changed, !c.Refused);
    EXPECT_EQ(document.FileChanged, !c.Refused);
    EXPECT_EQ(SlotTexts(document, 1), c.After);
    EXPECT_EQ(outcome.UndoCaption, c.Caption);
    EXPECT_EQ(outcome.Warning, !c.Warning.empty());
    EXPECT_EQ(outcome.WarningText, c.Warning);
    EXPECT_EQ(Items(document).size(), c.Refused ? 0U : 1U);
    // A warning such as "Should have !" must come back in the outcome, for the caller to show, and
    // not go out through the messages object.
    EXPECT_TRUE(messages.shown.empty());
  }
}

// The texts differ in case only, so this also fixes that duplicates are found whatever the case.
// The counts must be up to date as soon as the add returns, without a separate scan by the caller.
TEST(AddVariationTest, RescansTheDistrict) {
  DistrictDocument document = MakeDocument({"Ashbie"});
  RecordingMessages messages;
  AddVariation(document, 1, "ASHBIE", messages);
  EXPECT_EQ(document.District(1).DuplicateCount, 1);
  EXPECT_EQ(document.DuplicatePairCount(), 1);
}

// ---- Ok on an edited text ----

struct ChangeCase {
  const char* Name;
  std::vector<std::string> Before;
  // Counted from 1. Both 0 and a number past the last slot must be refused, as must a deleted
  // slot.
  int32_t Slot;
  std::string Typed;
  bool Refused;
  std::vector<std::string> After;
  // In the form that Items() writes; empty where the change is refused.
  std::vector<std::string> Items;
};

TEST(ChangeVariationTest, Table) {
  // New and old text are treated differently. Typing " Ashbee  " over " Ashbie" stores "Ashbee"
  // and records "2:Ashbee: Ashbie". The new text has to be recorded as stored, because undoing a
  // change looks for exactly that text, and the old one keeps its space so that undo can give it
  // back unaltered.
  const std::vector<ChangeCase> cases = {
      {"the slot takes the text",
       {"Ashbie", "Ashbey"},
       2,
       "Ashbee",
       false,
       {"Ashbie", "Ashbee"},
       {"2:Ashbee:Ashbey"}},
      {"trimmed, the old text as stored",
       {" Ashbie"},
       1,
       " Ashbee  ",
       false,
       {"Ashbee"},
       {"2:Ashbee: Ashbie"}},
      {"an empty text is stored empty", {"Ashbie"}, 1, "", false, {""}, {"2::Ashbie"}},
      {"a deleted slot is refused",
       {"Ashbie", kDeleted},
       2,
       "Ashbee",
       true,
       {"Ashbie", kDeleted},
       {}},
      {"a slot past the last is refused", {"Ashbie"}, 2, "Ashbee", true, {"Ashbie"}, {}},
      {"slot 0 is refused", {"Ashbie"}, 0, "Ashbee", true, {"Ashbie"}, {}},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DistrictDocument document = MakeDocument(c.Before);
    RecordingMessages messages;
    const EditOutcome outcome = ChangeVariation(document, 1, c.Slot, c.Typed, messages);
    EXPECT_EQ(outcome.Refused, c.Refused);
    EXPECT_EQ(document.FileChanged, !c.Refused);
    EXPECT_EQ(SlotTexts(document, 1), c.After);
    EXPECT_EQ(Items(document), c.Items);
  }
  // The table has no column for the caption, so it is checked once here on a fresh document.
  DistrictDocument document = MakeDocument({"Ashbie"});
  RecordingMessages messages;
  EXPECT_EQ(ChangeVariation(document, 1, 1, "Ashbee", messages).UndoCaption,
            "Change Ashbie to Ashbee");
}

// ---- Delete ----

struct DeleteCase {
  const char* Name;
  std::vector<std::string> Before;
  // In the order the list gives them, which is also the order in which the items are recorded.
  std::vector<int32_t> Slots;
  std::string Question;
  std::vector<std::string> After;
  std::vector<std::string> Items;
  std::string Caption;
};

TEST(DeleteVariationsTest, Table) {
  // In the row of three, the slots {2, 3, 1} of Cc, Aa, Bb, Dd record Aa, Bb, Cc. Slot 1 is both
  // the lowest and the last recorded, so the caption names Cc. In the last row the question counts
  // both chosen slots, although slot 1 is already deleted and only Ashbey gives an item.
  const std::vector<DeleteCase> cases = {
      {"one variation",
       {"Ashbie", "Ashbey"},
       {2},
       "Are you sure you want to delete variation Ashbey",
       {"Ashbie", kDeleted},
       {"3:Ashbey:"},
       "Delete Ashbey from Ashby"},
      {"three, in list order: the caption names the lowest",
       {"Cc", "Aa", "Bb", "Dd"},
       {2, 3, 1},
       "Are you sure you want to delete these 3 variations?",
       {kDeleted, kDeleted, kDeleted, "Dd"},
       {"3:Aa:", "3:Bb:", "3:Cc:"},
       "Delete Cc from Ashby"},
      {"surrounding spaces are left out of the question and the item",
       {"  Ashbie "},
       {1},
       "Are you sure you want to delete variation Ashbie",
       {kDeleted},
       {"3:Ashbie:"},
       "Delete Ashbie from Ashby"},
      {"a deleted slot is passed over",
       {kDeleted, "Ashbey"},
       {1, 2},
       "Are you sure you want to delete these 2 variations?",
       {kDeleted, kDeleted},
       {"3:Ashbey:"},
       "Delete Ashbey from Ashby"},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DistrictDocument document = MakeDocument(c.Before);
    // The question has to be built before the delete: for a single slot it quotes the slot's text,
    // which the delete replaces.
    EXPECT_EQ(DeleteQuestion(document, 1, c.Slots), c.Question);
    RecordingMessages messages;
    const EditOutcome outcome = DeleteVariations(document, 1, c.Slots, messages);
    EXPECT_TRUE(outcome.Changed);
    EXPECT_TRUE(document.FileChanged);
    // Slots keep their numbers: the count does not change.
    EXPECT_EQ(document.District(1).VariationCount(), static_cast<int32_t>(c.Before.size()));
    EXPECT_EQ(SlotTexts(document, 1), c.After);
    EXPECT_EQ(Items(document), c.Items);
    EXPECT_EQ(outcome.UndoCaption, c.Caption);
  }
}

TEST(DeleteVariationsTest, NothingChosenOrNoDistrictLineChangesNothing) {
  // The three pairs are no slot chosen, the retained line, and a district number that doesn't
  // exist. Here the sign of a refusal is that nothing changed and no item was recorded.
  for (const auto& [district, slots] :
       std::vector<std::pair<int32_t, std::vector<int32_t>>>{{1, {}}, {3, {1}}, {9, {1}}}) {
    DistrictDocument document = MakeDocument({"Ashbie"});
    RecordingMessages messages;
    const EditOutcome outcome = DeleteVariations(document, district, slots, messages);
    EXPECT_FALSE(outcome.Changed);
    EXPECT_FALSE(document.FileChanged);
    EXPECT_EQ(SlotTexts(document, 1), std::vector<std::string>{"Ashbie"});
    EXPECT_TRUE(Items(document).empty());
  }
}

TEST(DeleteVariationsTest, ThreeUndoPressesRestoreAllThree) {
  DistrictDocument document = MakeDocument({"Aa", "Bb", "Cc"});
  RecordingMessages messages;
  DeleteVariations(document, 1, {1, 2, 3}, messages);
  // One delete of three slots records three items, so it takes three presses. Cc is the newest and
  // goes into slot 1, then Bb into slot 2 and Aa into slot 3, which leaves the texts in reverse
  // order.
  for (int k = 0; k < 3; ++k) UndoNewestItem(document);
  // Each text comes back into the first deleted slot, newest item first.
  EXPECT_EQ(SlotTexts(document, 1), (std::vector<std::string>{"Cc", "Bb", "Aa"}));
  // 0 means that no item is left to undo, which is why no district may have that number.
  EXPECT_EQ(PendingUndoDistrict(document), 0);
}

// ---- the marker toggles ----

struct ToggleCase {
  const char* Name;
  std::vector<std::string> Before;
  std::vector<int32_t> Slots;
  MarkerToggle Toggle;
  // True puts the marker in, false takes it out.
  bool Add;
  std::vector<std::string> After;
  std::vector<std::string> Items;
};

TEST(ToggleVariationMarkersTest, Table) {
  // Unlike a typed change, a toggle doesn't trim: " Smithton " becomes "! Smithton ", with the
  // marker before the space. "Smithton%1990" shows that removing the date marker leaves a %
  // further inside the text alone, and that an item is recorded even when new and old text are
  // equal.
  const std::vector<ToggleCase> cases = {
      {"Add ! on a plain and a dated text",
       {"Smithton", "%Smithtown"},
       {1, 2},
       MarkerToggle::Spelling,
       true,
       {"!Smithton", "!%Smithtown"},
       {"2:!Smithton:Smithton", "2:!%Smithtown:%Smithtown"}},
      {"Remove ! keeps the date marker",
       {"!%Smithtown"},
       {1},
       MarkerToggle::Spelling,
       false,
       {"%Smithtown"},
       {"2:%Smithtown:!%Smithtown"}},
      {"Add Date% after a leading !",
       {"!Smithton"},
       {1},
       MarkerToggle::Date,
       true,
       {"!%Smithton"},
       {"2:!%Smithton:!Smithton"}},
      {"a text left alone still records an item",
       {"Smithton%1990"},
       {1},
       MarkerToggle::Date,
       false,
       {"Smithton%1990"},
       {"2:Smithton%1990:Smithton%1990"}},
      {"surrounding spaces are kept in the text and the item",
       {" Smithton "},
       {1},
       MarkerToggle::Spelling,
       true,
       {"! Smithton "},
       {"2:! Smithton : Smithton "}},
      {"only the chosen slots, in the order given",
       {"Aa", "Bb", "Cc"},
       {3, 1},
       MarkerToggle::Spelling,
       true,
       {"!Aa", "Bb", "!Cc"},
       {"2:!Cc:Cc", "2:!Aa:Aa"}},
  };
  for (const ToggleCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DistrictDocument document = MakeDocument(c.Before);
    RecordingMessages messages;
    const ToggleOutcome outcome =
        ToggleVariationMarkers(document, 1, c.Slots, c.Toggle, c.Add, messages);
    EXPECT_TRUE(outcome.Changed);
    EXPECT_TRUE(document.FileChanged);
    EXPECT_EQ(SlotTexts(document, 1), c.After);
    EXPECT_EQ(Items(document), c.Items);
    // NewTexts must run parallel to the chosen slots, so the loop below would read past its end if
    // the sizes differed; hence the ASSERT.
    ASSERT_EQ(outcome.NewTexts.size(), c.Slots.size());
    // Each pair holds the slot number and its new text, in the order chosen and not in slot order.
    // For {3, 1} the first pair is 3 with "!Cc", found at After[2].
    for (size_t k = 0; k < c.Slots.size(); ++k) {
      EXPECT_EQ(outcome.NewTexts[k].first, c.Slots[k]);
      EXPECT_EQ(outcome.NewTexts[k].second, c.After[static_cast<size_t>(c.Slots[k] - 1)]);
    }
  }
}

TEST(ToggleVariationMarkersTest, NeitherRescansNorTouchesOtherDistricts) {
  DistrictDocument document = MakeDocument({"Ashbie", "!Ashbie"});
  RecordingMessages messages;
  // "!Ashbie" and "Ashbie" are duplicates, but the toggle leaves the scan to
  // the next refill of the list.
  const ToggleOutcome outcome =
      ToggleVariationMarkers(document, 1, {1}, MarkerToggle::Date, true, messages);
  EXPECT_EQ(outcome.UndoCaption, "Change Ashbie to %Ashbie");
  // Building the document runs no scan either, so the count stays 0 here although the two texts
  // match. Contrast AddVariation, which must rescan.
  EXPECT_EQ(document.DuplicatePairCount(), 0);
  EXPECT_EQ(SlotTexts(document, 2), std::vector<std::string>{"Barten"});
  // A retained line or no slot chosen changes nothing.
  DistrictDocument untouched = MakeDocument({"Ashbie"});
  EXPECT_FALSE(
      ToggleVariationMarkers(untouched, 3, {1}, MarkerToggle::Spelling, true, messages).Changed);
  EXPECT_FALSE(
      ToggleVariationMarkers(untouched, 1, {}, MarkerToggle::Spelling, true, messages).Changed);
  EXPECT_FALSE(untouched.FileChanged);
}

// ---- Undo ----

struct UndoCase {
  const char* Name;
  std::vector<std::string> Before;
  // The items recorded on district 1, oldest first.
  std::vector<UndoItem> Items;
  std::vector<std::string> After;
  // Describes the item that the next undo would take, not the one just undone; empty when none is
  // left.
  std::string Caption;
};

TEST(UndoNewestItemTest, Table) {
  // An item is written as new text, type, old text. {"Bc", UndoChange, "Bb"} looks for a slot
  // holding exactly "Bc" and puts "Bb" there, so a slot with "bc" stays as it is.
  const std::vector<UndoCase> cases = {
      {"an Add deletes its slot", {"Aa", "Bb"}, {{"Bb", UndoAdd, ""}}, {"Aa", kDeleted}, ""},
      {"an Add deletes the first slot with the text",
       {"Bb", "Bb"},
       {{"Bb", UndoAdd, ""}},
       {kDeleted, "Bb"},
       ""},
      {"an Add whose text is gone is used up", {"Aa"}, {{"Zz", UndoAdd, ""}}, {"Aa"}, ""},
      {"a Change gives the old text back",
       {"Aa", "Bc"},
       {{"Bc", UndoChange, "Bb"}},
       {"Aa", "Bb"},
       ""},
      {"a Change compares exactly", {"bc"}, {{"Bc", UndoChange, "Bb"}}, {"bc"}, ""},
      {"a Delete fills the first deleted slot",
       {kDeleted, "Aa", kDeleted},
       {{"Bb", UndoDelete, ""}},
       {"Bb", "Aa", kDeleted},
       ""},
      {"a Delete with no deleted slot goes at the end",
       {"Aa"},
       {{"Bb", UndoDelete, ""}},
       {"Aa", "Bb"},
       ""},
      {"the caption shows the item before",
       {"Aa", "Bb"},
       {{"Aa", UndoAdd, ""}, {"Bb", UndoAdd, ""}},
       {"Aa", kDeleted},
       "Add Aa to Ashby"},
  };
  for (const UndoCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DistrictDocument document = MakeDocument(c.Before);
    RecordingMessages messages;
    for (const UndoItem& item : c.Items) {
      // The items go straight into the undo slot without any edit being made, so a row can pair
      // them with texts that no longer match, such as "Zz" against a lone "Aa". The slot for the
      // district is selected before each item, because NewItem writes to the current one.
      SelectUndoSlot(document.Undo, 1);
      document.Undo.Current().NewItem(item.UndoType, item.NewName, item.OldName, 1, messages);
    }
    ASSERT_EQ(PendingUndoDistrict(document), 1);
    const UndoOutcome outcome = UndoNewestItem(document);
    // Holds even for the rows where no slot text changes: using up an item counts as a change by
    // itself.
    EXPECT_TRUE(outcome.Changed);
    EXPECT_EQ(outcome.District, 1);
    EXPECT_TRUE(document.FileChanged);
    EXPECT_EQ(SlotTexts(document, 1), c.After);
    EXPECT_EQ(outcome.UndoCaption, c.Caption);
  }
}

TEST(UndoNewestItemTest, AnEmptySlotChangesNothing) {
  DistrictDocument document = MakeDocument({"Aa"});
  EXPECT_EQ(PendingUndoDistrict(document), 0);
  // Finding nothing to undo must not step back to another undo slot either.
  const int16_t before = document.Undo.CurrentUndoSlot;
  const UndoOutcome outcome = UndoNewestItem(document);
  EXPECT_FALSE(outcome.Changed);
  EXPECT_FALSE(document.FileChanged);
  EXPECT_EQ(document.Undo.CurrentUndoSlot, before);
}

TEST(UndoNewestItemTest, WalksBackThroughTheRunsOfEachDistrict) {
  DistrictDocument document = MakeDocument({});
  RecordingMessages messages;
  // Two adds in district 1, one in 2, one in 1 again: three runs.
  AddVariation(document, 1, "Aa", messages);
  AddVariation(document, 1, "Bb", messages);
  AddVariation(document, 2, "Bart", messages);
  const EditOutcome last = AddVariation(document, 1, "Cc", messages);
  EXPECT_EQ(last.UndoCaption, "Add Cc to Ashby");

  std::vector<int32_t> districts;
  std::vector<std::string> captions;
  // The district is asked for before each undo and must be the one that the undo then works on.
  // The loop ends when 0 comes back, after four items.
  while (const int32_t d = PendingUndoDistrict(document)) {
    const UndoOutcome outcome = UndoNewestItem(document);
    EXPECT_EQ(outcome.District, d);
    districts.push_back(d);
    captions.push_back(outcome.UndoCaption);
  }
  EXPECT_EQ(districts, (std::vector<int32_t>{1, 2, 1, 1}));
  // Each caption belongs to the item still waiting. Undoing Cc shows "Add Bart to Barton", so the
  // caption reaches across into the run of another district; the last undo leaves it empty.
  EXPECT_EQ(captions, (std::vector<std::string>{"Add Bart to Barton", "Add Bb to Ashby",
                                                "Add Aa to Ashby", ""}));
  // Undoing an add deletes the slot but doesn't remove it, so all three slots are still there.
  EXPECT_EQ(SlotTexts(document, 1), (std::vector<std::string>{kDeleted, kDeleted, kDeleted}));
  EXPECT_EQ(SlotTexts(document, 2), (std::vector<std::string>{"Barten", kDeleted}));
}

// ---- what each edit did to the slots ----

struct SlotChangesCase {
  const char* Name;
  std::vector<std::string> Before;
  // The edits, on district 1; the last one's outcome is counted.
  std::function<SlotChanges(DistrictDocument&, UserMessages&)> Edit;
  // The numbers in the table are the district, then slots added, restored, changed and deleted.
  // {1, 0, 0, 0, 2} is two slots deleted in district 1.
  SlotChanges Expected;  // of district 1
};

TEST(SlotChangesTest, EachEditCountsTheSlotsItChanged) {
  // These helpers return an edit to be run later, so each captures its arguments by value; a
  // reference would dangle once the helper has returned.
  const auto add = [](const char* text) {
    return [text](DistrictDocument& document, UserMessages& messages) {
      return AddVariation(document, 1, text, messages).Slots;
    };
  };
  // Runs the edit and drops its counts, so the row checks the undo alone.
  const auto undoAfter = [](auto edit) {
    return [edit](DistrictDocument& document, UserMessages& messages) {
      edit(document, messages);
      return UndoNewestItem(document).Slots;
    };
  };
  const auto deleteSlots = [](std::vector<int32_t> slots) {
    return [slots](DistrictDocument& document, UserMessages& messages) {
      return DeleteVariations(document, 1, slots, messages).Slots;
    };
  };
  const auto change = [](int32_t j, const char* text) {
    return [j, text](DistrictDocument& document, UserMessages& messages) {
      return ChangeVariation(document, 1, j, text, messages).Slots;
    };
  };
  const auto toggle = [](std::vector<int32_t> slots, bool adds) {
    return [slots, adds](DistrictDocument& document, UserMessages& messages) {
      return ToggleVariationMarkers(document, 1, slots, MarkerToggle::Spelling, adds, messages)
          .Slots;
    };
  };
  // Slots are counted, not passes over them: removing the marker twice from slot 1 gives Changed
  // 1. An edit that leaves the text equal, such as " Ashbie " typed over "Ashbie", counts 0 but
  // still names district 1.
  const std::vector<SlotChangesCase> cases = {
      {"an add", {"Ashbie", kDeleted}, add("Ashbey"), {1, 1, 0, 0, 0}},
      {"a change", {"Ashbie"}, change(1, "Ashbey"), {1, 0, 0, 1, 0}},
      {"a change to the same text", {"Ashbie"}, change(1, " Ashbie "), {1, 0, 0, 0, 0}},
      {"a delete of two, a deleted slot passed over",
       {"Ashbie", kDeleted, "Ashbey"},
       deleteSlots({3, 2, 1}),
       {1, 0, 0, 0, 2}},
      {"Add ! on two", {"Ashbie", "Ashbey"}, toggle({1, 2}, true), {1, 0, 0, 2, 0}},
      {"Remove ! where there is none", {"Ashbie"}, toggle({1}, false), {1, 0, 0, 0, 0}},
      {"Remove ! twice on one slot: counted once",
       {"!!Ashbie"},
       toggle({1, 1}, false),
       {1, 0, 0, 1, 0}},
      {"Undo of an add", {"Ashbie"}, undoAfter(add("Ashbey")), {1, 0, 0, 0, 1}},
      {"Undo of a change", {"Ashbie"}, undoAfter(change(1, "Ashbey")), {1, 0, 0, 1, 0}},
      {"Undo of a delete: into the first deleted slot",
       {kDeleted, "Ashbie"},
       undoAfter(deleteSlots({2})),
       {1, 0, 1, 0, 0}},
      {"Undo of a delete: back into its own slot",
       {"Ashbie", "Ashbey"},
       undoAfter(deleteSlots({2})),
       {1, 0, 1, 0, 0}},
  };
  for (const SlotChangesCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DistrictDocument document = MakeDocument(c.Before);
    RecordingMessages messages;
    const SlotChanges got = c.Edit(document, messages);
    // The counts returned and those kept in the document must agree. After an undo, LastEdit has
    // to hold the undo's counts and not those of the edit before it.
    for (const SlotChanges& counted : {got, document.LastEdit}) {
      EXPECT_EQ(counted.District, c.Expected.District);
      EXPECT_EQ(counted.Added, c.Expected.Added);
      EXPECT_EQ(counted.Restored, c.Expected.Restored);
      EXPECT_EQ(counted.Changed, c.Expected.Changed);
      EXPECT_EQ(counted.Deleted, c.Expected.Deleted);
    }
  }
}

// An undone delete whose text finds no deleted slot, because an add filled
// none and the deleted one was given a text again, comes back at the end as
// a new slot.
TEST(SlotChangesTest, AnUndoneDeleteWithNoDeletedSlotLeftAddsOne) {
  // Slot 2 goes from Ashbey to deleted to Ashbay. The direct write records no item, so the delete
  // of Ashbey is still the newest and its text has to go into a new slot 3.
  DistrictDocument document = MakeDocument({"Ashbie", "Ashbey"});
  RecordingMessages messages;
  DeleteVariations(document, 1, {2}, messages);
  // The deleted slot takes a text again without an item of its own.
  document.SetVariationText(1, 2, "Ashbay");
  const SlotChanges undone = UndoNewestItem(document).Slots;
  // Counted as added and not restored, because the number of slots grew from 2 to 3.
  EXPECT_EQ(undone.Added, 1);
  EXPECT_EQ(undone.Restored, 0);
  EXPECT_EQ(SlotTexts(document, 1), (std::vector<std::string>{"Ashbie", "Ashbay", "Ashbey"}));
}

}  // namespace
}  // namespace quorvin
