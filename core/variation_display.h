#pragma once
// How the editor shows a variation when its district is listed: its colour,
// and the reason it gives when that variation alone is clicked.

#include <cstdint>
#include <string>

#include "core/district_document.h"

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

}  // namespace quorvin
