#pragma once
// How the editor shows a variation when its district is listed: its colour,
// and the reason it gives when that variation alone is clicked.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/district_document.h"
#include "core/variation_rules.h"

namespace quorvin {

enum class VariationShade { Default, Invalid, Warning, Duplicate, UnusualCapitals };

struct VariationFinding {
  VariationShade Shade = VariationShade::Default;
  uint32_t Colour = 0;    // 0x00BBGGRR; 0 with the default shade
  bool Rejected = false;  // the validator rejects it (a null variation reads "Null District")
  // What the window shows for it alone: the validator's error; else "Unusual
  // Capitals" when the validator gave no warning; else "Duplicates " and the
  // other variation; else the warning. Empty when nothing is wrong.
  std::string Reason;
};

// The shade and colour a listed slot is drawn in, from its cached facts alone:
// invalid, else warning, else duplicate, else unusual capitals. The list is
// coloured by this without building any reason text.
struct VariationColouring {
  VariationShade Shade = VariationShade::Default;
  uint32_t Colour = 0;  // 0x00BBGGRR; 0 with the default shade
};
VariationColouring ColouringOf(const VariationEntry& entry);

// For slot Slot of district District, with a district shown (not while
// reading), from the slot's cached facts (see district_records.h).
VariationFinding DescribeVariation(const DistrictDocument& state, int32_t District, int32_t Slot);

// What DescribeVariation finds, for lines made by the thousand: nothing is
// built, the reason is Lead followed by Rest. Rest points into the slot's
// record or into Validation (the validator's result, when it ran), so the
// reason is read before the next slot is described with it. Kept from slot
// to slot; not copied.
struct VariationReason {
  VariationShade Shade = VariationShade::Default;
  bool Rejected = false;
  std::string_view Lead;
  std::string_view Rest;
  ValidationResult Validation;

  VariationReason() = default;
  VariationReason(const VariationReason&) = delete;
  VariationReason& operator=(const VariationReason&) = delete;
};
// The same as DescribeVariation for entry, a live slot of record, a district
// line: Shade, Rejected and the reason's parts.
void DescribeVariationInParts(const DistrictRecord& record, const VariationEntry& entry,
                              VariationReason& reason);

}  // namespace quorvin
