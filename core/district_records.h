#pragma once
// The district file held in memory: one record per line of the file, in file
// order. The document that holds them for a window or the checker is in
// core/district_document.h.
//
// Numbers are identities: records are numbered 1..DistrictCount() as the lines
// of the file, slots 1..VariationCount() within a district, and neither ever
// shifts. Every lookup by number follows one rule: a number outside the range
// finds nothing (a null pointer, or the empty record / slot for the const
// reads), never an exception.
//
// What a slot caches, and when it is recomputed, is written beside
// AnalyseSlot below.

#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/fast/touched_allocator.h"
#include "core/small_block_pool.h"
#include "core/stored_text.h"
#include "core/variation_rules.h"

namespace quorvin {

// A deleted slot keeps its index (list rows, undo items and duplicate pairs
// refer to slots by number); its text is DeletedSlotText, a single tab.

// What the user chose for a null variation found while reading.
enum RepairChoices : int16_t {
  RepairNone = 0,  // no repair asked since the file was opened
  RepairCombinePrevious = 1,
  RepairCombineNext = 2,
  RepairRemove = 3,
  RepairType = 4,
  RepairQuit = 5,
};

// The facts of one variation text, every one of them worked out here and
// nowhere else.
//
// Cached on a slot (VariationEntry), from its Text and the word list alone:
// - IsInvalid: the validator rejects the text (a null one included);
// - HasWarning: the validator accepts it with a warning;
// - UnusualCapitals: the capitalisation check flags it.
// They are set from AnalyseSlot whenever a slot's Text is set: by the reader
// for each piece of a line and for each repair of a null variation, and by
// AppendVariation and SetVariationText (adding, changing, the marker toggles,
// undo, applying change rows), so a Text is changed only through those. A
// deleted slot has them all false (MakeDeleted).
//
// Cached on a slot from the district as a whole, not here: IsDuplicate and
// DuplicateOf, which the district's duplicate scan (ScanDistrictDuplicates)
// sets; every command that changes variations runs it afterwards, as the
// reader does after each district line.
//
// Counted on the record by the reader alone, from these facts of each piece
// as read: QuestionMarkCount, InvalidCount and WarningCount (edits leave them
// as read). The checker and the window read every fact as it stands; nothing
// re-validates a slot to colour it.
struct SlotFacts {
  bool IsInvalid = false;
  bool HasWarning = false;
  bool UnusualCapitals = false;
  // Not cached: what the reader needs of a piece as it reads it.
  bool IsNull = false;             // no name part: offered for repair while a file is read
  bool FailsQuestionMark = false;  // counted in the record's QuestionMarkCount
  // What the district's duplicate scan sorts the slot by (SortKeyOf the
  // text), found with the rest from the one core form of the text.
  std::string_view SortKey;
};
// The sort key of a deleted slot: its text, which has no markers or spaces.
inline constexpr std::string_view SortKeyOfDeleted = DeletedSlotText;
// The facts of a variation text exactly as stored (spaces included), with
// the word list of the capitalisation check. The deleted mark has none.
// Inline: the reader asks it of every variation.
inline SlotFacts AnalyseSlot(std::string_view sText,
                             const std::vector<std::string>& LowercaseWords) {
  SlotFacts facts;
  if (sText == DeletedSlotText) {
    facts.SortKey = SortKeyOfDeleted;
    return facts;
  }
  // Graded as while a file is read, so that a null variation says so; the
  // grade is the same in every mode, only the wording of a null one differs.
  const VariationFacts found = FactsOfVariation(sText, LowercaseWords);
  facts.IsInvalid = !found.Valid;
  facts.HasWarning = found.Warning;
  facts.IsNull = found.Null;
  facts.FailsQuestionMark = found.FailsQuestionMark;
  facts.UnusualCapitals = found.UnusualCapitals;
  // The core form, found with the rest, is the scan's key.
  facts.SortKey = found.Core;
  return facts;
}

struct VariationEntry {
  StoredText Text;  // exactly as between two "|" in the file; "\t" = deleted slot
  bool IsDuplicate = false;
  bool UnusualCapitals = false;
  bool IsInvalid = false;   // the validator rejects Text (a null one included)
  bool HasWarning = false;  // the validator accepts Text with a warning
  int32_t DuplicateOf = 0;  // slot number of the other variation of the pair

  bool IsDeleted() const { return Text == DeletedSlotText; }
  // The deleted mark; every cached fact cleared.
  void MakeDeleted();
  // The cached facts of the Text, as AnalyseSlot found them.
  void SetFacts(const SlotFacts& facts) {
    IsInvalid = facts.IsInvalid;
    HasWarning = facts.HasWarning;
    UnusualCapitals = facts.UnusualCapitals;
  }
};

// A district's slots, numbered from 1. Slots are only ever appended; a
// deleted slot stays in the count.
//
// A deleted slot appended (a blank piece of the line read) takes no entry:
// it joins a run of deleted slots, a few bytes however long, so that a line
// of millions of blank pieces costs next to nothing. A slot in a run reads
// as a deleted slot with no facts. Finding one for writing gives it an entry
// of its own, which never moves, so that what is written there stays and no
// other slot's entry moves either: a pointer found stays good until the next
// Append or Clear, as with any slot.
class VariationSlots {
  struct DeletedRun {
    int32_t First = 0;   // number of its first slot
    int32_t Length = 0;  // slots in it
    int32_t Before = 0;  // slots in the runs before it
  };
  struct Runs {
    std::vector<DeletedRun> List;  // in number order, none touching the next
    int32_t Slots = 0;             // slots in all of them
    // Slots of runs found for writing, by number.
    std::map<int32_t, VariationEntry> Written;
  };

  // Every slot in number order, to read; a slot of a run without an entry
  // of its own reads as a deleted slot.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = VariationEntry;
    using difference_type = std::ptrdiff_t;
    using pointer = const VariationEntry*;
    using reference = const VariationEntry&;

    Iterator(const VariationSlots* owner, int32_t j, const VariationEntry* stored,
             const DeletedRun* run, const DeletedRun* runEnd)
        : owner_(owner), j_(j), stored_(stored), run_(run), runEnd_(runEnd) {}

    const VariationEntry& operator*() const { return InRun() ? owner_->RunSlot(j_) : *stored_; }
    const VariationEntry* operator->() const { return &**this; }
    Iterator& operator++() {
      if (InRun()) {
        if (++j_ >= run_->First + run_->Length) ++run_;
      } else {
        ++stored_;
        ++j_;
      }
      return *this;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.j_ == b.j_; }
    friend bool operator!=(const Iterator& a, const Iterator& b) { return a.j_ != b.j_; }

   private:
    bool InRun() const { return run_ != runEnd_ && j_ >= run_->First; }

    const VariationSlots* owner_;
    int32_t j_;
    const VariationEntry* stored_;
    const DeletedRun* run_;
    const DeletedRun* runEnd_;
  };

 public:
  VariationSlots() = default;
  VariationSlots(const VariationSlots& other);
  VariationSlots(VariationSlots&& other) noexcept = default;
  VariationSlots& operator=(const VariationSlots& other);
  VariationSlots& operator=(VariationSlots&& other) noexcept = default;
  ~VariationSlots() = default;

  int32_t Count() const {
    return static_cast<int32_t>(stored_.size()) + (runs_ ? runs_->Slots : 0);
  }
  bool Contains(int32_t j) const { return j >= 1 && j <= Count(); }
  // Slot j, or nothing when there is no such slot. A slot of a run gets an
  // entry of its own here (see above).
  VariationEntry* Find(int32_t j);
  // Slot j, or nothing when there is no such slot; a slot of a run without
  // an entry of its own is a deleted slot.
  const VariationEntry* Find(int32_t j) const { return Contains(j) ? &(*this)[j] : nullptr; }
  // Slot j, or an empty slot when there is no such slot.
  const VariationEntry& operator[](int32_t j) const {
    if (!runs_) {
      return Contains(j) ? stored_[static_cast<size_t>(j) - 1] : EmptySlot();
    }
    return SlotOfRuns(j);
  }
  // The slots that have an entry of their own; the others are in runs.
  int32_t EntryCount() const {
    return static_cast<int32_t>(stored_.size() + (runs_ ? runs_->Written.size() : 0));
  }
  // Whether slot j is a deleted slot of a run that has no entry of its own.
  bool InDeletedRun(int32_t j) const;

  // Adds a slot at the end and returns its number. A deleted entry joins
  // a run.
  int32_t Append(VariationEntry entry);
  // Adds a slot of text at the end, text not the deleted mark: for the
  // reader, which tells its blank pieces apart itself.
  void AppendText(StoredText text) { stored_.emplace_back().Text = std::move(text); }
  // Adds count deleted slots at the end; the number of the last.
  int32_t AppendDeleted(int32_t count = 1);
  // Keeps slots 1 to count.
  void Truncate(int32_t count);
  // Room for this many slots with entries (deleted slots appended need none).
  void Reserve(int32_t count) { stored_.reserve(static_cast<size_t>(count)); }
  void Clear() {
    stored_.clear();
    runs_.reset();
  }

  // Every slot in number order, deleted ones included, to read:
  // for (const VariationEntry& e : slots). Writes go through Find, or
  // ForEachEntry for many slots.
  Iterator begin() const { return {this, 1, stored_.data(), RunsBegin(), RunsEnd()}; }
  Iterator end() const { return {this, Count() + 1, nullptr, RunsEnd(), RunsEnd()}; }

  // Calls visit(j, entry) for every slot j that has an entry of its own, in
  // number order, to write to many slots at once. The slots of runs without
  // one are deleted slots and keep no facts, so nothing written to them
  // would mean anything; Find gives one an entry.
  template <typename Visit>
  void ForEachEntry(const Visit& visit) {
    size_t k = 0;
    int32_t j = 1;
    if (runs_) {
      auto written = runs_->Written.begin();
      for (const DeletedRun& run : runs_->List) {
        for (; j < run.First; ++j) visit(j, stored_[k++]);
        const int32_t after = run.First + run.Length;
        for (; written != runs_->Written.end() && written->first < after; ++written) {
          visit(written->first, written->second);
        }
        j = after;
      }
    }
    for (; k < stored_.size(); ++j) visit(j, stored_[k++]);
  }

 private:
  static const VariationEntry& EmptySlot();
  static const VariationEntry& DeletedSlot();
  const DeletedRun* RunsBegin() const { return runs_ ? runs_->List.data() : nullptr; }
  const DeletedRun* RunsEnd() const {
    return runs_ ? runs_->List.data() + runs_->List.size() : nullptr;
  }
  // The run that holds slot j, or nothing; else the entry index in stored.
  const DeletedRun* Locate(int32_t j, size_t& stored) const;
  const VariationEntry& SlotOfRuns(int32_t j) const;
  // Slot j of a run, read.
  const VariationEntry& RunSlot(int32_t j) const;

  // The slots with entries, in number order; a district's few from the pool.
  std::vector<VariationEntry, SmallPieceAllocator<VariationEntry>> stored_;
  std::unique_ptr<Runs> runs_;          // none while no slot is in a run
};

// Fields 8 to 13 of a district line (elements 1..6; element 0 and absent
// fields are empty), kept as the one stretch of the line that holds them.
class VolumeFields {
 public:
  static constexpr size_t size() { return 7; }
  std::string_view operator[](size_t k) const;
  // The non-empty elements 1..6 joined by "+", as the district list shows them.
  std::string Shown() const;
  // The fields as they stand in the line, "+" between them: Shown leaves out
  // no byte but a "+".
  std::string_view Text() const { return fields_.View(); }
  // fields7to12 is the text of fields 8 to 13 of the line, "+" between them.
  void Assign(StoredText fields7to12) { fields_ = std::move(fields7to12); }

 private:
  StoredText fields_;
};

struct DistrictRecord {
  StoredText Name;
  StoredText LineText;  // what the writer puts before the variations
  StoredText Field2;
  int16_t Founded = 0;
  int16_t QtrF = 0;
  int16_t Abolished = 0;  // 9999 = not abolished
  int16_t QtrA = 0;
  VolumeFields Volumes;
  StoredText County;
  int16_t QuestionMarkCount = 0;
  int16_t DuplicateCount = 0;
  int32_t InvalidCount = 0;
  int32_t WarningCount = 0;
  // Here rather than first, where it would leave a gap: records stay small.
  bool IsRetainedLine = false;  // blank, comment or incomplete line: written back as read
  VariationSlots Variations;

  // The number of slots, deleted ones included.
  int32_t VariationCount() const { return Variations.Count(); }
  // Adds a variation at the end (new variations always go at the end) and
  // returns its slot number. The slot's facts are set from the text, with
  // the word list of the capitalisation check.
  int32_t AppendVariation(std::string_view sText, const std::vector<std::string>& LowercaseWords);
  // Sets the text of slot j and its facts; false when there is no slot j.
  bool SetVariationText(int32_t j, std::string_view sText,
                        const std::vector<std::string>& LowercaseWords);
  // Makes slot j a deleted slot; false when there is no slot j.
  bool DeleteVariation(int32_t j);
  // The numbers of the slots that are not deleted, in order.
  std::vector<int32_t> LiveSlots() const;
};

struct DuplicatePair {
  std::string FirstText;
  std::string SecondText;
};

// Every line of the open file, numbered from 1. Blank lines, the most common
// retained line, share one record, so a file of blank lines costs little.
class DistrictList {
 public:
  DistrictList() = default;
  // A copy is a list of its own, with a stamp of its own; a move takes the
  // stamp along and leaves the list moved from a new one.
  DistrictList(const DistrictList& other);
  DistrictList(DistrictList&& other) noexcept;
  DistrictList& operator=(const DistrictList& other);
  DistrictList& operator=(DistrictList&& other) noexcept;
  // Gives the records back one by one on this thread; Clear gives those of
  // a large file back on all cores at once.
  ~DistrictList() = default;

  // Changes with every call that may change a record or the lines (Editable
  // among them), and no two lists share one: what was found of the records
  // under one stamp holds for them while the stamp stays. The lines a
  // stretch fills count as changed by the StretchOf that made it: a stamp
  // is taken once every stretch is filled.
  uint64_t Stamp() const { return stamp_; }

  int32_t Count() const { return static_cast<int32_t>(lines_.size()); }
  bool Contains(int32_t N) const { return N >= 1 && N <= Count(); }
  // Record N; the empty retained record when there is no line N.
  const DistrictRecord& operator[](int32_t N) const {
    const uint32_t index = Contains(N) ? lines_[static_cast<size_t>(N) - 1] : 0;
    return index == 0 ? EmptyRetainedRecord() : records_[index - 1];
  }
  // District line N for editing; nothing for a retained line or no line N.
  DistrictRecord* Editable(int32_t N);

  // Appends the record of the next line and returns its number.
  int32_t Append(DistrictRecord record);
  // Room for this many lines, of which districtLines are not blank.
  void Reserve(int32_t lines, int32_t nonBlankLines);
  // A stretch of the lines of a list made ready by Prepare: lines counted
  // beforehand, of which a known number are not blank, filled in order by
  // one reader while the readers of other stretches fill theirs.
  class Stretch {
   public:
    // The lines filled so far.
    int32_t Count() const { return static_cast<int32_t>(nextLine_ - firstLine_); }
    // Fills the next line; false, and nothing filled, when the stretch has
    // no room left for it.
    bool Append(DistrictRecord record);
    // The record of the line filled last, or nothing for a blank line.
    DistrictRecord* Last();
    // Every line and record counted for it is filled.
    bool Filled() const { return nextLine_ == endLine_ && nextRecord_ == endRecord_; }

   private:
    friend class DistrictList;
    DistrictList* list_ = nullptr;
    size_t filled_ = 0;     // its entry in the list's stretches filled
    bool byNoted_ = false;  // whether that entry names the thread filling it
    size_t firstLine_ = 0;
    size_t nextLine_ = 0;
    size_t endLine_ = 0;
    size_t nextRecord_ = 0;
    size_t endRecord_ = 0;
  };
  // Makes the list lines long, nonBlankLines of them not blank, for
  // stretches to fill; a line not filled stays blank.
  void Prepare(int32_t lines, int32_t nonBlankLines);
  // The stretch of lines lines from index firstLine (0 for line 1) whose
  // records, records of them, go from index firstRecord on. Every stretch is
  // made before any of them is filled.
  Stretch StretchOf(size_t firstLine, size_t lines, size_t firstRecord, size_t records);
  // Keeps lines 1 to count.
  void Truncate(int32_t count);
  // Empties the list, the records given back on all cores at once: for an
  // owner done with a large file while the program goes on.
  void Clear();

 private:
  static const DistrictRecord& EmptyRetainedRecord();
  // The records of a stretch and the thread that filled it: their slots
  // came from that thread's part of the heap, which takes them back
  // quickest from that thread.
  struct FilledStretch {
    size_t FirstRecord = 0;
    size_t EndRecord = 0;
    std::thread::id By;  // no thread: none of its records is filled
  };
  std::vector<FilledStretch> filled_;
  // The lines that are not blank.
  std::vector<DistrictRecord, TouchedAllocator<DistrictRecord>> records_;
  std::vector<uint32_t> lines_;  // per line: 1 + index in records_, 0 = blank
  uint64_t stamp_ = NewStamp();

  static uint64_t NewStamp();
  void Restamp() { stamp_ = NewStamp(); }
};

// Sets the cached facts of a slot from its Text (AnalyseSlot), or clears
// them all for a deleted slot.
void RefreshSlotFacts(VariationEntry& entry, const std::vector<std::string>& LowercaseWords);

}  // namespace quorvin
