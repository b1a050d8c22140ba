// The district file reader on any bytes, with repair answers from the input,
// and the records checked against the rules every caller relies on; each
// line's parse by the one scan against the field-by-field reading.

#include <cstdint>
#include <string>
#include <vector>

#include "core/district_document.h"
#include "core/district_file.h"
#include "core/district_line.h"
#include "core/file_io.h"
#include "core/variation_rules.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_feedback.h"

// Splits the input into repair answers and file bytes, reads the bytes into a document under those
// answers, and checks the outcome in two rounds. The first walks the records the read left behind.
// The second sets that document aside, splits the same bytes again and parses each line twice,
// comparing the two results part by part. A failed check aborts the process, so the return is
// reached only when every property held.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvin;
  // The first byte modulo 64 is the number of answer bytes, capped at what follows it: 70 gives 6
  // answers, and the file starts at byte 7.
  const FuzzReaderInput input = SplitFuzzInput(data, size);
  DistrictDocument state;
  // Element 0 is a placeholder, as the list's words are looked up from index 1.
  state.LowercaseWords = {"", "of", "upon"};
  FuzzRepairAnswers answers(input.Answers);
  const ReadResults results = ReadDistrictBytes(state, input.Bytes, answers);

  const size_t lines = SplitLines(input.Bytes).size();
  QUORVIN_FUZZ_CHECK(results.Opened, "bytes in memory could not be read");
  // A quit may leave lines unread, so the record count is then only bounded by the line count;
  // otherwise the two must be equal.
  if (results.Quit) {
    QUORVIN_FUZZ_CHECK(state.RepairChoice == RepairQuit, "Quit without its choice");
    QUORVIN_FUZZ_CHECK(static_cast<size_t>(state.DistrictCount()) <= lines,
                       "more records than lines");
  } else {
    QUORVIN_FUZZ_CHECK(static_cast<size_t>(state.DistrictCount()) == lines, "one record per line");
  }
  QUORVIN_FUZZ_CHECK(answers.Questions > 0 || !state.FileChanged,
                     "the file changed without a repair");

  // Counts the slots not deleted, over all records but the retained lines; it is the ceiling for
  // CapitalsTotal at the end.
  int32_t live = 0;
  for (int32_t d = 1; d <= state.DistrictCount(); ++d) {
    const DistrictRecord& record = state.District(d);
    if (record.IsRetainedLine) continue;
    QUORVIN_FUZZ_CHECK(record.InvalidCount >= 0 && record.WarningCount >= 0, "a negative count");
    for (int32_t j = 1; j <= record.VariationCount(); ++j) {
      const VariationEntry& slot = record.Variations[j];
      if (slot.IsDeleted()) {
        QUORVIN_FUZZ_CHECK(!slot.IsDuplicate && !slot.UnusualCapitals,
                           "a deleted slot keeps its flags");
        continue;
      }
      ++live;
      QUORVIN_FUZZ_CHECK(slot.Text.View().find_first_of("|\r\n") == std::string_view::npos,
                         "a variation holds a separator or a line end");
      // DuplicateOf is a slot number within the same record, counted from 1, and so must name a
      // slot other than j.
      if (slot.IsDuplicate) {
        QUORVIN_FUZZ_CHECK(slot.DuplicateOf >= 1 && slot.DuplicateOf <= record.VariationCount() &&
                               slot.DuplicateOf != j,
                           "a duplicate of no other slot");
      }
    }
  }
  int32_t N = 0;
  for (const std::string& text : SplitLines(input.Bytes)) {
    const std::string_view line = TrimSpaces(text);
    // N is raised here, in a statement of its own, so both parses get the same line number,
    // starting at 1.
    const ParsedLine quick = ParseLine(line, ++N);
    const ParsedLine plain = ParseLinePlainly(line, N);
    QUORVIN_FUZZ_CHECK(quick.IsDistrict == plain.IsDistrict && quick.BlankCount == plain.BlankCount,
                       "the one scan reads a line of another kind");
    QUORVIN_FUZZ_CHECK(quick.Messages.size() == plain.Messages.size(),
                       "the one scan tells of a line otherwise");
    for (size_t k = 0; k < quick.Messages.size(); ++k) {
      QUORVIN_FUZZ_CHECK(quick.Messages[k].Text == plain.Messages[k].Text,
                         "the one scan tells of a line otherwise");
    }
    const DistrictRecord& a = quick.Record;
    const DistrictRecord& b = plain.Record;
    QUORVIN_FUZZ_CHECK(a.LineText == b.LineText && a.Name == b.Name && a.County == b.County &&
                           a.Field2 == b.Field2 && a.Volumes.Text() == b.Volumes.Text() &&
                           a.Founded == b.Founded && a.QtrF == b.QtrF &&
                           a.Abolished == b.Abolished && a.QtrA == b.QtrA,
                       "the one scan reads the fields otherwise");
    // The counts must agree before the loop below may index both records by the same j.
    QUORVIN_FUZZ_CHECK(a.VariationCount() == b.VariationCount(),
                       "the one scan finds another number of pieces");
    for (int32_t j = 1; j <= a.VariationCount(); ++j) {
      QUORVIN_FUZZ_CHECK(a.Variations[j].Text == b.Variations[j].Text,
                         "the one scan finds another piece");
    }
  }
  QUORVIN_FUZZ_CHECK(results.CapitalsTotal >= 0 && results.CapitalsTotal <= live,
                     "more unusual capitals than variations");
  QUORVIN_FUZZ_CHECK(results.WarningsTotal >= 0, "a negative warnings total");
  return 0;
}
