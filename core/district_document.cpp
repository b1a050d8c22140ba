/*
 * Passes slot edits on to the district's record and counts the successful ones in SlotEdits, which
 * a scan memo's SlotEditsSeen is compared with.
 */
#include "core/district_document.h"

namespace quorvin {

bool DistrictDocument::SetVariationText(int32_t N, int32_t j, std::string_view sText) {
  DistrictRecord* record = EditDistrict(N);
  const bool set = record != nullptr && record->SetVariationText(j, sText, LowercaseWords);
  SlotEdits += set ? 1 : 0;
  return set;
}

int32_t DistrictDocument::AppendVariation(int32_t N, std::string_view sText) {
  DistrictRecord* record = EditDistrict(N);
  const int32_t j = record != nullptr ? record->AppendVariation(sText, LowercaseWords) : 0;
  // A refused append (j is 0) must not count, or an unchanged district would look edited since its
  // last scan.
  SlotEdits += j != 0 ? 1 : 0;
  return j;
}

bool DistrictDocument::DeleteVariation(int32_t N, int32_t j) {
  DistrictRecord* record = EditDistrict(N);
  const bool deleted = record != nullptr && record->DeleteVariation(j);
  SlotEdits += deleted ? 1 : 0;
  return deleted;
}

}  // namespace quorvin
