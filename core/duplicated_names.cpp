#include "core/duplicated_names.h"

#include <algorithm>
#include <cstddef>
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

// A row of the list holds the key of the name and the hash of its compared
// core, so that the sort and the comparison of neighbours go back to the
// names only when the key or the hash cannot tell; small rows move quickly.
struct Row {
  NameKey Key;
  int32_t District = 0;
  uint32_t CoreHash = 0;  // ComparedCoreHash of the name: equal for equal cores
};

// The rows of the district lines, sorted as the list sorts them. With file
// order breaking ties the order is strict, so any sort gives the same rows.
// Each part's rows go to buckets of key ranges set by a sample of all rows;
// the buckets, one after the other, are sorted at once.
std::vector<Row, TouchedAllocator<Row>> SortedRows(const DistrictDocument& state) {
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
  const auto lines = static_cast<size_t>(std::max(0, state.DistrictCount()));
  std::vector<std::vector<Row>> parts(PartCount(lines, 16384));
  ForEachPart(lines, 16384, [&](size_t part, size_t begin, size_t end) {
    std::vector<Row>& rows = parts[part];
    rows.reserve(end - begin);
    for (size_t k = begin; k < end; ++k) {
      const auto d = static_cast<int32_t>(k + 1);
      const DistrictRecord& district = state.District(d);
      if (district.IsRetainedLine) continue;
      Row row;
      row.District = d;
      row.Key = NameKey::Of(district.Name);
      row.CoreHash = ComparedCoreHash(district.Name);
      rows.push_back(row);
    }
  });
  std::vector<Row> sample;
  for (const std::vector<Row>& part : parts) {
    for (size_t k = 0; k < part.size(); k += 64) sample.push_back(part[k]);
  }
  // A file with few district lines (or none) sorts them in one bucket.
  const size_t buckets = sample.size() >= 4 * parts.size() ? parts.size() : 1;
  std::sort(sample.begin(), sample.end(), less);
  std::vector<Row> splitters;
  for (size_t b = 1; b < buckets; ++b) splitters.push_back(sample[sample.size() * b / buckets]);
  std::vector<Row>().swap(sample);
  const auto bucketOf = [&](const Row& row) {
    return static_cast<size_t>(std::upper_bound(splitters.begin(), splitters.end(), row, less) -
                               splitters.begin());
  };
  // counts[part][bucket], then where each part's rows of a bucket go; each
  // row's bucket is found once.
  std::vector<std::vector<size_t>> at(parts.size(), std::vector<size_t>(buckets, 0));
  std::vector<std::vector<uint16_t>> bucketsOf(parts.size());
  ForEachPart(parts.size(), 1, [&](size_t, size_t begin, size_t end) {
    for (size_t p = begin; p < end; ++p) {
      bucketsOf[p].resize(parts[p].size());
      for (size_t r = 0; r < parts[p].size(); ++r) {
        const size_t bucket = bucketOf(parts[p][r]);
        bucketsOf[p][r] = static_cast<uint16_t>(bucket);
        ++at[p][bucket];
      }
    }
  });
  std::vector<size_t> bucketStart(buckets + 1, 0);
  size_t next = 0;
  for (size_t b = 0; b < buckets; ++b) {
    bucketStart[b] = next;
    for (size_t p = 0; p < parts.size(); ++p) {
      const size_t count = at[p][b];
      at[p][b] = next;
      next += count;
    }
  }
  bucketStart[buckets] = next;
  std::vector<Row, TouchedAllocator<Row>> rows(next);
  ForEachPart(parts.size(), 1, [&](size_t, size_t begin, size_t end) {
    for (size_t p = begin; p < end; ++p) {
      for (size_t r = 0; r < parts[p].size(); ++r) rows[at[p][bucketsOf[p][r]]++] = parts[p][r];
      std::vector<Row>().swap(parts[p]);
      std::vector<uint16_t>().swap(bucketsOf[p]);
    }
  });
  ForEachPart(buckets, 1, [&](size_t, size_t begin, size_t end) {
    for (size_t b = begin; b < end; ++b) {
      std::sort(rows.begin() + static_cast<std::ptrdiff_t>(bucketStart[b]),
                rows.begin() + static_cast<std::ptrdiff_t>(bucketStart[b + 1]), less);
    }
  });
  return rows;
}

// The duplicated names among neighbours of the sorted rows.
std::vector<DuplicatedName> NamesOf(const DistrictDocument& state,
                                    const std::vector<Row, TouchedAllocator<Row>>& rows) {
  std::vector<DuplicatedName> names;
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    // Equal cores hash equal; neighbours almost always differ there.
    if (rows[i].CoreHash != rows[i + 1].CoreHash) continue;
    const std::string_view core = ComparedCoreOf(state.District(rows[i].District).Name);
    if (EqualIgnoringCase(core, ComparedCoreOf(state.District(rows[i + 1].District).Name))) {
      names.push_back(DuplicatedName{std::string(core), rows[i].District, rows[i + 1].District});
    }
  }
  return names;
}

}  // namespace

std::vector<DuplicatedName> DuplicatedDistrictNames(const DistrictDocument& state) {
  return NamesOf(state, SortedRows(state));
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
