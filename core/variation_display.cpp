#include "core/variation_display.h"

#include "core/colours.h"
#include "core/variation_rules.h"

namespace quorvin {

VariationFinding DescribeVariation(const EditorState& state, int32_t District, int32_t Slot) {
  VariationFinding finding;
  if (District < 1 || District >= static_cast<int32_t>(state.Districts.size())) return finding;
  const DistrictRecord& record = state.District(District);
  if (record.IsRetainedLine || Slot < 1 || Slot > record.VariationCount ||
      Slot >= static_cast<int32_t>(record.Variations.size())) {
    return finding;
  }
  const VariationEntry& entry = record.Variations[static_cast<size_t>(Slot)];
  if (entry.IsDeleted()) return finding;

  // Shown with a district listed, so a variation without a name part is
  // simply invalid ("Null District"), never offered for repair.
  const ValidationResult validation = ValidateVariation(entry.Text, ModeDistrict);
  const bool capitals = HasUnusualCapitals(entry.Text, state.LowercaseWords);

  if (!validation.Valid) {
    finding.Shade = VariationShade::Invalid;
    finding.Colour = ColourInvalid;
    finding.Rejected = true;
  } else if (validation.WarningFlag) {
    finding.Shade = VariationShade::Warning;
    finding.Colour = ColourWarning;
  } else if (entry.IsDuplicate) {
    finding.Shade = VariationShade::Duplicate;
    finding.Colour = ColourDuplicate;
  } else if (capitals) {
    finding.Shade = VariationShade::UnusualCapitals;
    finding.Colour = ColourUnusualCapitals;
  }

  // The reason follows its own order: a duplicate is named before a warning,
  // and unusual capitals only count when the validator said nothing at all.
  std::string reason = validation.ErrorText;
  if (reason.empty() && validation.WarningText.empty() && capitals) reason = "Unusual Capitals";
  if (reason.empty() && entry.IsDuplicate) {
    const int32_t other = entry.DuplicateOf;
    std::string otherText;
    if (other >= 1 && other < static_cast<int32_t>(record.Variations.size())) {
      otherText = record.Variations[static_cast<size_t>(other)].Text;
    }
    reason = "Duplicates " + otherText;
  }
  if (reason.empty()) reason = validation.WarningText;
  finding.Reason = std::move(reason);
  return finding;
}

}  // namespace quorvin
