#include "core/duplicated_names.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/code_page.h"
#include "core/duplicate_rule.h"
#include "core/fast/packed_key.h"
#include "core/fast/touched_allocator.h"
#include "core/parallel_work.h"
#include "core/variation_rules.h"

namespace quorvin {

namespace {

// A name's first 23 bytes in capitals and its length: most district names
// are shorter, and longer ones rarely share so many first bytes, so the
// names are seldom looked at.
using NameKey = PackedKeyOf<6>;

// A row of the list holds the key of the name and whether the name is its
// own compared core, so that the sort and the comparison of neighbours go
// back to the names only when the key cannot tell; small rows move quickly.
struct Row {
  NameKey Key;
  int32_t District = 0;
  // The name is its compared core (KeyIsComparedCore): two such names are
  // duplicates exactly when they are equal but for case.
  bool NameIsCore = false;
};

// Rows go to buckets by their first three bytes, each mapped to one of 32
// classes in the bytes' order: a class of its own for each capital letter,
// where names mostly begin, and a few shared by the rest. The buckets must
// be in the keys' order: after a byte of a shared class the next bytes are
// not looked at, as two keys whose bytes there differ in the same class may
// go on in either order.
constexpr uint8_t kFirstLetterClass = 3;
constexpr std::array<uint8_t, 256> kByteClass = [] {
  std::array<uint8_t, 256> classes{};
  for (size_t b = 0; b < 256; ++b) {
    if (b < 0x20) {
      classes[b] = 0;
    } else if (b < 0x30) {
      classes[b] = 1;  // the space and punctuation
    } else if (b < 'A') {
      classes[b] = 2;  // digits
    } else if (b <= 'Z') {
      classes[b] = static_cast<uint8_t>(kFirstLetterClass + (b - 'A'));  // 3 to 28
    } else if (b < 0x80) {
      classes[b] = 29;
    } else if (b < 0xC0) {
      classes[b] = 30;
    } else {
      classes[b] = 31;  // the accented capitals
    }
  }
  return classes;
}();
constexpr unsigned kClassBits = 5;
constexpr unsigned kBucketKeyBits = 3 * kClassBits;

// The first three bytes of a key as classes, the first highest; after a
// shared class, zeros.
uint32_t BucketKeyOf(const NameKey& key) {
  const uint32_t word = key.Words[0];
  const auto ownClass = [](uint32_t c) { return c >= kFirstLetterClass && c < 29; };
  const uint32_t c0 = kByteClass[word >> 24];
  if (!ownClass(c0)) return c0 << (2 * kClassBits);
  const uint32_t c1 = kByteClass[(word >> 16) & 0xFF];
  if (!ownClass(c1)) return (c0 << (2 * kClassBits)) | (c1 << kClassBits);
  return (c0 << (2 * kClassBits)) | (c1 << kClassBits) | kByteClass[(word >> 8) & 0xFF];
}

// Whether two neighbours of the sorted list share their compared core.
bool SameCore(const DistrictDocument& state, const Row& a, const Row& b) {
  const auto nameOf = [&state](const Row& row) { return state.District(row.District).Name.View(); };
  if (a.NameIsCore && b.NameIsCore) {
    if (NameKey::Compare(a.Key, b.Key) != 0) return false;
    return !a.Key.Long() || EqualIgnoringCase(nameOf(a), nameOf(b));
  }
  return EqualIgnoringCase(ComparedCoreOf(nameOf(a)), ComparedCoreOf(nameOf(b)));
}

// A part's rows, in the order they came, and how many go to each bucket.
// A cache line of its own, so that the cores adding rows to two parts at
// once do not take a shared line from each other at each row.
struct alignas(64) Part {
  std::vector<Row> Rows;
  std::vector<uint32_t> Counts;
};

}  // namespace

struct NameRowParts::Rows {
  Rows(const DistrictDocument& s, size_t parts) : State(s), Parts(parts) {}
  const DistrictDocument& State;
  std::vector<Part> Parts;
  // The buckets' number is 1 << Bits.
  unsigned Bits = 0;
  size_t Reserve = 0;
};

namespace {

// The buckets' number for a file of that many lines, as a power of two:
// about a bucket for each 16 lines, by the first classes of the key, so that
// a small file is not held up by many empty buckets.
unsigned BucketBitsFor(size_t lines) {
  unsigned bits = 0;
  while (bits < kBucketKeyBits && (size_t{16} << (bits + 1)) <= lines) ++bits;
  return bits;
}

void AddRow(NameRowParts::Rows& rows, size_t part, int32_t d) {
  Part& into = rows.Parts[part];
  if (into.Counts.empty()) {
    into.Counts.assign(size_t{1} << rows.Bits, 0);
    into.Rows.reserve(rows.Reserve);
  }
  const DistrictRecord& district = rows.State.District(d);
  Row row;
  row.District = d;
  row.Key = NameKey::Of(district.Name);
  const std::string_view name = district.Name.View();
  row.NameIsCore = HoldsNoRuleByte(name) || KeyIsComparedCore(name, name);
  ++into.Counts[BucketKeyOf(row.Key) >> (kBucketKeyBits - rows.Bits)];
  into.Rows.push_back(row);
}

}  // namespace

NameRowParts::NameRowParts(const DistrictDocument& state, size_t parts, size_t rowsPerPart)
    : rows_(std::make_unique<Rows>(state, std::max<size_t>(1, parts))) {
  rows_->Bits = BucketBitsFor(static_cast<size_t>(std::max(0, state.DistrictCount())));
  rows_->Reserve = rowsPerPart;
}

NameRowParts::~NameRowParts() = default;

void NameRowParts::Add(size_t part, int32_t d) { AddRow(*rows_, part, d); }

namespace {

// The rows of the district lines, sorted as the list sorts them. With file
// order breaking ties the order is strict, so any sort gives the same rows,
// however the rows were shared among the parts.
std::vector<Row, TouchedAllocator<Row>> SortedFromParts(NameRowParts::Rows& from) {
  const DistrictDocument& state = from.State;
  const auto nameOf = [&state](const Row& row) { return state.District(row.District).Name.View(); };
  const auto less = [&nameOf](const Row& a, const Row& b) {
    const int order = NameKey::Compare(a.Key, b.Key);
    if (order != 0) return order < 0;
    if (a.Key.Long()) {
      const std::string_view nameA = nameOf(a);
      const std::string_view nameB = nameOf(b);
      if (LongKeyLess(nameA, nameB)) return true;
      if (LongKeyLess(nameB, nameA)) return false;
    }
    return a.District < b.District;
  };
  const unsigned bits = from.Bits;
  const size_t Buckets = size_t{1} << bits;
  const auto bucketOf = [bits](const Row& row) {
    return static_cast<size_t>(BucketKeyOf(row.Key) >> (kBucketKeyBits - bits));
  };
  std::vector<Part>& parts = from.Parts;
  // Each part's counts become where its next row of each bucket goes.
  std::vector<uint32_t> bucketStart(Buckets + 1, 0);
  uint32_t next = 0;
  for (size_t b = 0; b < Buckets; ++b) {
    bucketStart[b] = next;
    for (Part& part : parts) {
      if (part.Counts.empty()) continue;
      const uint32_t count = part.Counts[b];
      part.Counts[b] = next;
      next += count;
    }
  }
  bucketStart[Buckets] = next;
  std::vector<Row, TouchedAllocator<Row>> rows(next);
  ForEachPart(parts.size(), 1, [&](size_t, size_t begin, size_t end) {
    for (size_t p = begin; p < end; ++p) {
      Part& part = parts[p];
      for (const Row& row : part.Rows) rows[part.Counts[bucketOf(row)]++] = row;
      std::vector<Row>().swap(part.Rows);
      std::vector<uint32_t>().swap(part.Counts);
    }
  });
  // The buckets in runs of about as many rows each, taken by the cores as
  // they come free.
  constexpr uint32_t RunRows = 4096;
  std::vector<size_t> runStarts{0};
  for (size_t b = 1; b < Buckets; ++b) {
    if (bucketStart[b] - bucketStart[runStarts.back()] >= RunRows) runStarts.push_back(b);
  }
  runStarts.push_back(Buckets);
  std::atomic<size_t> nextRun{0};
  ForEachPart(runStarts.size() - 1, 1, [&](size_t, size_t, size_t) {
    for (size_t r = nextRun++; r + 1 < runStarts.size(); r = nextRun++) {
      for (size_t b = runStarts[r]; b < runStarts[r + 1]; ++b) {
        if (bucketStart[b + 1] - bucketStart[b] < 2) continue;
        std::sort(rows.begin() + static_cast<std::ptrdiff_t>(bucketStart[b]),
                  rows.begin() + static_cast<std::ptrdiff_t>(bucketStart[b + 1]), less);
      }
    }
  });
  return rows;
}

// Every district line's row, the lines shared among the cores.
std::vector<Row, TouchedAllocator<Row>> SortedRows(const DistrictDocument& state) {
  const auto lines = static_cast<size_t>(std::max(0, state.DistrictCount()));
  constexpr size_t PartLines = 16384;
  const size_t parts = PartCount(lines, PartLines);
  NameRowParts::Rows rows(state, parts);
  rows.Bits = BucketBitsFor(lines);
  rows.Reserve = (lines + parts - 1) / parts;
  ForEachPart(lines, PartLines, [&](size_t part, size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) {
      const auto d = static_cast<int32_t>(k + 1);
      if (!state.District(d).IsRetainedLine) AddRow(rows, part, d);
    }
  });
  return SortedFromParts(rows);
}

// The duplicated names among neighbours of the sorted rows.
std::vector<DuplicatedName> NamesOf(const DistrictDocument& state,
                                    const std::vector<Row, TouchedAllocator<Row>>& rows) {
  std::vector<DuplicatedName> names;
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    if (!SameCore(state, rows[i], rows[i + 1])) continue;
    const std::string_view core = ComparedCoreOf(state.District(rows[i].District).Name);
    names.push_back(DuplicatedName{std::string(core), rows[i].District, rows[i + 1].District});
  }
  return names;
}

}  // namespace

std::vector<DuplicatedName> DuplicatedDistrictNames(const DistrictDocument& state) {
  return NamesOf(state, SortedRows(state));
}

std::vector<DuplicatedName> NameRowParts::Names() {
  return NamesOf(rows_->State, SortedFromParts(*rows_));
}

DistrictNameOrder SortedDistrictNames(const DistrictDocument& state) {
  const std::vector<Row, TouchedAllocator<Row>> rows = SortedRows(state);
  DistrictNameOrder order;
  order.Districts.reserve(rows.size());
  for (const Row& row : rows) order.Districts.push_back(row.District);
  order.Names = NamesOf(state, rows);
  return order;
}

std::vector<uint32_t> ListOrderOf(const DistrictDocument& state,
                                  const std::vector<int32_t>& districts) {
  // The keys decide almost every comparison; equal keys of longer names
  // compare the whole names, then equal names keep the order given.
  struct Keyed {
    NameKey Key;
    uint32_t Position;
  };
  std::vector<Keyed> keys(districts.size());
  for (size_t i = 0; i < districts.size(); ++i) {
    keys[i] = Keyed{NameKey::Of(state.District(districts[i]).Name), static_cast<uint32_t>(i)};
  }
  std::sort(keys.begin(), keys.end(), [&](const Keyed& a, const Keyed& b) {
    const int order = NameKey::Compare(a.Key, b.Key);
    if (order != 0) return order < 0;
    if (a.Key.Long()) {
      const std::string_view x = state.District(districts[a.Position]).Name.View();
      const std::string_view y = state.District(districts[b.Position]).Name.View();
      if (LongKeyLess(x, y)) return true;
      if (LongKeyLess(y, x)) return false;
    }
    return a.Position < b.Position;
  });
  std::vector<uint32_t> positions(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) positions[i] = keys[i].Position;
  return positions;
}

std::vector<DuplicatedName> DuplicatedNamesInOrder(const DistrictDocument& state,
                                                   const std::vector<int32_t>& sortedDistricts) {
  std::vector<DuplicatedName> names;
  std::string_view core;
  for (size_t i = 0; i < sortedDistricts.size(); ++i) {
    const std::string_view next = ComparedCoreOf(state.District(sortedDistricts[i]).Name);
    if (i > 0 && EqualIgnoringCase(core, next)) {
      names.push_back(
          DuplicatedName{std::string(core), sortedDistricts[i - 1], sortedDistricts[i]});
    }
    core = next;
  }
  return names;
}

}  // namespace quorvin
