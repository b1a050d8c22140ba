#pragma once
// One line of the district file turned into its record, before any rule runs
// on its variations: the kind of line, its fields, its slots as they stand in
// the line, and what the line itself tells the user. Nothing here looks at
// another line, the state or the user, so the lines of a file are parsed
// anywhere, in any order.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/district_records.h"
#include "core/fast/byte_scan.h"
#include "core/read_feedback.h"

namespace quorvin {

struct ParsedLine {
  // A blank, comment or incomplete line is a retained record, written back
  // as read; a district line's record has its fields and its slots, their
  // facts not yet found.
  DistrictRecord Record;
  bool IsDistrict = false;
  bool IsCategory = false;            // a comment line that begins with "#QV_" in any case
  int32_t BlankCount = 0;             // the blank pieces of a district line, removed
  std::vector<ReadMessage> Messages;  // what the line tells the user, in order
};

// Line N of a file, trimmed of spaces. The record's texts point into line,
// which must outlive it (the state keeps the bytes of the file read).
ParsedLine ParseLine(std::string_view line, int32_t N);
// The same, read field by field and piece by piece with the general number
// conversion: the plain reading that ParseLine's one scan of the line and its
// quick numbers must equal in every part of what they give.
ParsedLine ParseLinePlainly(std::string_view line, int32_t N);

// The variation pieces of a district line as ParseLine took it, one after
// the other: what its slots were made of, for reading them again with
// repairs. A line that begins with "|" has none.
class VariationPieces {
 public:
  explicit VariationPieces(std::string_view line);
  // How many pieces there are: the number of "|" from the first on.
  int32_t Count() const { return count_; }
  // The pieces that are not blank (see IsBlankPiece).
  int32_t WithText() const;
  // The next piece, and moves past it.
  std::string_view Next() {
    const std::string_view piece = Peek();
    next_ += piece.size() + 1;
    return piece;
  }
  // The piece after the last one Next gave; empty past the last.
  std::string_view Peek() const {
    // Eight bytes at a time: a library search per short piece costs more
    // than it saves, a byte-by-byte loop several instructions a byte.
    const size_t end = FindEitherByte(rest_, next_, '|', '|');
    return next_ < end ? rest_.substr(next_, end - next_) : std::string_view();
  }
  // Whether text lies in the line (or is a text made elsewhere).
  bool Holds(std::string_view text) const {
    return text.data() >= rest_.data() && text.data() + text.size() <= rest_.data() + rest_.size();
  }

 private:
  std::string_view rest_;  // from the first "|" on
  size_t next_ = 1;        // where the next piece begins, after its "|"
  int32_t count_ = 0;
};

// A piece that makes no variation: nothing but spaces, or a lone tab, which
// would read as the deleted mark and vanish at the next save without a word.
inline bool IsBlankPiece(std::string_view piece) {
  // Most pieces start with a byte that no blank one starts with.
  if (!piece.empty() && piece.front() != ' ' && piece.front() != '\t') return false;
  return TrimSpaces(piece).empty() || piece == DeletedSlotText;
}

}  // namespace quorvin
