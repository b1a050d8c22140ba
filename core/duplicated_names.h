#pragma once
// District names that occur twice in a file. The district list shows one row
// per district line, sorted by the name upper-cased and then in file order;
// two neighbours there whose names, markers stripped and spaces trimmed, are
// the same but for case make one duplicated name. The window asks about each
// as the list is filled, the checker reports each as a warning.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/district_document.h"

namespace quorvin {

struct DuplicatedName {
  std::string Core;           // the first name's core form, trimmed, in code-page text
  int32_t FirstDistrict = 0;  // the two district lines, in the list's order
  int32_t SecondDistrict = 0;
};

// Every duplicated name of the file, in the order of the sorted district
// list: names upper-cased byte by byte, a name before every longer name it
// begins, equal names in file order. Large files are sorted on the cores.
std::vector<DuplicatedName> DuplicatedDistrictNames(const DistrictDocument& state);

// The rows DuplicatedDistrictNames sorts, made by a walk over the district
// lines that the caller makes anyway, while their records are at hand: the
// walk shares the lines out in parts, and each part adds its lines' rows.
// With every district line added once, the names found are those of
// DuplicatedDistrictNames, however the lines were shared out and in whatever
// order each part added them.
class NameRowParts {
 public:
  // For parts numbered 0 to parts - 1, each made by one thread at a time,
  // with room for about rowsPerPart rows each.
  NameRowParts(const DistrictDocument& state, size_t parts, size_t rowsPerPart);
  ~NameRowParts();
  NameRowParts(const NameRowParts&) = delete;
  NameRowParts& operator=(const NameRowParts&) = delete;
  // Adds district line d (not a retained line) to part part: each district
  // line once, in any part.
  void Add(size_t part, int32_t d);
  // The duplicated names of the lines added, once every part is done.
  std::vector<DuplicatedName> Names();

  struct Rows;  // the parts' rows and counts

 private:
  std::unique_ptr<Rows> rows_;
};

// The district lines in the district list's order and the duplicated names
// among them, from the one sort: what the window lists and asks about as it
// fills its list after a read.
struct DistrictNameOrder {
  std::vector<int32_t> Districts;  // every district line not retained, in the list's order
  std::vector<DuplicatedName> Names;
};
DistrictNameOrder SortedDistrictNames(const DistrictDocument& state);

// The positions of the districts given (district lines, any of them more than
// once) in the district list's order: names upper-cased byte by byte, a name
// before every longer name it begins, equal names in the order given.
std::vector<uint32_t> ListOrderOf(const DistrictDocument& state,
                                  const std::vector<int32_t>& districts);

// The same for district lines already in the district list's order, as the
// window holds them.
std::vector<DuplicatedName> DuplicatedNamesInOrder(const DistrictDocument& state,
                                                   const std::vector<int32_t>& sortedDistricts);

}  // namespace quorvin
