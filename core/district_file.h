#pragma once
// The district file: its reader and its writer.

#include <cstdint>
#include <string>
#include <vector>

#include "core/district_document.h"
#include "core/file_io.h"
#include "core/repair_joins.h"
#include "core/user_messages.h"

namespace quorvin {

struct ReadMessage {
  int32_t LineNumber = 0;
  std::string Text;
  MessageIcon Icon = MessageIcon::Exclamation;
  bool RetainsIncompleteLine = false;  // the "is incomplete but has been retained" messages
};

struct RepairAnswer {
  RepairChoices Choice = RepairQuit;
  std::string TypedText;  // for RepairType: the replacement, trimmed and valid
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
  // The repair dialogue for the null variation j of record (its Name and
  // VariationCount()). joins holds the neighbours and what each join would
  // leave; the reader applies the choice.
  virtual RepairAnswer RepairVariation(const DistrictRecord& record, const RepairJoins& joins,
                                       int32_t j) {
    (void)record, (void)joins, (void)j;
    return RepairAnswer{};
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

// Reads state.CurrentFileName into state.Districts. A null variation found
// goes to the repair dialogue. Sets RepairChoice to RepairQuit on Quit.
ReadResults ReadDistrictFile(DistrictDocument& state, ReadFeedback& feedback);
// How the reader runs. Shared: pieces of the file (of about pieceBytes each)
// are read at once among the cores, each line's rules and scan run as it is
// read, then the dialogues and messages come in line order, each line with a
// null variation read again in its turn. LineByLine: every line in turn,
// each question asked as its line is read. Both give the same records,
// messages, questions and results.
enum class ReadPass { Shared, LineByLine };
inline constexpr size_t DefaultPieceBytes = size_t{512} << 10;

// The same on bytes already read (lines split as SplitLines does). The state
// keeps the bytes: the texts read point into them.
// The bytes are copied into the state.
ReadResults ReadDistrictBytes(DistrictDocument& state, std::string_view bytes,
                              ReadFeedback& feedback, ReadPass pass = ReadPass::Shared,
                              size_t pieceBytes = DefaultPieceBytes);

// The lines that Save writes: every record in order, retained lines as read,
// district lines with their live variations; deleted slots left out.
std::vector<std::string> DistrictFileLines(const DistrictDocument& state);
// The same lines, each followed by CR LF: the bytes Save writes.
std::string DistrictFileBytes(const DistrictDocument& state);
// Writes them with CR LF, atomically, to sPath.
FileWriteResult SaveDistrictFile(const DistrictDocument& state, const std::string& sPath);

}  // namespace quorvin
