/*
 * Decides from a button's caption whether it adds or removes, and rewrites the leading markers of
 * one text by looking at its first two characters.
 */
#include "core/marker_rules.h"

#include "core/code_page.h"
#include "core/district_records.h"

namespace quorvin {

namespace {

// The '\0' past the end matches neither marker, so empty and one-character texts need no check of
// their own.
char At(std::string_view text, size_t index) { return index < text.size() ? text[index] : '\0'; }

std::string Concat(std::string_view prefix, std::string_view rest) {
  std::string out;
  out.reserve(prefix.size() + rest.size());
  out.append(prefix);
  out.append(rest);
  return out;
}

// substr throws when the index lies beyond the end; this gives an empty text instead.
std::string_view From(std::string_view text, size_t index) {
  return index < text.size() ? text.substr(index) : std::string_view{};
}

}  // namespace

bool ToggleAdds(std::string_view sCaption) { return UpperCase(sCaption.substr(0, 3)) == "ADD"; }

std::string ApplyMarkerRule(MarkerToggle toggle, bool add, std::string_view sText) {
  const char first = At(sText, 0);
  const char second = At(sText, 1);
  if (toggle == MarkerToggle::Spelling) {
    if (add) return first == SpellingMarker ? std::string(sText) : Concat("!", sText);
    return first == SpellingMarker ? std::string(From(sText, 1)) : std::string(sText);
  }
  if (add) {
    if (first == DateMarker || second == DateMarker) return std::string(sText);
    // The "!" is taken off and put back before the "%": "!Ave" becomes "!%Ave".
    if (first == SpellingMarker) return Concat("!%", From(sText, 1));
    return Concat("%", sText);
  }
  if (first == DateMarker) return std::string(From(sText, 1));
  // "!%Ave" becomes "!Ave".
  if (first == SpellingMarker && second == DateMarker) return Concat("!", From(sText, 2));
  return std::string(sText);
}

}  // namespace quorvin
