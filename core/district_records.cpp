/*
 * Keeps the lines of a district file and the variation slots of each line without spending an
 * entry on what is blank. A slot list stores ordinary entries one after another and holds
 * stretches of deleted slots as runs, with a map for the few run slots that are written later, and
 * slot numbers from 1 are translated between the two. The district list does the same for lines: a
 * line number leads to an index, and 0 there means a blank line without a record. A list is filled
 * line by line, or sized first and then filled through stretches on several threads. Calls that
 * may change the list restamp it.
 */
#include "core/district_records.h"

#include <algorithm>
#include <atomic>

#include "core/parallel_work.h"
#include "core/variation_rules.h"

namespace quorvin {

namespace {

bool IsBlankRecord(const DistrictRecord& record) {
  return record.IsRetainedLine && record.LineText.empty() && record.Name.empty() &&
         record.VariationCount() == 0;
}

}  // namespace

void VariationEntry::MakeDeleted() {
  // The mark lives as long as the program: pointed at, not copied, so a line
  // of millions of blank pieces costs no allocation for each.
  Text = StoredText::Borrowed(DeletedSlotText);
  // An entry that held another text may still carry its facts, so they go with the text.
  IsDuplicate = false;
  UnusualCapitals = false;
  IsInvalid = false;
  HasWarning = false;
}

const VariationEntry& VariationSlots::EmptySlot() {
  static const VariationEntry empty;
  return empty;
}

const VariationEntry& VariationSlots::DeletedSlot() {
  static const VariationEntry deleted = [] {
    VariationEntry entry;
    entry.MakeDeleted();
    return entry;
  }();
  return deleted;
}

// The runs have a single owner, so a copy gets its own; a list without runs stays without.
VariationSlots::VariationSlots(const VariationSlots& other)
    : stored_(other.stored_), runs_(other.runs_ ? std::make_unique<Runs>(*other.runs_) : nullptr) {}

VariationSlots& VariationSlots::operator=(const VariationSlots& other) {
  if (this != &other) {
    // The copy is complete before anything here changes, so a failed allocation leaves this list
    // as it was.
    VariationSlots copy(other);
    *this = std::move(copy);
  }
  return *this;
}

// Gives the run that holds slot j, or null and in stored the index of its entry. The caller must
// have checked that j exists. Only the last run starting at or before j can hold it. With two
// stored slots, a run of four from slot 3 and one more stored slot, j = 7 starts at 6, lies past
// the run and loses 4: index 2, the third stored entry.
const VariationSlots::DeletedRun* VariationSlots::Locate(int32_t j, size_t& stored) const {
  stored = static_cast<size_t>(j) - 1;
  if (!runs_) return nullptr;
  const std::vector<DeletedRun>& list = runs_->List;
  auto after =
      std::upper_bound(list.begin(), list.end(), j,
                       [](int32_t slot, const DeletedRun& run) { return slot < run.First; });
  if (after == list.begin()) return nullptr;
  const DeletedRun& run = *(after - 1);
  if (j < run.First + run.Length) return &run;
  // Before counts the slots of all earlier runs, so one subtraction does, however many runs there
  // are.
  stored -= static_cast<size_t>(run.Before + run.Length);
  return nullptr;
}

// Needs runs_ to be there and j to lie in a run. A slot that Find has given an entry of its own is
// read from the map.
const VariationEntry& VariationSlots::RunSlot(int32_t j) const {
  if (!runs_->Written.empty()) {
    const auto written = runs_->Written.find(j);
    if (written != runs_->Written.end()) return written->second;
  }
  return DeletedSlot();
}

const VariationEntry& VariationSlots::SlotOfRuns(int32_t j) const {
  if (!Contains(j)) return EmptySlot();
  size_t stored = 0;
  if (Locate(j, stored) != nullptr) return RunSlot(j);
  return stored_[stored];
}

// A run slot that was once written does not count, even if its entry has been deleted again.
bool VariationSlots::InDeletedRun(int32_t j) const {
  if (!Contains(j)) return false;
  size_t stored = 0;
  return Locate(j, stored) != nullptr && runs_->Written.count(j) == 0;
}

// Asking for a run slot gives it an entry in the map, so code that only reads should not come
// through here.
VariationEntry* VariationSlots::Find(int32_t j) {
  if (!Contains(j)) return nullptr;
  size_t stored = 0;
  if (Locate(j, stored) == nullptr) return &stored_[stored];
  // A map's entries stay where they are made, so no pointer found before
  // moves; written slots of runs are few (a repair's join at the most).
  return &runs_->Written.try_emplace(j, DeletedSlot()).first->second;
}

int32_t VariationSlots::Append(VariationEntry entry) {
  if (entry.IsDeleted()) return AppendDeleted();
  stored_.push_back(std::move(entry));
  return Count();
}

// Drops the slots after count. With two stored slots, a run on slots 3 to 6 and a stored slot 7, a
// cut to 4 shortens the run by 2 and keeps 4 - 2 = 2 stored entries.
void VariationSlots::Truncate(int32_t count) {
  if (count < 0) count = 0;
  if (count >= Count()) return;
  if (runs_) {
    std::vector<DeletedRun>& list = runs_->List;
    while (!list.empty() && list.back().First > count) {
      runs_->Slots -= list.back().Length;
      list.pop_back();
    }
    if (!list.empty() && list.back().First + list.back().Length - 1 > count) {
      const int32_t cut = list.back().First + list.back().Length - 1 - count;
      list.back().Length -= cut;
      runs_->Slots -= cut;
    }
    // Entries left behind here would show their old text in slots appended later under the same
    // numbers.
    runs_->Written.erase(runs_->Written.upper_bound(count), runs_->Written.end());
  }
  // Counted only now, after the runs are cut, since the number of stored entries to keep depends
  // on it.
  const int32_t inRuns = runs_ ? runs_->Slots : 0;
  stored_.erase(stored_.begin() + (count - inRuns), stored_.end());
  if (runs_ && runs_->List.empty()) runs_.reset();
}

int32_t VariationSlots::AppendDeleted(int32_t count) {
  if (count <= 0) return Count();
  const int32_t first = Count() + 1;
  if (!runs_) runs_ = std::make_unique<Runs>();
  std::vector<DeletedRun>& list = runs_->List;
  if (!list.empty() && list.back().First + list.back().Length == first) {
    list.back().Length += count;
  } else {
    // Slots still leaves out this run here, which makes it the run's Before; it must be raised
    // afterwards.
    list.push_back(DeletedRun{first, count, runs_->Slots});
  }
  runs_->Slots += count;
  return Count();
}

// Fields count from 1. For "A++C", field 2 is empty and field 3 is "C"; a field that is not there
// reads as empty too.
std::string_view VolumeFields::operator[](size_t k) const {
  if (k < 1 || k > 6) return {};
  std::string_view rest = fields_.View();
  if (rest.empty()) return {};
  for (size_t field = 1;; ++field) {
    const size_t plus = rest.find('+');
    if (field == k) return rest.substr(0, plus);
    if (plus == std::string_view::npos) return {};
    rest.remove_prefix(plus + 1);
  }
}

std::string VolumeFields::Shown() const {
  // One pass over the fields, as operator[] reads them: the first six pieces
  // between "+", the empty ones left out.
  std::string shown;
  const std::string_view fields = fields_.View();
  size_t start = 0;
  for (size_t field = 1; field <= 6; ++field) {
    const size_t plus = fields.find('+', start);
    const std::string_view volume = fields.substr(
        start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
    if (!volume.empty()) {
      if (!shown.empty()) shown += '+';
      shown += volume;
    }
    if (plus == std::string_view::npos) break;
    // At most the size of the text, where find and substr still work: a closing "+" gives one last
    // empty field.
    start = plus + 1;
  }
  return shown;
}

// The facts come first: a text that reads as deleted becomes the mark, and Append then puts it in
// a run. Returns the new slot's number.
int32_t DistrictRecord::AppendVariation(std::string_view sText,
                                        const std::vector<std::string>& LowercaseWords) {
  VariationEntry entry;
  entry.Text = sText;
  RefreshSlotFacts(entry, LowercaseWords);
  return Variations.Append(std::move(entry));
}

bool DistrictRecord::SetVariationText(int32_t j, std::string_view sText,
                                      const std::vector<std::string>& LowercaseWords) {
  VariationEntry* entry = Variations.Find(j);
  if (entry == nullptr) return false;
  entry->Text = sText;
  RefreshSlotFacts(*entry, LowercaseWords);
  return true;
}

// The slot stays in place as a deleted one, so the slots after it keep their numbers.
bool DistrictRecord::DeleteVariation(int32_t j) {
  // A slot of a run is deleted already, and stays without an entry.
  if (Variations.InDeletedRun(j)) return true;
  VariationEntry* entry = Variations.Find(j);
  if (entry == nullptr) return false;
  entry->MakeDeleted();
  return true;
}

std::vector<int32_t> DistrictRecord::LiveSlots() const {
  std::vector<int32_t> live;
  for (int32_t j = 1; j <= VariationCount(); ++j) {
    if (!Variations[j].IsDeleted()) live.push_back(j);
  }
  return live;
}

const DistrictRecord& DistrictList::EmptyRetainedRecord() {
  static const DistrictRecord empty = [] {
    DistrictRecord record;
    record.IsRetainedLine = true;
    return record;
  }();
  return empty;
}

// Relaxed order is enough, as the numbers need only differ between threads and order no other
// data.
uint64_t DistrictList::NewStamp() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

DistrictList::DistrictList(const DistrictList& other)
    : records_(other.records_), lines_(other.lines_) {}

// A copy's records were all made by the copying thread, so it keeps no
// stretches; a move takes the stretches with the records they name.
DistrictList::DistrictList(DistrictList&& other) noexcept
    : filled_(std::move(other.filled_)),
      records_(std::move(other.records_)),
      lines_(std::move(other.lines_)),
      stamp_(other.stamp_) {
  other.filled_.clear();
  // The stamp went along with the contents, so the emptied list must not go on using it.
  other.Restamp();
}

DistrictList& DistrictList::operator=(const DistrictList& other) {
  if (this != &other) {
    records_ = other.records_;
    lines_ = other.lines_;
    filled_.clear();
    Restamp();
  }
  return *this;
}

DistrictList& DistrictList::operator=(DistrictList&& other) noexcept {
  if (this != &other) {
    filled_ = std::move(other.filled_);
    other.filled_.clear();
    records_ = std::move(other.records_);
    lines_ = std::move(other.lines_);
    stamp_ = other.stamp_;
    other.Restamp();
  }
  return *this;
}

DistrictRecord* DistrictList::Editable(int32_t N) {
  // Restamped before the pointer is handed out, because the caller can change the record through
  // it unseen.
  Restamp();
  if (!Contains(N)) return nullptr;
  const uint32_t index = lines_[static_cast<size_t>(N) - 1];
  if (index == 0) return nullptr;
  DistrictRecord& record = records_[index - 1];
  return record.IsRetainedLine ? nullptr : &record;
}

int32_t DistrictList::Append(DistrictRecord record) {
  Restamp();
  if (IsBlankRecord(record)) {
    lines_.push_back(0);
  } else {
    records_.push_back(std::move(record));
    // The size after the push is the index counted from 1, which leaves 0 free for blank lines:
    // the third record gets 3 and stands at records_[2].
    lines_.push_back(static_cast<uint32_t>(records_.size()));
  }
  return Count();
}

void DistrictList::Reserve(int32_t lines, int32_t nonBlankLines) {
  Restamp();
  lines_.reserve(static_cast<size_t>(lines));
  records_.reserve(static_cast<size_t>(nonBlankLines));
}

// Every line starts as blank. Both vectors get their full size now, so that stretches can write to
// their own elements without one moving.
void DistrictList::Prepare(int32_t lines, int32_t nonBlankLines) {
  Clear();
  lines_.assign(static_cast<size_t>(std::max(0, lines)), 0);
  records_.resize(static_cast<size_t>(std::max(0, nonBlankLines)));
}

// Ranges past the end are cut to it. Make all stretches before any thread fills one, since this
// grows filled_, and give them ranges that do not overlap.
DistrictList::Stretch DistrictList::StretchOf(size_t firstLine, size_t lines, size_t firstRecord,
                                              size_t records) {
  Restamp();
  Stretch stretch;
  stretch.list_ = this;
  stretch.filled_ = filled_.size();
  stretch.firstLine_ = stretch.nextLine_ = std::min(firstLine, lines_.size());
  stretch.endLine_ = std::min(lines_.size(), stretch.firstLine_ + lines);
  stretch.nextRecord_ = std::min(firstRecord, records_.size());
  stretch.endRecord_ = std::min(records_.size(), stretch.nextRecord_ + records);
  // The default id belongs to no running thread, so a stretch that receives no record is claimed
  // by none in Clear.
  filled_.push_back(FilledStretch{stretch.nextRecord_, stretch.endRecord_, std::thread::id()});
  return stretch;
}

// False when the stretch has no line left, or no record left for a line that needs one; the line
// is then not taken.
bool DistrictList::Stretch::Append(DistrictRecord record) {
  if (nextLine_ == endLine_) return false;
  if (IsBlankRecord(record)) {
    list_->lines_[nextLine_++] = 0;
    return true;
  }
  if (nextRecord_ == endRecord_) return false;
  // Noted once, at the first record stored, so one thread should fill the whole stretch.
  if (!byNoted_) {
    list_->filled_[filled_].By = std::this_thread::get_id();
    byNoted_ = true;
  }
  list_->records_[nextRecord_] = std::move(record);
  list_->lines_[nextLine_++] = static_cast<uint32_t>(++nextRecord_);
  return true;
}

// Null when nothing was appended yet, and also when the last line is blank.
DistrictRecord* DistrictList::Stretch::Last() {
  if (nextLine_ == firstLine_) return nullptr;
  const uint32_t index = list_->lines_[nextLine_ - 1];
  return index == 0 ? nullptr : &list_->records_[index - 1];
}

void DistrictList::Truncate(int32_t count) {
  Restamp();
  if (count < 0 || count >= Count()) return;
  lines_.resize(static_cast<size_t>(count));
  // Records are in line order: the last line kept that has one tells how many stay.
  size_t kept = 0;
  // With indexes 1, 0, 2, 0, 3 cut to four lines, the search passes the 0 and stops at 2, so two
  // records stay. The stretches may now reach past the end, which is why Clear bounds them by the
  // record count.
  for (size_t k = lines_.size(); k > 0; --k) {
    if (lines_[k - 1] != 0) {
      kept = lines_[k - 1];
      break;
    }
  }
  records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(kept), records_.end());
}

void DistrictList::Clear() {
  Restamp();
  // The records of a large file give back their slots on all cores at
  // once: one by one, that takes longer than anything but the read. Each
  // thread first gives back those of the stretches it filled (slots given
  // back to another thread's part of the heap each wait on it), then the
  // cores share what is left.
  const size_t count = records_.size();
  std::vector<uint8_t> given(filled_.size(), 0);  // each entry written by its own thread only
  if (count >= 16384 && ThreadCount() > 1) {
    RunShares(ThreadCount(), [&](size_t) {
      const std::thread::id self = std::this_thread::get_id();
      for (size_t s = 0; s < filled_.size(); ++s) {
        // The thread is compared first, so given[s] is touched by its own thread alone; the second
        // test matters when one thread runs several shares.
        if (filled_[s].By != self || given[s] != 0) continue;
        for (size_t k = filled_[s].FirstRecord; k < std::min(filled_[s].EndRecord, count); ++k) {
          records_[k] = DistrictRecord{};
        }
        given[s] = 1;
      }
    });
  }
  // What is left: the records of stretches no share gave back, and those
  // in no stretch.
  std::vector<uint8_t> left(count, 1);
  for (size_t s = 0; s < filled_.size(); ++s) {
    if (given[s] == 0) continue;
    const size_t end = std::min(filled_[s].EndRecord, count);
    for (size_t k = std::min(filled_[s].FirstRecord, end); k < end; ++k) left[k] = 0;
  }
  ForEachPart(count, 16384, [&](size_t, size_t begin, size_t end) {
    for (size_t k = begin; k < end; ++k) {
      if (left[k] != 0) records_[k] = DistrictRecord{};
    }
  });
  std::vector<FilledStretch>().swap(filled_);
  // Swapped out, so that the memory of a large file is given back.
  decltype(records_)().swap(records_);
  std::vector<uint32_t>().swap(lines_);
}

// To be called after each change of an entry's text. A deleted one is not analysed, only reset to
// the shared mark with its facts cleared.
void RefreshSlotFacts(VariationEntry& entry, const std::vector<std::string>& LowercaseWords) {
  if (entry.IsDeleted()) {
    entry.MakeDeleted();
    return;
  }
  entry.SetFacts(AnalyseSlot(entry.Text, LowercaseWords));
}

}  // namespace quorvin
