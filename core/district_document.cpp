#include "core/district_document.h"

namespace quorvin {

bool DistrictDocument::SetVariationText(int32_t N, int32_t j, std::string_view sText) {
  DistrictRecord* record = EditDistrict(N);
  return record != nullptr && record->SetVariationText(j, sText, LowercaseWords);
}

int32_t DistrictDocument::AppendVariation(int32_t N, std::string_view sText) {
  DistrictRecord* record = EditDistrict(N);
  return record != nullptr ? record->AppendVariation(sText, LowercaseWords) : 0;
}

bool DistrictDocument::DeleteVariation(int32_t N, int32_t j) {
  DistrictRecord* record = EditDistrict(N);
  return record != nullptr && record->DeleteVariation(j);
}

}  // namespace quorvin
