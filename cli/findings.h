#pragma once
// What the checker reports, in one shape for every command: the findings in
// the order they are printed, then a summary. How they are printed is a
// formatter's (cli/finding_formatter.h).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvin {

// Where a finding stands. Texts are UTF-8.
struct FindingItem {
  int32_t Line = 0;                     // 0: no line
  std::optional<std::string> District;  // the district's name
  std::optional<int32_t> Variation;     // the slot; 0 for a district's name
  std::optional<std::string> Text;      // the variation, name or line as stored
};

// What kind of finding it is, as other tools name it: one rule each.
namespace FindingKinds {
inline constexpr const char* Reader = "read";          // what the reader reports of a line
inline constexpr const char* Variation = "variation";  // a variation the rules colour
inline constexpr const char* DuplicatedName = "duplicated-name";  // a district name twice
inline constexpr const char* DuplicatePair = "duplicate-pair";    // the check across the file
inline constexpr const char* Similar = "similar";                 // near-duplicates, one edit apart
inline constexpr const char* Grade = "grade";                     // --validate's grade of a text
inline constexpr const char* Change = "change";                   // --diff's lines
}  // namespace FindingKinds

struct Finding {
  std::string TextLine;  // the line the text output prints
  std::string File;      // the path as the user gave it; empty for none
  FindingItem Item;
  const char* Severity = "note";  // "error", "warning" or "note"
  const char* Kind = FindingKinds::Reader;
  std::string Reason;
  std::optional<FindingItem> Other;  // the second item of a pair
  // Near-duplicates: the cluster's number (from 1), the members of the
  // finding's district (Item first), whether more than Other are one edit
  // from them, and on a cluster's first note every member of the cluster.
  int32_t Cluster = 0;
  std::vector<FindingItem> Members;
  bool MoreOthers = false;
  std::vector<FindingItem> ClusterMembers;
};

struct Summary {
  std::string TextLine;
  // ("file", path), or ("old", path) and ("new", path).
  std::vector<std::pair<std::string, std::string>> Files;
  std::vector<std::pair<std::string, int64_t>> Counts;
};

}  // namespace quorvin
