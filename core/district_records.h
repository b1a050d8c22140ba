#pragma once
// The district file held in memory: one record per line of the file, in file
// order, and the editor state that the commands share.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

struct VariationEntry {
  std::string Text;  // exactly as between two "|" in the file; "\t" = deleted slot
  bool IsDuplicate = false;
  int32_t DuplicateOf = 0;  // slot number of the other variation of the pair
  bool UnusualCapitals = false;

  bool IsDeleted() const { return Text == DeletedSlotText; }
  void MakeDeleted() {
    Text = std::string(DeletedSlotText);
    IsDuplicate = false;
    UnusualCapitals = false;
  }
};

struct DistrictRecord {
  bool IsRetainedLine = false;  // blank, comment or incomplete line: written back as read
  std::string Name;
  std::string LineText;  // what the writer puts before the variations
  std::string Field2;
  int16_t Founded = 0;
  int16_t QtrF = 0;
  int16_t Abolished = 0;  // 9999 = not abolished
  int16_t QtrA = 0;
  std::array<std::string, 7> Volumes;  // elements 1..6 used
  std::string County;
  int16_t QuestionMarkCount = 0;
  int16_t DuplicateCount = 0;
  int32_t InvalidCount = 0;
  int32_t WarningCount = 0;
  int32_t VariationCount = 0;
  // Element 0 holds nothing; slots 1..VariationCount are in use. The vector may
  // be longer than VariationCount + 1.
  std::vector<VariationEntry> Variations = std::vector<VariationEntry>(2);

  // Adds a variation at the end (new variations always go at the end) and
  // returns its slot number.
  int32_t AppendVariation(const std::string& sText) {
    ++VariationCount;
    if (static_cast<int32_t>(Variations.size()) <= VariationCount) {
      Variations.resize(static_cast<size_t>(VariationCount) + 1);
    }
    Variations[static_cast<size_t>(VariationCount)] = VariationEntry{sText};
    return VariationCount;
  }
};

struct DuplicatePair {
  std::string FirstText;
  std::string SecondText;
};

// Everything the program keeps between commands. The main window owns one;
// tests make fresh ones. Arrays are used from index 1, as slot numbers are.
struct EditorState {
  std::vector<DistrictRecord> Districts = std::vector<DistrictRecord>(21);
  int32_t DistrictCount = 0;
  int32_t CurrentDistrict = 0;
  std::string CurrentFileName;  // a native path (UTF-8 bytes on Linux), not code-page text
  int16_t EditMode = ModeNoFile;
  bool FileChanged = false;
  int16_t RepairChoice = 0;  // 1 Combine Previous, 2 Combine Next, 3 Remove, 4 Type, 5 Quit
  std::vector<std::string> LowercaseWords;  // lower case; index 0 unused, so size() - 1 words

  UndoHistory Undo;

  // Pairs found by the duplicate scans since the list was last cleared.
  std::vector<DuplicatePair> DuplicatePairs;
  int32_t DuplicatePairCount() const { return static_cast<int32_t>(DuplicatePairs.size()); }

  bool SuppressEvents = false;
  int32_t CurrentVariation = 0;
  int32_t TickedChangeCount = 0;
  std::string ChangeFileName;
  std::vector<int32_t> ColumnWidths;

  DistrictRecord& District(int32_t index) { return Districts.at(static_cast<size_t>(index)); }
  const DistrictRecord& District(int32_t index) const {
    return Districts.at(static_cast<size_t>(index));
  }
};

}  // namespace quorvin
