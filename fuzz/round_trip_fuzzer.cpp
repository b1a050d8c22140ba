// Read, save, read again, save again: the second save gives the same bytes
// as the first, and the records are the same, whatever was read and repaired.

#include <cstdint>
#include <string>
#include <vector>

#include "core/district_file.h"
#include "core/file_io.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_feedback.h"
#include "tests/core_support/silent_feedback.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvin;
  const FuzzReaderInput input = SplitFuzzInput(data, size);
  DistrictDocument first;
  FuzzRepairAnswers answers(input.Answers);
  if (ReadDistrictBytes(first, input.Bytes, answers).Quit) return 0;
  const std::string saved = JoinLinesCrLf(DistrictFileLines(first));

  // What was saved reads back without a question: no null variation the
  // user kept can have become one by saving.
  DistrictDocument second;
  SilentFeedback none;
  ReadDistrictBytes(second, saved, none);
  const std::string savedAgain = JoinLinesCrLf(DistrictFileLines(second));

  if (saved != savedAgain) {
    PrintBytes("input", input.Bytes);
    PrintBytes("first save", saved);
    PrintBytes("second save", savedAgain);
  }
  QUORVIN_FUZZ_CHECK(saved == savedAgain, "the second save differs from the first");
  QUORVIN_FUZZ_CHECK(second.DistrictCount() == first.DistrictCount(),
                     "the saved file has another number of lines");
  return 0;
}
