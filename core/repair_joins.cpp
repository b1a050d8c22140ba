/*
 * Works out what a null variation would become if joined to the piece before or after it, and
 * whether each result would pass the rules used while reading. It also judges a replacement typed
 * instead.
 */
#include "core/repair_joins.h"

#include "core/district_records.h"
#include "core/variation_rules.h"

namespace quorvin {

namespace {

std::string_view PieceAt(const std::vector<std::string>& pieces, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(pieces.size())) return {};
  return pieces[static_cast<size_t>(index)];
}

// Joins are judged as while reading; a join that is itself null is no repair.
bool IsValidJoin(const std::string& text) {
  return ValidateVariation(text, NullWording::FlagForRepair).Valid;
}

}  // namespace

// Variations count from 1. A side without a neighbour stays empty, so its join is current alone:
// with j = 3 of 3, CombineNext equals Current.
RepairJoins JoinsForNullVariation(std::string_view previous, std::string_view current,
                                  std::string_view next, int32_t j, int32_t variationCount) {
  RepairJoins joins;
  // A piece removed earlier in this line is no neighbour to join.
  if (j > 1 && previous != DeletedSlotText) joins.Previous = previous;
  joins.Current = current;
  if (j < variationCount) joins.Next = next;
  joins.CombinePrevious = joins.Previous + joins.Current;
  joins.CombineNext = joins.Current + joins.Next;
  joins.CombinePreviousValid = IsValidJoin(joins.CombinePrevious);
  joins.CombineNextValid = IsValidJoin(joins.CombineNext);
  return joins;
}

// Variation j stands at pieces[j]. For j = 1 the piece at index 0 is fetched but dropped by the j
// > 1 test.
RepairJoins JoinsForNullVariation(const std::vector<std::string>& pieces, int32_t j,
                                  int32_t variationCount) {
  return JoinsForNullVariation(PieceAt(pieces, j - 1), PieceAt(pieces, j), PieceAt(pieces, j + 1),
                               j, variationCount);
}

// Nothing is trimmed here: text with outer spaces is refused, so the caller trims first.
bool IsValidReplacement(std::string_view sTrimmed) {
  return !sTrimmed.empty() && TrimSpaces(sTrimmed) == sTrimmed &&
         ValidateVariation(sTrimmed, NullWording::FlagForRepair).Valid;
}

}  // namespace quorvin
