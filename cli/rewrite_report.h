#pragma once
// What a rewrite changes in the lines it writes back: the variations the
// reader drops (blank, or a lone tab) and the spaces it trims around a line.

#include <cstdint>
#include <string>
#include <vector>

#include "core/district_document.h"

namespace quorvin {

struct RewriteChange {
  int32_t Line = 0;
  std::string
      Text;  // UTF-8, what changed: "District Ashby, variation 2: a blank variation removed"
};

// The changes of state as the reader left it (its bytes kept) against what
// the writer makes of it, in line order.
std::vector<RewriteChange> RewriteChanges(const DistrictDocument& state);

}  // namespace quorvin
