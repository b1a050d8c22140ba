#pragma once
// The district file: its reader and its writer.

#include <cstdint>
#include <string>
#include <vector>

#include "core/district_document.h"
#include "core/file_io.h"
#include "core/read_cores.h"
#include "core/read_feedback.h"

namespace quorvin {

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

// Reads state.CurrentFileName into state.Districts. Sets RepairChoice to
// RepairQuit on Quit. source says what else than a regular file may be read
// (core/file_io.h); with StandardInput the file name is only its label. With
// cores, a read that offers no repair keeps there the core forms it found,
// for the check across the file to take. holding: whether the bytes are
// read into memory or mapped (core/file_io.h).
ReadResults ReadDistrictFile(DistrictDocument& state, ReadFeedback& feedback,
                             ReadSource source = ReadSource::RegularFile,
                             ReadCoreForms* cores = nullptr,
                             FileHolding holding = FileHolding::InMemory);
// How the reader runs. Every line is parsed into its record (ParseLine) and
// analysed (AnalyseDistrict: the rules and the district's scan); one driver
// then takes the lines in line order, shows their messages, asks about null
// variations (reading that line's variations again with the dialogue) and
// gathers the results. Shared: pieces of the file (of about pieceBytes each)
// are parsed and analysed at once among the cores before the driver takes
// them. LineByLine: each line in turn, its questions asked before the next
// line is parsed. Both give the same records, messages, questions and results.
enum class ReadPass { Shared, LineByLine };
inline constexpr size_t DefaultPieceBytes = size_t{512} << 10;

// The same on bytes already read (lines split as SplitLines does). The state
// keeps the bytes: the texts read point into them.
// The bytes are copied into the state.
ReadResults ReadDistrictBytes(DistrictDocument& state, std::string_view bytes,
                              ReadFeedback& feedback, ReadPass pass = ReadPass::Shared,
                              size_t pieceBytes = DefaultPieceBytes,
                              ReadCoreForms* cores = nullptr);

// The lines that Save writes: every record in order, retained lines as read,
// district lines with their live variations; deleted slots left out.
std::vector<std::string> DistrictFileLines(const DistrictDocument& state);
// The same lines, each followed by CR LF: the bytes Save writes.
std::string DistrictFileBytes(const DistrictDocument& state);
// Writes them with CR LF, atomically, to sPath.
FileWriteResult SaveDistrictFile(const DistrictDocument& state, const std::string& sPath);

}  // namespace quorvin
