/*
 * Checks what is reported about one variation of a district: its shade, its colour, whether it is
 * rejected, and the reason in words. MakeState builds a document of one district from a few slots,
 * with the duplicate marks set by hand. One table of cases serves two tests, the first holding
 * DescribeVariation to the expected values and the second holding DescribeVariationInParts to
 * DescribeVariation. The rest cover when the capitals flag is set, a large generated file, and
 * numbers that lead to no live slot.
 */
#include "core/variation_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/colours.h"
#include "core/district_file.h"
#include "tests/core_support/district_file_generator.h"

namespace quorvin {
namespace {

// One slot to build. DuplicateOf is the number, counted from 1, of another slot in the same
// district.
struct SlotFixture {
  std::string Text;
  int32_t DuplicateOf = 0;  // 0: not marked as a duplicate
};

// Colour is 0 where the shade is Default, and in these cases Rejected goes with the Invalid shade
// alone: warnings, duplicates and capitals are shown but accepted.
struct DisplayCase {
  const char* Name;
  std::vector<SlotFixture> Slots;  // the slot looked at is the first
  VariationShade Shade;
  uint32_t Colour;
  bool Rejected;
  std::string Reason;
};

// "upon" is a listed small word; element 0 of the list holds nothing.
DistrictDocument MakeState(const std::vector<SlotFixture>& slots,
                           std::vector<std::string> words = {"", "upon"}) {
  DistrictDocument state;
  // The list must be in place before the first append, since AppendVariation sets the capitals
  // flag from it.
  state.LowercaseWords = std::move(words);
  DistrictRecord district;
  district.Name = "Smithton";
  for (const SlotFixture& slot : slots) {
    const int32_t at = district.AppendVariation(slot.Text, state.LowercaseWords);
    // The marks are written directly, so a slot may name one not appended yet, as slot 1 naming
    // slot 2 does.
    district.Variations.Find(at)->IsDuplicate = slot.DuplicateOf != 0;
    district.Variations.Find(at)->DuplicateOf = slot.DuplicateOf;
  }
  state.Districts.Append(std::move(district));
  return state;
}

// The shade ranks invalid, warning, duplicate, then capitals. The reason puts the error first too,
// but a duplicate's text replaces a warning's, and the capitals text replaces a duplicate's.
// "Smith*on" marked as a duplicate is thus shaded as a warning while its reason names the other
// slot. A deleted slot reports nothing, even with a duplicate mark on it.
const std::vector<DisplayCase>& DisplayCases() {
  using S = VariationShade;
  static const std::vector<DisplayCase> cases = {
      {"PlainValid", {{"Smithton"}}, S::Default, 0, false, ""},
      {"ListedSmallWord", {{"Stoke upon Trent"}}, S::Default, 0, false, ""},
      {"Invalid", {{" Smithton"}}, S::Invalid, ColourInvalid, true, "Leading space"},
      {"NullReadsNullDistrict", {{"%"}}, S::Invalid, ColourInvalid, true, "Null District"},
      {"NullSpellingMarker", {{"Smithton!"}}, S::Invalid, ColourInvalid, true, "Null District"},
      {"Warning", {{"Smith*"}}, S::Warning, ColourWarning, false, "Should have !"},
      {"Duplicate",
       {{"Smithton", 2}, {"SMITHTON", 1}},
       S::Duplicate,
       ColourDuplicate,
       false,
       "Duplicates SMITHTON"},
      {"UnusualCapitals",
       {{"Stoke Upon trent"}},
       S::UnusualCapitals,
       ColourUnusualCapitals,
       false,
       "Unusual Capitals"},
      // The shade and the reason follow different orders.
      {"InvalidDuplicateShowsTheError",
       {{"Smithton ", 2}, {"Smithton", 1}},
       S::Invalid,
       ColourInvalid,
       true,
       "Trailing space"},
      {"WarningDuplicateIsBrownButNamesTheOther",
       {{"Smith*on", 2}, {"SMITH*ON", 1}},
       S::Warning,
       ColourWarning,
       false,
       "Duplicates SMITH*ON"},
      {"DuplicateWithCapitalsIsBlueButSaysCapitals",
       {{"SMITHTON", 2}, {"Smithton", 1}},
       S::Duplicate,
       ColourDuplicate,
       false,
       "Unusual Capitals"},
      {"WarningHidesCapitals", {{"SMITH*"}}, S::Warning, ColourWarning, false, "Should have !"},
      {"InvalidWithWarningShowsTheError",
       {{"Sm\xe9th "}},
       S::Invalid,
       ColourInvalid,
       true,
       "Trailing space"},
      {"DeletedSlot",
       {{std::string(DeletedSlotText), 2}, {"Smithton", 1}},
       S::Default,
       0,
       false,
       ""},
  };
  return cases;
}

TEST(DescribeVariationTest, ShadeColourAndReason) {
  for (const DisplayCase& c : DisplayCases()) {
    SCOPED_TRACE(c.Name);
    const DistrictDocument state = MakeState(c.Slots);
    const VariationFinding finding = DescribeVariation(state, 1, 1);
    EXPECT_EQ(finding.Shade, c.Shade);
    EXPECT_EQ(finding.Colour, c.Colour);
    EXPECT_EQ(finding.Rejected, c.Rejected);
    EXPECT_EQ(finding.Reason, c.Reason);
  }
}

// The capitals flag is the slot's, set with the word list of the moment the
// text was set; describing it runs no check again.
TEST(DescribeVariationTest, CapitalsAreTheSlotsOwnFlag) {
  // A list of only element 0 holds no words, so "upon" counts as unusual here.
  DistrictDocument unlisted = MakeState({{"Stoke upon Trent"}}, {""});
  EXPECT_EQ(DescribeVariation(unlisted, 1, 1).Shade, VariationShade::UnusualCapitals);
  EXPECT_EQ(DescribeVariation(unlisted, 1, 1).Reason, "Unusual Capitals");
  // Changing the list alone must not change the finding. Only setting the text again does, even
  // when the text is the same as before.
  unlisted.LowercaseWords = {"", "upon"};
  EXPECT_EQ(DescribeVariation(unlisted, 1, 1).Shade, VariationShade::UnusualCapitals);
  ASSERT_TRUE(unlisted.SetVariationText(1, 1, "Stoke upon Trent"));
  EXPECT_EQ(DescribeVariation(unlisted, 1, 1).Shade, VariationShade::Default);

  DistrictDocument listed = MakeState({{"Stoke upon Trent"}});
  EXPECT_EQ(DescribeVariation(listed, 1, 1).Shade, VariationShade::Default);
}

// The reason in parts, as the checker takes it, is DescribeVariation's
// reason: on the table's cases and on every slot of a generated file.
TEST(DescribeVariationTest, TheReasonInPartsIsTheReason) {
  // Lead followed by Rest must give the whole reason; where the split falls is not checked.
  const auto expectSame = [](const DistrictDocument& state, int32_t d, int32_t slot,
                             const VariationEntry& entry, VariationReason& parts) {
    const VariationFinding finding = DescribeVariation(state, d, slot);
    DescribeVariationInParts(state.District(d), entry, parts);
    EXPECT_EQ(parts.Shade, finding.Shade) << d << "/" << slot;
    EXPECT_EQ(parts.Rejected, finding.Rejected) << d << "/" << slot;
    EXPECT_EQ(std::string(parts.Lead) + std::string(parts.Rest), finding.Reason)
        << d << "/" << slot;
  };
  // One object serves every call, so a field left over from the slot before would show up as a
  // difference.
  VariationReason parts;
  for (const DisplayCase& c : DisplayCases()) {
    SCOPED_TRACE(c.Name);
    const DistrictDocument state = MakeState(c.Slots);
    const VariationEntry& entry = *state.District(1).Variations.Find(1);
    if (!entry.IsDeleted()) expectSame(state, 1, 1, entry, parts);  // live slots only
  }

  struct NoMessages : ReadFeedback {
    void ShowReadMessage(const ReadMessage&) override {}
  } feedback;
  DistrictDocument state;
  // Set before reading, because the slots get their capitals flags as their texts are stored.
  state.LowercaseWords = GeneratedLowercaseWords();
  ASSERT_TRUE(ReadDistrictBytes(state, GenerateDistrictFile(3000, 7), feedback).Opened);
  size_t shown = 0;
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
    const DistrictRecord& record = state.District(d);
    if (record.IsRetainedLine) continue;
    int32_t slot = 0;
    for (const VariationEntry& entry : record.Variations) {
      // Counted before the deleted slots are skipped, since they keep their numbers and
      // DescribeVariation is asked by number.
      ++slot;
      if (entry.IsDeleted()) continue;
      expectSame(state, d, slot, entry, parts);
      shown += parts.Shade != VariationShade::Default ? 1 : 0;
    }
  }
  // Keeps the comparison from passing on a file of plain slots, where both sides would have
  // nothing to report.
  EXPECT_GT(shown, 1000u);
}

TEST(DescribeVariationTest, NothingOutsideTheLiveSlots) {
  // The only live slot is invalid, so a wrong number that fell back to it would show the Invalid
  // shade.
  DistrictDocument state = MakeState({{" Smithton"}});
  DistrictRecord comment;
  comment.IsRetainedLine = true;
  comment.Name = "# comment";
  comment.LineText = "# comment";
  state.Districts.Append(std::move(comment));
  // In turn: the numbers just before and just after the only slot, a retained line, and two
  // districts that do not exist.
  for (const auto& [district, slot] :
       std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {1, 2}, {2, 1}, {0, 1}, {999, 1}}) {
    SCOPED_TRACE(std::to_string(district) + "/" + std::to_string(slot));
    const VariationFinding finding = DescribeVariation(state, district, slot);
    EXPECT_EQ(finding.Shade, VariationShade::Default);
    EXPECT_TRUE(finding.Reason.empty());
  }
}

}  // namespace
}  // namespace quorvin
