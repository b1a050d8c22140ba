#pragma once
// The entries of the per-district scan and their order: a packed key and the
// slot it comes from, compared mostly without touching the texts. The sorts
// themselves are in core/fast/.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "core/code_page.h"
#include "core/fast/packed_key.h"
#include "core/fast/quick_sort.h"
#include "core/parallel_work.h"

namespace quorvin {

// One entry of a scan: the packed key of a variation (or, Slot 0, of a
// district's name) and where it comes from.
struct SlotSortEntry {
  PackedKey Key;
  int32_t District = 0;
  int32_t Slot = 0;
};

// Less on packed keys; keyText(entry) gives the key's text when the packed
// words cannot decide.
template <typename KeyText>
struct SlotEntryLess {
  KeyText keyText;
  bool operator()(const SlotSortEntry& a, const SlotSortEntry& b) const {
    const int order = PackedKey::Compare(a.Key, b.Key);
    if (order != 0) return order < 0;
    if (!a.Key.Long()) return false;  // equal short keys
    return LongKeyLess(keyText(a), keyText(b));
  }
};

}  // namespace quorvin
