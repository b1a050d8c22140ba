#pragma once
// The district file: its reader and its writer.

#include <cstdint>
#include <string>
#include <vector>

#include "core/district_records.h"
#include "core/file_io.h"
#include "core/user_messages.h"

namespace quorvin {

struct ReadMessage {
  int32_t LineNumber = 0;
  std::string Text;
  MessageIcon Icon = MessageIcon::Exclamation;
  bool RetainsIncompleteLine = false;  // the "is incomplete but has been retained" messages
};

// What the reader asks and tells the user while it reads.
class ReadFeedback {
 public:
  virtual ~ReadFeedback() = default;
  // A message box with an OK button and the program's title.
  virtual void ShowReadMessage(const ReadMessage& message) = 0;
  // Whether null variations are offered for repair. Without it a null
  // variation stays as read and counts as invalid.
  virtual bool OffersRepair() const { return false; }
  // The repair dialogue for the null variation pieces[j] of record. Returns
  // false for Quit. Otherwise sets RepairChoice to 1..4 and leaves in pieces[j]
  // the text that the reader must use.
  virtual bool RepairVariation(const DistrictRecord& record, std::vector<std::string>& pieces,
                               int32_t j, int16_t& RepairChoice) {
    (void)record, (void)pieces, (void)j, (void)RepairChoice;
    return false;
  }
};

struct ResultLine {
  int32_t LineNumber = 0;
  std::string Text;  // may hold CR LF between its parts
};

struct ReadResults {
  bool Opened = false;
  std::string FailureReason;  // when the file could not be read
  std::vector<ResultLine> ResultLines;
  int32_t WarningsTotal = 0;
  int32_t CapitalsTotal = 0;
  std::vector<std::string> CategoryLines;
  bool Quit = false;  // the user chose Quit in the repair dialogue
};

// Reads state.CurrentFileName into state.Districts. state.EditMode should be
// ModeNoFile, as it is while the window opens a file. Sets RepairChoice 5 on Quit.
ReadResults ReadDistrictFile(EditorState& state, ReadFeedback& feedback);
// The same on bytes already read (lines split as SplitLines does).
ReadResults ReadDistrictBytes(EditorState& state, const std::string& bytes, ReadFeedback& feedback);

// The lines that Save writes: every record in order, retained lines as read,
// district lines with their live variations; deleted slots left out.
std::vector<std::string> DistrictFileLines(const EditorState& state);
// Writes them with CR LF, atomically, to sPath.
FileWriteResult SaveDistrictFile(const EditorState& state, const std::string& sPath);

}  // namespace quorvin
