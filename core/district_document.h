#pragma once
// The open district file as the editor and the checker hold it: the records,
// the file's name, whether there are unsaved edits, the undo history, the
// comment categories and what the read left for the commands (the repair
// chosen last, the duplicate pairs, the word list the slot facts are computed
// with). Nothing here belongs to a
// window: the modes, the selection of rows and the column widths stay with
// the window that shows the document.
//
// The main window owns one; the checker reads into one; tests make fresh
// ones. Records are changed through the slot operations below or those of
// DistrictRecord, so that every slot's cached facts stay true.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/district_records.h"
#include "core/file_io.h"
#include "core/stored_text.h"
#include "core/undo_history.h"
#include "core/variation_sort.h"

namespace quorvin {

// The pairs the duplicate scans found, in the order found. Every change
// counts, so that a scan can tell whether the list is still the one it left
// and bring it up to date where its pairs changed instead of listing them all
// again.
class DuplicatePairList {
 public:
  using const_iterator = std::vector<DuplicatePair>::const_iterator;

  size_t size() const { return pairs_.size(); }
  bool empty() const { return pairs_.empty(); }
  const DuplicatePair& operator[](size_t k) const { return pairs_[k]; }
  const DuplicatePair& front() const { return pairs_.front(); }
  const_iterator begin() const { return pairs_.begin(); }
  const_iterator end() const { return pairs_.end(); }

  void clear() { Touch().clear(); }
  void push_back(DuplicatePair pair) { Touch().push_back(std::move(pair)); }
  void Insert(size_t k, DuplicatePair pair) {
    Touch().insert(pairs_.begin() + static_cast<std::ptrdiff_t>(k), std::move(pair));
  }
  void Erase(size_t k) { Touch().erase(pairs_.begin() + static_cast<std::ptrdiff_t>(k)); }
  DuplicatePair& At(size_t k) { return Touch()[k]; }
  // Counts the changes made: equal after two moments, the list is as it was.
  uint64_t Version() const { return version_; }

 private:
  std::vector<DuplicatePair>& Touch() {
    ++version_;
    return pairs_;
  }
  std::vector<DuplicatePair> pairs_;
  uint64_t version_ = 0;
};

// What the last scan of one district found, kept so that the next scan of
// the same keys need not sort again: the texts it saw (by slot), its entries
// in sorted order, each slot's place among them, and whether each pair of
// neighbours is a pair. The sort looks at nothing but the keys, so equal keys
// give the same order; the rule looks at the two texts and the district's
// years. Whether the memo's order and pairs hold is decided from the texts
// and the years, never from the district's number. Only the marks are taken
// as they stand when the memo is of the same district: they are written by
// the scans alone, from the texts and the years, so those beside no changed
// text are what a full scan would set again.
struct DuplicateScanMemo {
  std::vector<std::string> Texts;     // index 0 unused
  std::vector<DistrictSortEntry> Sorted;  // index 0 unused
  std::vector<int32_t> PositionOf;        // by slot: its place in Sorted
  std::vector<uint8_t> PairAt;            // by place k: Sorted[k] and Sorted[k + 1] are a pair
  std::vector<int32_t> PairPlaces;        // the places k of the pairs, ascending
  int16_t Founded = 0, QtrF = 0, Abolished = 0, QtrA = 0;
  // The pair list as the scan left it, when the district's pairs are all it
  // holds (its Version then); 0 when they were appended to other pairs.
  uint64_t PairsVersion = 0;

  // What the scans tell the lists that show their results. Every scan
  // counts one; District is the district whose slots the memo holds as the
  // last scan left them (0 when that scan found fewer than two variations).
  uint64_t Scans = 0;
  int32_t District = 0;
  // The document's SlotEdits when the scan ran: equal to it, no slot has
  // been changed through the document since.
  uint64_t SlotEditsSeen = 0;
  // The slots whose text or duplicate mark changed in scan number Scans,
  // against what scan Scans - 1 left, when that scan was of the same
  // district and its order held (AlteredKnown); in no order, each once.
  bool AlteredKnown = false;
  std::vector<int32_t> Altered;
};

// What one edit did to the slots of its district: variations added as new
// slots, deleted slots given a text again (restored), variations whose text
// changed, and variations deleted. A slot counts once, by how it was before
// the edit and how it is after it.
struct SlotChanges {
  int32_t District = 0;
  int32_t Added = 0;
  int32_t Restored = 0;
  int32_t Changed = 0;
  int32_t Deleted = 0;
};

struct DistrictDocument {
  DistrictList Districts;
  // The district whose variations are shown and edited: undo items and
  // change rows go to it.
  int32_t CurrentDistrict = 0;
  std::string CurrentFileName;  // a native path (UTF-8 bytes on Linux), not code-page text
  bool FileChanged = false;
  RepairChoices RepairChoice = RepairNone;
  std::vector<std::string> LowercaseWords;  // lower case; index 0 unused, so size() - 1 words
  // The bytes of the file read last; the texts read from it point into them.
  std::shared_ptr<const FileText> FileBytes;

  UndoHistory Undo;

  // The categories of the "#QV_" comment lines read, each once whatever its
  // case, in file order (core/comment_categories.h).
  std::vector<std::string> Categories;

  // Pairs found by the duplicate scans since the list was last cleared.
  DuplicatePairList DuplicatePairs;
  int32_t DuplicatePairCount() const { return static_cast<int32_t>(DuplicatePairs.size()); }
  // The sorted order of the district scanned last (core/duplicates.h).
  DuplicateScanMemo LastScan;

  int32_t DistrictCount() const { return Districts.Count(); }
  // Record N, or the empty retained record when there is none.
  const DistrictRecord& District(int32_t N) const { return Districts[N]; }
  // District line N for editing, or nothing (a retained line, or no line N).
  DistrictRecord* EditDistrict(int32_t N) { return Districts.Editable(N); }

  // The slot operations of DistrictRecord on district line N, with this
  // document's word list. Each returns false (or 0) when there is no such
  // district line or slot. Sets the text of slot j of district N.
  bool SetVariationText(int32_t N, int32_t j, std::string_view sText);
  // Appends a slot to district N; its number, or 0.
  int32_t AppendVariation(int32_t N, std::string_view sText);
  bool DeleteVariation(int32_t N, int32_t j);
  // How many times those three changed a slot.
  uint64_t SlotEdits = 0;
  // What the newest edit operation did (core/edit_operations.h,
  // core/change_apply.h), for what the window says of it.
  SlotChanges LastEdit;
};

}  // namespace quorvin
