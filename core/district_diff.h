#pragma once
// What changed between two versions of a district file, for review before
// publishing.

#include <cstdint>
#include <string>
#include <vector>

#include "core/district_document.h"

namespace quorvin {

enum class DiffChange {
  AddedVariation,
  RemovedVariation,
  AddedDistrict,
  RemovedDistrict,
  AddedLine,  // a retained line: comment, blank or incomplete
  RemovedLine,
};
// What the report calls a change: "added", "removed district", ...
const char* DiffChangeName(DiffChange change);

struct DiffEntry {
  DiffChange Change = DiffChange::AddedVariation;
  bool InNew = false;        // the line number is the new file's; else the old file's
  int32_t LineNumber = 0;    // the record's number, which is its line in the file
  int32_t Slot = 0;          // the variation's slot; 0 for a district or a retained line
  std::string DistrictName;  // code-page bytes; empty for a retained line
  std::string Text;          // the variation as stored, the district's name, or the line
};

struct DistrictDiff {
  std::vector<DiffEntry> Entries;
  int32_t Added = 0;  // variations
  int32_t Removed = 0;
  int32_t DistrictsAdded = 0;
  int32_t DistrictsRemoved = 0;
  // Retained lines are reported but do not make two files differ.
  bool Differ() const { return Added + Removed + DistrictsAdded + DistrictsRemoved > 0; }
};

// Districts are matched by the text of their line before the first variation
// (the k-th of equal texts in the old file with the k-th in the new one); the
// variations of a matched pair are compared as stored, as multisets; retained
// lines as lines, also as a multiset. The variations of a district without a
// match count as added or removed with it.
//
// Order: the old file's lines in order, each with what was removed from it
// and, for a matched district, what was added to it; then the new file's
// unmatched lines in order.
DistrictDiff DiffDistrictFiles(const DistrictDocument& Old, const DistrictDocument& New);

}  // namespace quorvin
