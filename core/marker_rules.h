#pragma once
// The rules of the two marker toggles: which way a button works, read from its
// caption, and what it makes of one variation text. Only the leading markers
// are touched: "!" always stands first, the date "%" right after it ("!%"),
// and a later "%" (a volume dependency) is never added or removed.

#include <string>
#include <string_view>

namespace quorvin {

enum class MarkerToggle { Spelling, Date };  // the "!" button and the "Date%" button

// A toggle adds when its caption begins with "add" in any case ("Add !",
// "Add Date%"), and removes otherwise ("Remove !").
bool ToggleAdds(std::string_view sCaption);

// The text after the toggle; the text itself when the rule leaves it alone.
std::string ApplyMarkerRule(MarkerToggle toggle, bool add, std::string_view sText);

}  // namespace quorvin
