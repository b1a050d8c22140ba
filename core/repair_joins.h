#pragma once
// The repairs offered for a null variation found while a file is read: its
// neighbours among the line's pieces and the joins with them. The reader
// applies the choice with these; the dialogue only shows them and asks.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvin {

struct RepairJoins {
  std::string Previous;         // piece j - 1; empty for the first, or when removed earlier
  std::string Current;          // piece j
  std::string Next;             // piece j + 1; empty for the last
  std::string CombinePrevious;  // what Combine Previous leaves: Previous + Current
  std::string CombineNext;      // what Combine Next leaves: Current + Next
  // A join is offered only when it is itself a valid variation.
  bool CombinePreviousValid = false;
  bool CombineNextValid = false;
};

// For the null variation current, piece j of a line with variationCount
// variations, between previous (piece j - 1) and next (piece j + 1); each
// neighbour is taken only where the position has one.
RepairJoins JoinsForNullVariation(std::string_view previous, std::string_view current,
                                  std::string_view next, int32_t j, int32_t variationCount);
// The same for pieces[j] (pieces[0] holds the fields).
RepairJoins JoinsForNullVariation(const std::vector<std::string>& pieces, int32_t j,
                                  int32_t variationCount);

// A typed replacement as the repair takes it: trimmed of spaces, and valid.
// False for an empty or invalid text, which the dialogue refuses.
bool IsValidReplacement(std::string_view sTrimmed);

}  // namespace quorvin
