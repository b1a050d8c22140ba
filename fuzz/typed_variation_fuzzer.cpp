// Keys typed into the edit box at any caret, each through the key filter: a
// text that the typed-variation check would let Ok add is valid, and a file
// holding it reads back with that very variation, valid and not null.

#include <cstdint>
#include <string>

#include "core/code_page.h"
#include "core/district_file.h"
#include "core/variation_rules.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_feedback.h"
#include "tests/core_support/silent_feedback.h"
#include "ui/main_window/key_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvin;
  // A district with one variation that may be typed against, read once.
  static const DistrictDocument district = [] {
    DistrictDocument state;
    SilentFeedback none;
    ReadDistrictBytes(state, "Ashby+Leicestershire+x+1837+3+9999+0+15+3b|Ashbey\r\n", none,
                      ReadPass::LineByLine);
    state.CurrentDistrict = 1;
    return state;
  }();

  std::string text;
  std::string lastAddable;
  // Each key is two bytes: where the caret stands (modulo the text's length
  // plus one) and the code-page byte typed.
  for (size_t i = 0; i + 1 < size && text.size() < 64; i += 2) {
    const auto caret = static_cast<int32_t>(data[i] % (text.size() + 1));
    const char byte = static_cast<char>(data[i + 1]);
    const char32_t key = CodePointOfByte(byte);
    if (!FilterEditKey(text, caret, key).Accepted) continue;
    // Editing keys do not insert; the box itself never inserts them.
    if (IsControlCharacter(key)) continue;
    text.insert(static_cast<size_t>(caret), 1, byte);

    DistrictDuplicateMatch match;
    if (!TypedVariationMayBeAdded(district, text, match)) continue;
    const std::string stored(TrimSpaces(text));
    if (!ValidateVariation(stored, NullWording::NullDistrict).Valid) {
      PrintBytes("typed", text);
      PropertyFailed("Ok would add a text the validator refuses");
    }
    lastAddable = stored;
  }
  if (lastAddable.empty()) return 0;
  // The last text Ok would have added, saved and read again, is that one variation.
  DistrictDocument reread;
  FuzzRepairAnswers asks({});
  const std::string line = "Barton+Leicestershire+x+1837+3+9999+0+15+3b|" + lastAddable + "\r\n";
  // Line by line: the same records as the shared read, without its threads.
  ReadDistrictBytes(reread, line, asks, ReadPass::LineByLine);
  const DistrictRecord& r = reread.District(1);
  if (asks.Questions != 0 || r.IsRetainedLine || r.VariationCount() != 1 ||
      r.Variations[1].Text.ToString() != lastAddable || r.Variations[1].IsInvalid) {
    PrintBytes("added", lastAddable);
    PropertyFailed("a variation Ok would add does not read back as itself");
  }
  return 0;
}
