#pragma once
// The check across the whole file sorts its entries as the quicksort on
// their keys would, where the order among equal keys is part of what it
// reports. Here the entries are named by their index in a table of them in
// key order: equal keys stand side by side there, as a group, so an index
// tells its key's place and the quicksort never needs the key. Its pivot's
// group gives a partition step two bounds to compare with; and a range that
// holds every index between two bounds, none of them in a group of more than
// one, is in order once its indexes count up, which is where any sort would
// leave them.
//
// Plain reference: PlainQuickSortItems with GroupOrder as its less, and the
// quicksort on the ranks themselves; ranked_sort_test holds both to it.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvin {

// An entry of the table in key order: where the entry stands in file order,
// and its group's bound: for the first of a group its end (one past its
// last), for any other its first.
struct KeyOrderSlot {
  uint32_t Position = 0;
  uint32_t Bound = 0;
};

// A partition step's test around a pivot of group [Start, End).
struct GroupPivotTest {
  uint32_t Start = 0;
  uint32_t End = 0;
  bool Below(uint32_t x) const { return x < Start; }
  bool Above(uint32_t x) const { return x >= End; }
#if defined(__SSE2__)
  // The same of 64 indexes at once, first[0..63]: bit t tells of first[t].
  static constexpr int MaskedBlock = 64;
  uint64_t NotBelowMask(const uint32_t* first) const { return ~LessMask(first, Start); }
  uint64_t NotAboveMask(const uint32_t* first) const { return LessMask(first, End); }

 private:
  // Bit t set where first[t] < bound, four at a time; the sign bits flipped
  // so that the signed comparison orders them as unsigned numbers.
  static uint64_t LessMask(const uint32_t* first, uint32_t bound) {
    const __m128i flip = _mm_set1_epi32(INT32_MIN);
    const __m128i limit = _mm_xor_si128(_mm_set1_epi32(static_cast<int32_t>(bound)), flip);
    uint64_t mask = 0;
#pragma GCC unroll 16
    for (int t = 0; t < MaskedBlock; t += 4) {
      __m128i four;
      std::memcpy(&four, first + t, sizeof four);
      const __m128i less = _mm_cmplt_epi32(_mm_xor_si128(four, flip), limit);
      mask |= static_cast<uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(less))) << t;
    }
    return mask;
  }
#endif
};

class GroupOrder;

// What a range of the quicksort holds: every index of Lo..Hi - 1, where Lo
// and Hi are where groups start, so that no group lies partly among them;
// and besides, LowExtra indexes of the group that ends at Lo and HighExtra
// of the group that starts at Hi. Known of every range the sort makes from
// a span that is known; Known false says nothing.
struct GroupSpan {
  const GroupOrder* Order = nullptr;
  uint32_t Lo = 0;
  uint32_t Hi = 0;
  int64_t LowExtra = 0;
  int64_t HighExtra = 0;
  bool Known = false;

  template <typename Item>
  bool Settle(Item* items, int32_t Low, int32_t High) const;
  // A part holds every index of the span below the pivot's group (above it,
  // for the right part) and count less those of the pivot's group.
  GroupSpan Left(const GroupPivotTest& test, int64_t count) const {
    if (!Known) return {};
    if (test.End <= Lo) return {Order, Lo, Lo, count, 0, true};
    if (test.Start >= Hi) return {Order, Lo, Hi, LowExtra, count - LowExtra - (Hi - Lo), true};
    return Part(Lo, test.Start, LowExtra, count - LowExtra - (test.Start - Lo), test);
  }
  GroupSpan Right(const GroupPivotTest& test, int64_t count) const {
    if (!Known) return {};
    if (test.Start >= Hi) return {Order, Hi, Hi, 0, count, true};
    if (test.End <= Lo) return {Order, Lo, Hi, count - HighExtra - (Hi - Lo), HighExtra, true};
    return Part(test.End, Hi, count - HighExtra - (Hi - test.End), HighExtra, test);
  }

 private:
  // A part with the pivot's group at one edge: all of it counts as inside.
  GroupSpan Part(uint32_t lo, uint32_t hi, int64_t low, int64_t high,
                 const GroupPivotTest& test) const {
    const int64_t size = static_cast<int64_t>(test.End) - test.Start;
    if (hi == test.Start && high == size) return {Order, lo, test.End, low, 0, true};
    if (lo == test.End && low == size) return {Order, test.Start, hi, 0, high, true};
    return {Order, lo, hi, low, high, true};
  }
};

// The order of indexes by group: a before b when a's group ends before b.
class GroupOrder {
 public:
  static constexpr bool IsCheap = true;
  // slots[1..n] in key order.
  explicit GroupOrder(const KeyOrderSlot* slots) : slots_(slots) {}

  uint32_t Start(uint32_t s) const {
    const uint32_t bound = slots_[s].Bound;
    return bound > s ? s : bound;
  }
  uint32_t End(uint32_t s) const {
    const uint32_t bound = slots_[s].Bound;
    return bound > s ? bound : slots_[bound].Bound;
  }
  bool operator()(uint32_t a, uint32_t b) const { return End(a) <= b; }
  GroupPivotTest PivotTest(uint32_t pivot) const { return {Start(pivot), End(pivot)}; }
  // Whether two indexes are of one group.
  bool Same(uint32_t a, uint32_t b) const { return Start(a) == Start(b); }
  // Whether any of lo..hi - 1 is in a group of more than one: the first
  // such one ends the look, and groups are met soon in a file.
  bool AnyGroupedIn(uint32_t lo, uint32_t hi) const {
    for (uint32_t s = lo; s < hi; ++s) {
      if (slots_[s].Bound != s + 1) return true;
    }
    return false;
  }
  // The span of the whole table of n entries.
  GroupSpan Whole(uint32_t n) const { return {this, 1, n + 1, 0, 0, true}; }

 private:
  const KeyOrderSlot* slots_;
};

template <typename Item>
bool GroupSpan::Settle(Item* items, int32_t Low, int32_t High) const {
  // No two indexes of one group: any sort leaves them counting up.
  if (!Known || LowExtra > 1 || HighExtra > 1 || Order->AnyGroupedIn(Lo, Hi)) return false;
  Item low = 0;
  Item high = 0;
  if (LowExtra + HighExtra > 0) {
    for (int32_t k = Low; k <= High; ++k) {
      if (items[k] < Lo) low = items[k];
      if (items[k] >= Hi) high = items[k];
    }
  }
  int32_t at = Low;
  if (LowExtra == 1) items[at++] = low;
  for (uint32_t s = Lo; s < Hi; ++s) items[at++] = s;
  if (HighExtra == 1) items[at++] = high;
  return true;
}

// Writes the table of n entries in key order into slots[1..n], entry s
// from position(s) and startsGroup(s), whether its key differs from entry
// s - 1's (asked once for each s, in order; entry 1 starts one whatever it
// says). The table may take the room the entries are read from, 16 bytes
// each: slot s is written only once entry s has been read, and within the
// room of the entries before it.
template <typename PositionOf, typename StartsGroup>
void WriteKeyGroupStarts(unsigned char* slots, uint32_t n, const PositionOf& position,
                         const StartsGroup& startsGroup) {
  const auto put = [slots](uint32_t s, uint32_t offset, uint32_t value) {
    std::memcpy(slots + s * sizeof(KeyOrderSlot) + offset, &value, sizeof value);
  };
  uint32_t first = 1;
  for (uint32_t s = 1; s <= n; ++s) {
    const bool starts = startsGroup(s);
    const uint32_t at = position(s);
    if (s == 1 || starts) {
      if (s > 1) put(first, offsetof(KeyOrderSlot, Bound), s);
      first = s;
    }
    put(s, offsetof(KeyOrderSlot, Position), at);
    put(s, offsetof(KeyOrderSlot, Bound), first);
  }
  if (n > 0) put(first, offsetof(KeyOrderSlot, Bound), n + 1);
}

// The same from rank(s): equal ranks for equal keys, standing side by side.
template <typename PositionOf, typename RankOf>
void WriteKeyGroups(unsigned char* slots, uint32_t n, const PositionOf& position,
                    const RankOf& rank) {
  uint32_t before = 0;
  WriteKeyGroupStarts(slots, n, position, [&](uint32_t s) {
    const uint32_t r = rank(s);
    const bool starts = s == 1 || r != before;
    before = r;
    return starts;
  });
}

}  // namespace quorvin
