#pragma once
// The district file held in memory: one record per line of the file, in file
// order, and the editor state that the commands share.
//
// Numbers are identities: records are numbered 1..DistrictCount() as the lines
// of the file, slots 1..VariationCount() within a district, and neither ever
// shifts. Every lookup by number follows one rule: a number outside the range
// finds nothing (a null pointer, or the empty record / slot for the const
// reads), never an exception.
//
// What a slot caches, and when it is recomputed:
// - IsInvalid, HasWarning and UnusualCapitals describe the slot's own Text.
//   They are set whenever the Text is set through the record operations
//   below (the reader, AppendVariation, SetVariationText, DeleteVariation),
//   so change a Text only through those.
// - IsDuplicate and DuplicateOf describe the district's last duplicate scan
//   (ScanDistrictDuplicates), which every command that changes variations
//   runs afterwards, as the reader does after each line.
// The checker and the window read all of them as they stand; nothing
// re-validates a slot to colour it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/stored_text.h"
#include "core/touched_allocator.h"
#include "core/undo_history.h"

namespace quorvin {

// A deleted slot keeps its index (list rows, undo items and duplicate pairs
// refer to slots by number); its text is a single tab.
inline constexpr std::string_view DeletedSlotText = "\t";
inline constexpr char SpellingMarker = '!';
inline constexpr char DateMarker = '%';

// The window modes; the validator treats null variations differently while a
// file is being read (ModeNoFile).
enum EditModes : int16_t {
  ModeNoFile = 1,
  ModeOneVariation = 2,
  ModeFileOpen = 3,
  ModeDistrict = 4,
  ModeChangesApplied = 5,
  ModeEditSelected = 6,
  ModeNewInvalid = 8,
  ModeNewValid = 9,
  ModeManyVariations = 10,
};

// What the user chose for a null variation found while reading.
enum RepairChoices : int16_t {
  RepairNone = 0,  // no repair asked since the file was opened
  RepairCombinePrevious = 1,
  RepairCombineNext = 2,
  RepairRemove = 3,
  RepairType = 4,
  RepairQuit = 5,
};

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
};

// A district's slots, numbered from 1. Slots are only ever appended; a
// deleted slot stays in the count.
class VariationSlots {
 public:
  int32_t Count() const { return static_cast<int32_t>(slots_.size()); }
  bool Contains(int32_t j) const { return j >= 1 && j <= Count(); }
  // Slot j, or nothing when there is no such slot.
  VariationEntry* Find(int32_t j) {
    return Contains(j) ? &slots_[static_cast<size_t>(j) - 1] : nullptr;
  }
  const VariationEntry* Find(int32_t j) const {
    return Contains(j) ? &slots_[static_cast<size_t>(j) - 1] : nullptr;
  }
  // Slot j, or an empty slot when there is no such slot.
  const VariationEntry& operator[](int32_t j) const {
    return Contains(j) ? slots_[static_cast<size_t>(j) - 1] : EmptySlot();
  }

  // Adds a slot at the end and returns its number.
  int32_t Append(VariationEntry entry);
  void Reserve(int32_t count) { slots_.reserve(static_cast<size_t>(count)); }
  void Clear() { slots_.clear(); }

  // Every slot in number order, deleted ones included: for (auto& e : slots).
  auto begin() { return slots_.begin(); }
  auto end() { return slots_.end(); }
  auto begin() const { return slots_.begin(); }
  auto end() const { return slots_.end(); }

 private:
  static const VariationEntry& EmptySlot();
  std::vector<VariationEntry> slots_;  // slot j at j - 1
};

// Fields 8 to 13 of a district line (elements 1..6; element 0 and absent
// fields are empty), kept as the one stretch of the line that holds them.
class VolumeFields {
 public:
  static constexpr size_t size() { return 7; }
  std::string_view operator[](size_t k) const;
  // The non-empty elements 1..6 joined by "+", as the district list shows them.
  std::string Shown() const;
  // fields7to12 is the text of fields 8 to 13 of the line, "+" between them.
  void Assign(StoredText fields7to12) { fields_ = std::move(fields7to12); }

 private:
  StoredText fields_;
};

struct DistrictRecord {
  bool IsRetainedLine = false;  // blank, comment or incomplete line: written back as read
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
  DistrictList(const DistrictList&) = default;
  DistrictList(DistrictList&&) noexcept = default;
  DistrictList& operator=(const DistrictList&) = default;
  DistrictList& operator=(DistrictList&&) noexcept = default;
  ~DistrictList() { Clear(); }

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
  // records, records of them, go from index firstRecord on.
  Stretch StretchOf(size_t firstLine, size_t lines, size_t firstRecord, size_t records);
  // Keeps lines 1 to count.
  void Truncate(int32_t count);
  void Clear();

 private:
  static const DistrictRecord& EmptyRetainedRecord();
  // The lines that are not blank.
  std::vector<DistrictRecord, TouchedAllocator<DistrictRecord>> records_;
  std::vector<uint32_t> lines_;  // per line: 1 + index in records_, 0 = blank
};

// Everything the program keeps between commands. The main window owns one;
// tests make fresh ones.
struct EditorState {
  DistrictList Districts;
  int32_t CurrentDistrict = 0;
  std::string CurrentFileName;  // a native path (UTF-8 bytes on Linux), not code-page text
  int16_t EditMode = ModeNoFile;
  bool FileChanged = false;
  RepairChoices RepairChoice = RepairNone;
  std::vector<std::string> LowercaseWords;  // lower case; index 0 unused, so size() - 1 words
  // The bytes of the file read last; the texts read from it point into them.
  std::shared_ptr<const LargeText> FileBytes;

  UndoHistory Undo;

  // Pairs found by the duplicate scans since the list was last cleared.
  std::vector<DuplicatePair> DuplicatePairs;
  int32_t DuplicatePairCount() const { return static_cast<int32_t>(DuplicatePairs.size()); }

  bool SuppressEvents = false;
  int32_t CurrentVariation = 0;
  int32_t TickedChangeCount = 0;
  std::string ChangeFileName;
  std::vector<int32_t> ColumnWidths;

  int32_t DistrictCount() const { return Districts.Count(); }
  // Record N, or the empty retained record when there is none.
  const DistrictRecord& District(int32_t N) const { return Districts[N]; }
  // District line N for editing, or nothing (a retained line, or no line N).
  DistrictRecord* EditDistrict(int32_t N) { return Districts.Editable(N); }

  // The slot operations of DistrictRecord on district line N, with this
  // state's word list. Each returns false (or 0) when there is no such
  // district line or slot. Sets the text of slot j of district N.
  bool SetVariationText(int32_t N, int32_t j, std::string_view sText);
  // Appends a slot to district N; its number, or 0.
  int32_t AppendVariation(int32_t N, std::string_view sText);
  bool DeleteVariation(int32_t N, int32_t j);
};

// Sets the cached facts of a slot from its Text (validation, capitals).
void RefreshSlotFacts(VariationEntry& entry, const std::vector<std::string>& LowercaseWords);

}  // namespace quorvin
