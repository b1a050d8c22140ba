#include "core/variation_display.h"

#include "core/colours.h"
#include "core/variation_rules.h"

namespace quorvin {

VariationColouring ColouringOf(const VariationEntry& entry) {
  if (entry.IsInvalid) return {VariationShade::Invalid, ColourInvalid};
  if (entry.HasWarning) return {VariationShade::Warning, ColourWarning};
  if (entry.IsDuplicate) return {VariationShade::Duplicate, ColourDuplicate};
  if (entry.UnusualCapitals) return {VariationShade::UnusualCapitals, ColourUnusualCapitals};
  return {};
}

VariationFinding DescribeVariation(const DistrictDocument& state, int32_t District, int32_t Slot) {
  VariationFinding finding;
  const DistrictRecord& record = state.District(District);
  const VariationEntry* found = record.IsRetainedLine ? nullptr : record.Variations.Find(Slot);
  if (found == nullptr || found->IsDeleted()) return finding;
  const VariationEntry& entry = *found;

  // The slot's cached grade decides; the validator runs again only to word
  // the reason of a slot it rejected or warned about. Shown with a district
  // listed, a variation without a name part is simply invalid ("Null
  // District"), never offered for repair.
  ValidationResult validation;
  if (entry.IsInvalid || entry.HasWarning)
    validation = ValidateVariation(entry.Text, NullWording::NullDistrict);
  const bool capitals = entry.UnusualCapitals;

  const VariationColouring colouring = ColouringOf(entry);
  finding.Shade = colouring.Shade;
  finding.Colour = colouring.Colour;
  finding.Rejected = entry.IsInvalid;

  // The reason follows its own order: a duplicate is named before a warning,
  // and unusual capitals only count when the validator said nothing at all.
  std::string reason = validation.ErrorText;
  if (reason.empty() && validation.WarningText.empty() && capitals) reason = "Unusual Capitals";
  if (reason.empty() && entry.IsDuplicate) {
    reason = "Duplicates " + record.Variations[entry.DuplicateOf].Text;
  }
  if (reason.empty()) reason = validation.WarningText;
  finding.Reason = std::move(reason);
  return finding;
}

void DescribeVariationInParts(const DistrictRecord& record, const VariationEntry& entry,
                              VariationReason& reason) {
  const VariationColouring colouring = ColouringOf(entry);
  reason.Shade = colouring.Shade;
  reason.Rejected = entry.IsInvalid;
  reason.Lead = {};
  reason.Rest = {};
  if (colouring.Shade == VariationShade::Default) return;
  // In DescribeVariation's order: the error, else unusual capitals without
  // a warning, else the duplicate, else the warning.
  std::string_view error;
  std::string_view warning;
  if (entry.IsInvalid || entry.HasWarning) {
    reason.Validation = ValidateVariation(entry.Text, NullWording::NullDistrict);
    error = reason.Validation.ErrorText;
    warning = reason.Validation.WarningText;
  }
  if (!error.empty()) {
    reason.Rest = error;
  } else if (warning.empty() && entry.UnusualCapitals) {
    reason.Lead = "Unusual Capitals";
  } else if (entry.IsDuplicate) {
    reason.Lead = "Duplicates ";
    reason.Rest = record.Variations[entry.DuplicateOf].Text.View();
  } else {
    reason.Rest = warning;
  }
}

}  // namespace quorvin
