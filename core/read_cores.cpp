#include "core/read_cores.h"

#include <algorithm>

#include "core/duplicate_rule.h"

namespace quorvin {

std::string_view ReadCoreForms::FoundAgain(std::string_view text) { return SortKeyOf(text); }

void ReadCoreForms::Prepare(const std::vector<int32_t>& firstLines, int32_t endLine) {
  pieces_.assign(firstLines.size(), PieceRoom{});
  made_ = false;
  for (size_t k = 0; k < firstLines.size(); ++k) {
    pieces_[k].FirstLine = firstLines[k];
    pieces_[k].EndLine = k + 1 < firstLines.size() ? firstLines[k + 1] : endLine;
  }
}

uint32_t* ReadCoreForms::RoomOf(size_t k, int32_t N, const DistrictRecord& record) {
  PieceRoom& piece = pieces_[k];
  const auto lines = static_cast<size_t>(piece.EndLine - piece.FirstLine);
  if (piece.Places.empty()) {
    // At least a block the allocator maps apart, so that it goes back to
    // the system when given back.
    piece.Places.reserve(std::max<size_t>(65536, 4 * lines));
    piece.Places.assign(lines, NoRoom);
  }
  const int32_t slots = record.VariationCount();
  if (record.Variations.EntryCount() != slots) return nullptr;
  const size_t start = piece.Places.size();
  // Places past what 32 bits count are not kept.
  if (start + 1 + static_cast<size_t>(slots) > NoRoom) return nullptr;
  piece.Places[static_cast<size_t>(N - piece.FirstLine)] = static_cast<uint32_t>(start);
  // A place not written (a deleted slot's) has its core found again.
  piece.Places.resize(start + 1 + static_cast<size_t>(slots), FindAgain);
  return piece.Places.data() + start;
}

void ReadCoreForms::GiveBack(size_t k) { std::vector<uint32_t>().swap(pieces_[k].Places); }

}  // namespace quorvin
