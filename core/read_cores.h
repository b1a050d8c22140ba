#pragma once
// The core forms the read found of the variations (SortKeyOf each live
// slot's text), kept for the check across the file that follows the read,
// so that the check does not find them again.
//
// They hold for the records as the read left them, and for nothing else: a
// value made by one read (ReadDistrictFile with room for it), moved into
// the one check that takes it, which finds every core again itself once the
// list has changed since the read (its stamp tells). The check gives each
// piece's room back as soon as it has read it.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/district_records.h"

namespace quorvin {

class ReadCoreForms {
 public:
  ReadCoreForms() = default;  // none: every core is found again
  ReadCoreForms(const ReadCoreForms&) = delete;
  ReadCoreForms& operator=(const ReadCoreForms&) = delete;
  ReadCoreForms(ReadCoreForms&&) noexcept = default;
  ReadCoreForms& operator=(ReadCoreForms&&) noexcept = default;

  // Whether they are those of list's records as they stand.
  bool HoldFor(const DistrictList& list) const { return made_ && stamp_ == list.Stamp(); }

  // A run of lines read as one piece, [FirstLine, EndLine), numbered from 1.
  struct Piece {
    int32_t FirstLine = 0;
    int32_t EndLine = 0;
  };
  size_t PieceCount() const { return pieces_.size(); }
  Piece PieceAt(size_t k) const { return {pieces_[k].FirstLine, pieces_[k].EndLine}; }
  // The places of district line N's slots, at [1..VariationCount()] (a
  // deleted slot's is not kept), or nothing for a line whose cores are to
  // be found again; N stands in piece k.
  const uint32_t* LineIn(size_t k, int32_t N) const {
    const PieceRoom& piece = pieces_[k];
    if (piece.Places.empty()) return nullptr;
    const uint32_t start = piece.Places[static_cast<size_t>(N - piece.FirstLine)];
    return start == NoRoom ? nullptr : piece.Places.data() + start;
  }
  // Gives back the room of piece k, read for the last time.
  void GiveBack(size_t k);

  // The core a place stands for in text; SortKeyOf(text) where the place
  // could not be kept.
  static std::string_view CoreAt(uint32_t place, std::string_view text) {
    if (place == FindAgain) return FoundAgain(text);
    return {text.data() + (place >> 16), place & 0xFFFFu};
  }
  // The place of core, a part of text, in text.
  static uint32_t PlaceOf(std::string_view text, std::string_view core) {
    if (core.empty()) return 0;
    const auto offset = static_cast<size_t>(core.data() - text.data());
    // Texts this long are rare: their cores are found again.
    if (offset > 0xFFFFu || core.size() >= 0xFFFFu) return FindAgain;
    return static_cast<uint32_t>(offset << 16 | core.size());
  }

  // ---- made by the read ----
  // Room for pieces lines pieces, piece k from line firstLines[k] on.
  void Prepare(const std::vector<int32_t>& firstLines, int32_t endLine);
  // The room of district line N of piece k, where the read writes the
  // places of its slots, at [1..VariationCount()]; nothing for a line with
  // runs of deleted slots, which may be very long.
  uint32_t* RoomOf(size_t k, int32_t N, const DistrictRecord& record);
  // The read is done and the list stands as stamp says.
  void Finish(uint64_t stamp) {
    stamp_ = stamp;
    made_ = true;
  }

 private:
  static constexpr uint32_t FindAgain = 0xFFFFFFFFu;
  static constexpr uint32_t NoRoom = 0xFFFFFFFFu;
  static std::string_view FoundAgain(std::string_view text);
  struct PieceRoom {
    int32_t FirstLine = 0;
    int32_t EndLine = 0;
    // Where each line's places start, one for each line of the piece,
    // then the places, in one block.
    std::vector<uint32_t> Places;
  };
  std::vector<PieceRoom> pieces_;
  uint64_t stamp_ = 0;
  bool made_ = false;
};

}  // namespace quorvin
