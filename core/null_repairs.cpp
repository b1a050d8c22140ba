#include "core/null_repairs.h"

#include <deque>
#include <optional>
#include <string>

#include "core/district_analysis.h"
#include "core/district_line.h"
#include "core/repair_joins.h"

namespace quorvin {

namespace {

// Puts the text of the choice where it belongs. A choice that does not fit
// the position (no previous or next variation, or no valid replacement)
// leaves the variation as read, still counted invalid. The line has n
// variations; the record holds them up to j. What Combine Next leaves is
// carried to the next piece.
bool ApplyRepair(DistrictRecord& record, int32_t j, int32_t n, const RepairAnswer& answer,
                 const RepairJoins& joins, const std::vector<std::string>& LowercaseWords,
                 std::deque<std::string>& made, std::optional<std::string_view>& carried) {
  VariationEntry& slot = *record.Variations.Find(j);
  switch (answer.Choice) {
    case RepairCombinePrevious: {
      if (j <= 1) return false;
      VariationEntry& previous = *record.Variations.Find(j - 1);
      previous.Text = joins.CombinePrevious;
      RefreshSlotFacts(previous, LowercaseWords);
      slot.MakeDeleted();
      return true;
    }
    case RepairCombineNext:
      if (j >= n) return false;
      // The next pass validates the combined text as variation j + 1.
      made.push_back(joins.CombineNext);
      carried = made.back();
      slot.MakeDeleted();
      return true;
    case RepairRemove:
      slot.MakeDeleted();
      return true;
    case RepairType:
      if (!IsValidReplacement(answer.TypedText)) return false;
      slot.Text = answer.TypedText;
      RefreshSlotFacts(slot, LowercaseWords);
      return true;
    default:
      return false;
  }
}

// The warning that counts after a repair is that of the text the repair put
// in a live slot: the combined text now in slot j - 1, or the typed
// replacement. A removed piece, or one passed on to the next variation
// (validated there), brings no warning here.
bool RepairWarning(const DistrictRecord& record, int32_t j, RepairChoices choice) {
  if (choice == RepairCombinePrevious) return record.Variations[j - 1].HasWarning;
  if (choice == RepairType) return record.Variations[j].HasWarning;
  return false;
}

}  // namespace

RepairedVariations ReadVariationsWithRepairs(DistrictRecord& record, std::string_view line,
                                             DistrictDocument& state, ReadFeedback& feedback) {
  RepairedVariations read;
  const std::vector<std::string>& words = state.LowercaseWords;
  VariationPieces pieces(line);
  const int32_t n = pieces.Count();
  record.Variations.Clear();
  record.Variations.Reserve(n <= 4096 ? n : pieces.WithText());
  record.QuestionMarkCount = 0;
  record.InvalidCount = 0;
  record.WarningCount = 0;
  // Texts that repairs of this line made, for the pieces that refer to them.
  std::deque<std::string> made;
  std::optional<std::string_view> carried;
  std::string_view previous;  // piece j - 1, as validated
  for (int32_t j = 1; j <= n; ++j) {
    std::string_view piece = pieces.Next();
    if (carried) {
      piece = *carried;
      carried.reset();
    }
    const std::string_view before = previous;
    previous = piece;
    if (IsBlankPiece(piece)) {
      ++read.BlankCount;
      record.Variations.AppendDeleted();
      continue;
    }
    const SlotFacts facts = AnalyseSlot(piece, words);
    VariationEntry entry;
    entry.Text = pieces.Holds(piece) ? StoredText::Borrowed(piece) : StoredText(piece);
    entry.SetFacts(facts);
    record.Variations.Append(std::move(entry));
    CountPieceFacts(record, facts);
    bool warning = facts.HasWarning;
    if (facts.IsNull && feedback.OffersRepair()) {
      const std::string_view following = j < n ? pieces.Peek() : std::string_view();
      const RepairJoins joins = JoinsForNullVariation(before, piece, following, j, n);
      // The dialogue sees the line's count: the slots not reached stand as
      // deleted ones meanwhile, which cost nothing.
      record.Variations.AppendDeleted(n - j);
      const RepairAnswer answer = feedback.RepairVariation(record, joins, j);
      record.Variations.Truncate(j);
      state.RepairChoice = answer.Choice;
      if (answer.Choice == RepairQuit) {
        read.Quit = true;
        // The slots not reached stay in the count, empty.
        while (record.VariationCount() < n) record.Variations.Append(VariationEntry{});
        return read;
      }
      if (ApplyRepair(record, j, n, answer, joins, words, made, carried)) {
        --record.InvalidCount;
        state.FileChanged = true;
        warning = RepairWarning(record, j, answer.Choice);
      }
    }
    if (warning) ++record.WarningCount;
    const VariationEntry& slot = record.Variations[j];
    if (!slot.IsDeleted() && slot.UnusualCapitals) ++read.Capitals;
  }
  return read;
}

}  // namespace quorvin
