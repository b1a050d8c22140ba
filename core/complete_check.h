#pragma once
// The whole-file duplicate check, and the text of a report for printing and
// saving.

#include <cstdint>
#include <string>
#include <vector>

#include "core/district_document.h"
#include "core/file_io.h"
#include "core/read_cores.h"

namespace quorvin {

// Where the two entries of a pair stand: district and slot, 0 for a name.
struct CompleteCheckPair {
  int32_t FirstDistrict = 0;
  int32_t FirstSlot = 0;
  int32_t SecondDistrict = 0;
  int32_t SecondSlot = 0;
};

struct CompleteCheckResult {
  std::vector<std::string> Lines;  // "No duplicates found" when there is no pair
  int32_t Pairs = 0;
  std::vector<CompleteCheckPair> Places;  // one per pair, in the order of Lines
};
// Every district's name and every variation in one list, sorted by core form,
// neighbours compared by the duplicate rule.
CompleteCheckResult CompleteVariationCheck(const DistrictDocument& state);
// How the check holds its list. Entries: an entry for each name and slot.
// SharedDeleted: for each, 4 bytes naming its entry, where every deleted slot
// shares one (they are alike: the same key, and never one of a pair), for a
// file whose slots are mostly deleted. Both sort the same list in the same
// way and so give the same pairs; Chosen takes the one that needs less memory.
enum class CheckList { Chosen, Entries, SharedDeleted };

// The same check's pairs alone, in the order of its lines. cores, the core
// forms the read of state kept, spare the list of entries finding them again
// while they hold for state's records (ReadCoreForms::HoldFor); they are
// given back as they are read.
std::vector<CompleteCheckPair> CompleteCheckPairs(const DistrictDocument& state,
                                                  CheckList list = CheckList::Chosen,
                                                  ReadCoreForms cores = {});
// Appends the line of a pair to out, in the file's code page.
void AppendCompleteCheckLine(std::string& out, const DistrictDocument& state,
                             const CompleteCheckPair& pair);

// "07 Mar 2003".
std::string FormatReportDate(int year, int month, int day);

// The report as printed and saved: "Duplicate Check on File " + sFileName,
// "Check performed on " + date + " at " + short time, an empty line, the items.
std::vector<std::string> DuplicateReportLines(const std::string& sFileName,
                                              const std::string& sDateText,
                                              const std::string& sShortTimeText,
                                              const std::vector<std::string>& items);

}  // namespace quorvin
