#include "core/duplicate_rule.h"

namespace quorvin {

namespace {

// Two dated variations only duplicate each other when their districts existed
// at the same time.
bool YearsOverlap(const DistrictRecord& a, const DistrictRecord& b) {
  if (b.Founded > a.Abolished || a.Founded > b.Abolished) return false;
  if (a.Founded == b.Abolished) return !(a.QtrF > b.QtrA);
  if (b.Founded == a.Abolished) return !(b.QtrF > a.QtrA);
  return true;
}

// What the rule asks once the cores are equal: suffixes, dates and
// dependencies, for variations of districts recordA and recordB (the same
// district when sameDistrict).
bool MarkersMatch(const ComparedForm& a, const ComparedForm& b, const DistrictRecord& recordA,
                  const DistrictRecord& recordB, bool sameDistrict) {
  // One suffix missing still matches; two different ones do not.
  if (a.Suffix != b.Suffix && !a.Suffix.empty() && !b.Suffix.empty()) return false;

  if (a.Dated != b.Dated) return false;
  if (a.Dated && b.Dated && !YearsOverlap(recordA, recordB)) return false;

  // A dependency text ties a variation to its district.
  if ((a.Dependent || b.Dependent) && !sameDistrict && a.Suffix != b.Suffix) return false;
  return true;
}

}  // namespace

ComparedForm ComparedFormOf(std::string_view text) {
  const CoreFormView form = CoreFormOf(TrimSpaces(text));
  ComparedForm result;
  result.Core = TrimSpaces(form.Core);
  result.Suffix = TrimSpaces(form.CoreSuffix);
  result.Dated = TrimSpaces(form.CorePrefix).find(DateMarker) != std::string_view::npos;
  result.Dependent = result.Suffix.find(DateMarker) != std::string_view::npos;
  return result;
}

bool IsDuplicateInRecords(std::string_view A, std::string_view B, const DistrictRecord& recordA,
                          const DistrictRecord& recordB, bool sameDistrict) {
  const ComparedForm a = ComparedFormOf(A);
  const ComparedForm b = ComparedFormOf(B);

  // A deleted slot is never a duplicate, not even of another one.
  if (a.Core == DeletedSlotText || b.Core == DeletedSlotText) return false;
  if (!EqualIgnoringCase(a.Core, b.Core)) return false;
  return MarkersMatch(a, b, recordA, recordB, sameDistrict);
}

bool IsDuplicateVariation(std::string_view A, std::string_view B, int32_t DistrictA,
                          int32_t DistrictB, const DistrictList& Districts) {
  return IsDuplicateInRecords(A, B, Districts[DistrictA], Districts[DistrictB],
                              DistrictA == DistrictB);
}

bool MarkersAllowDuplicate(std::string_view A, std::string_view B, int32_t DistrictA,
                           int32_t DistrictB, const DistrictList& Districts) {
  return MarkersMatch(ComparedFormOf(A), ComparedFormOf(B), Districts[DistrictA],
                      Districts[DistrictB], DistrictA == DistrictB);
}

uint64_t UpperCaseEightBytes(uint64_t word) {
  uint64_t result = 0;
  for (int b = 0; b < 64; b += 8) {
    const auto byte = static_cast<char>(word >> b);
    result |= static_cast<uint64_t>(static_cast<unsigned char>(UpperCaseFast(byte))) << b;
  }
  return result;
}

uint32_t ComparedCoreHash(std::string_view text) {
  uint32_t hash = 2166136261u;
  for (const char c : ComparedCoreOf(text)) {
    hash ^= static_cast<unsigned char>(UpperCaseFast(c));
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace quorvin
