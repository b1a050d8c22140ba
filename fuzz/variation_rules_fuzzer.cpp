// The variation rules on any bytes: the core form, the validator with each
// wording of a null variation, the question-mark and capitals checks, the code page, and the
// duplicate rule on pairs, which must be symmetric where the rule is.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "core/district_records.h"
#include "core/duplicates.h"
#include "core/variation_rules.h"
#include "fuzz/fuzz_check.h"

namespace quorvin {
namespace {

const NullWording Wordings[] = {NullWording::FlagForRepair, NullWording::NullDistrict};

void CheckOne(std::string_view text, const std::vector<std::string>& words) {
  const CoreFormResult form = CoreForm(text);
  // The parts come from the text: nothing is made up.
  QUORVIN_FUZZ_CHECK(
      form.Core.size() + form.CorePrefix.size() + form.CoreSuffix.size() <= text.size(),
      "the core form is longer than its text");
  QUORVIN_FUZZ_CHECK(text.find(form.CoreSuffix) != std::string_view::npos,
                     "the core suffix is not part of the text");

  for (const NullWording wording : Wordings) {
    const ValidationResult result = ValidateVariation(text, wording);
    QUORVIN_FUZZ_CHECK(!result.NullFlag || wording == NullWording::FlagForRepair,
                       "a null variation is flagged outside reading");
    QUORVIN_FUZZ_CHECK(!result.NullFlag || !result.Valid, "a null variation is valid");
    QUORVIN_FUZZ_CHECK(result.Valid || result.NullFlag || !result.ErrorText.empty(),
                       "an invalid variation has no reason");
    QUORVIN_FUZZ_CHECK(!result.Valid || result.ErrorText.empty(), "a valid variation has a reason");
    QUORVIN_FUZZ_CHECK(result.WarningFlag == !result.WarningText.empty() || !result.Valid,
                       "a warning without its text");
    // Only null variations are told apart by the wording.
    const ValidationResult elsewhere = ValidateVariation(text, NullWording::NullDistrict);
    QUORVIN_FUZZ_CHECK(result.Valid == elsewhere.Valid, "validity depends on the wording");
    if (!result.NullFlag) {
      QUORVIN_FUZZ_CHECK(result.ErrorText == elsewhere.ErrorText,
                         "the reason depends on the wording");
    }
  }
  const QuestionMarkResult question = CheckQuestionMark(text);
  QUORVIN_FUZZ_CHECK(question.Passed == question.ErrorText.empty(),
                     "the question-mark check and its text disagree");
  (void)HasUnusualCapitals(text, words);

  const std::string upper = UpperCase(text);
  const std::string lower = LowerCase(text);
  QUORVIN_FUZZ_CHECK(upper.size() == text.size() && lower.size() == text.size(),
                     "changing case changes the length");
  QUORVIN_FUZZ_CHECK(UpperCase(upper) == upper, "upper case is not stable");
  QUORVIN_FUZZ_CHECK(LowerCase(lower) == lower, "lower case is not stable");
  const std::optional<std::string> back = Utf8ToCodePage(CodePageToUtf8(text));
  QUORVIN_FUZZ_CHECK(back.has_value() && *back == text,
                     "a text does not come back from UTF-8 unchanged");
  // And any bytes as UTF-8: either refused or a text that converts back.
  const std::optional<std::string> asUtf8 = Utf8ToCodePage(text);
  if (asUtf8) {
    QUORVIN_FUZZ_CHECK(CodePageToUtf8(*asUtf8) == text, "UTF-8 accepted but not kept");
  }
}

DistrictRecord Years(FuzzedDataProvider& data) {
  DistrictRecord record;
  record.Name = data.ConsumeRandomLengthString(16);
  record.Founded = data.ConsumeIntegral<int16_t>();
  record.QtrF = data.ConsumeIntegral<int16_t>();
  record.Abolished = data.ConsumeIntegral<int16_t>();
  record.QtrA = data.ConsumeIntegral<int16_t>();
  return record;
}

}  // namespace
}  // namespace quorvin

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quorvin;
  FuzzedDataProvider input(data, size);
  DistrictList districts;
  districts.Append(Years(input));
  districts.Append(Years(input));
  const bool sameDistrict = input.ConsumeBool();
  std::vector<std::string> words{""};
  for (int i = 0, n = input.ConsumeIntegralInRange(0, 3); i < n; ++i) {
    words.push_back(LowerCase(input.ConsumeRandomLengthString(12)));
  }
  const std::string a = input.ConsumeRandomLengthString(256);
  const std::string b = input.ConsumeRemainingBytesAsString();

  CheckOne(a, words);
  CheckOne(b, words);

  const int32_t da = 1;
  const int32_t db = sameDistrict ? 1 : 2;
  const bool ab = IsDuplicateVariation(a, b, da, db, districts);
  const bool ba = IsDuplicateVariation(b, a, db, da, districts);
  // The years test makes only its first quarter comparison when the first
  // district was founded in the year the second was abolished; with both
  // years equal that way round and the other, the order decides.
  const DistrictRecord& x = districts[da];
  const DistrictRecord& y = districts[db];
  const bool orderDecides = x.Founded == y.Abolished && y.Founded == x.Abolished;
  if (!orderDecides) {
    if (ab != ba) {
      PrintBytes("A", a);
      PrintBytes("B", b);
    }
    QUORVIN_FUZZ_CHECK(ab == ba, "the duplicate rule is not symmetric");
  }
  // Case alone never separates two variations.
  QUORVIN_FUZZ_CHECK(IsDuplicateVariation(a, b, da, db, districts) ==
                             IsDuplicateVariation(UpperCase(a), b, da, db, districts) ||
                         CoreForm(a).CoreSuffix != CoreForm(UpperCase(a)).CoreSuffix,
                     "case changes a duplicate match");
  return 0;
}
