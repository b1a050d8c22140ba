/*
 * Decides what may enter the edit box, one character at a time. FilterEditKey judges a character
 * against the text and caret and changes nothing. FilterPastedText puts each pasted character
 * through it against the text built so far, so one accepted character can affect the verdict on
 * the next. TypedVariationMayBeAdded judges the whole text against the district and the validity
 * rules.
 */
#include "ui/main_window/key_filter.h"

#include <algorithm>
#include <optional>

#include "core/code_page.h"
#include "core/district_document.h"
#include "core/variation_rules.h"

namespace quorvin {

namespace {

// The character before / after the caret, or 0 when there is none.
char Before(std::string_view text, int32_t caret) {
  return caret > 0 && static_cast<size_t>(caret) <= text.size()
             ? text[static_cast<size_t>(caret) - 1]
             : '\0';
}
char After(std::string_view text, int32_t caret) {
  return caret >= 0 && static_cast<size_t>(caret) < text.size() ? text[static_cast<size_t>(caret)]
                                                                : '\0';
}

KeyVerdict Refused(int beeps) { return KeyVerdict{false, beeps}; }

}  // namespace

bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

KeyVerdict FilterEditKey(std::string_view sText, int32_t iCaret, char32_t cKey) {
  if (IsControlCharacter(cKey)) return {};
  const std::optional<char> byte = ByteOfCodePoint(cKey);
  // Stored as "?" it would change the text behind the user's back.
  if (!byte) return Refused(1);
  // Unsigned, because a plain char may be signed: byte 0xE9 would then be negative and miss the
  // test below.
  const auto code = static_cast<unsigned char>(*byte);
  if (code > 124) return {};

  const int32_t p = std::max<int32_t>(iCaret, 0);
  switch (*byte) {
    case ' ': {
      const char before = Before(sText, p);
      if (p == 0 || before == SpellingMarker || before == DateMarker) return Refused(1);
      return {};
    }
    case '!': {
      int beeps = 0;
      if (p > 0) ++beeps;
      if (sText.find(SpellingMarker) != std::string_view::npos) ++beeps;
      return beeps > 0 ? Refused(beeps) : KeyVerdict{};
    }
    case '%':
      if (Before(sText, p) == ' ') return Refused(1);
      if (After(sText, p) == SpellingMarker) return Refused(1);
      return {};
    case '?': {
      if (CoreForm(sText).CoreSuffix.empty()) return Refused(1);
      const size_t last = sText.rfind(DateMarker);
      // One past the last marker, or 0 without one: with the marker at index 4, caret 4 is refused
      // and 5 passes.
      const int32_t lastPos = last == std::string_view::npos ? 0 : static_cast<int32_t>(last) + 1;
      if (p < lastPos) return Refused(1);
      return {};
    }
    case '|':
      return Refused(1);
    default:
      return {};
  }
}

PasteResult FilterPastedText(std::string_view sText, int32_t iSelStart, int32_t iSelLength,
                             std::u32string_view sPasted) {
  const auto size = static_cast<int32_t>(sText.size());
  const int32_t start = std::clamp<int32_t>(iSelStart, 0, size);
  // Cut to what follows start: 5 characters, start 4 and length 3 give length 1.
  const int32_t length = std::clamp<int32_t>(iSelLength, 0, size - start);

  PasteResult result;
  result.Text = std::string(sText);
  result.Caret = start;
  bool selectionReplaced = false;
  for (char32_t c : sPasted) {
    // Tested here because FilterEditKey accepts control characters, which would then be inserted.
    if (IsControlCharacter(c)) {
      ++result.Beeps;
      continue;
    }
    const KeyVerdict verdict = FilterEditKey(result.Text, result.Caret, c);
    result.Beeps += verdict.Beeps;
    if (!verdict.Accepted) continue;
    // Every character that passes here has a byte (FilterEditKey refuses the rest).
    const char byte = *ByteOfCodePoint(c);
    // Until a character is accepted the filter still sees the selected text. Pasting "|x" over a
    // fully selected "abc" beeps once for "|", then "x" erases "abc" and leaves "x" with the caret
    // at 1.
    if (!selectionReplaced) {
      result.Text.erase(static_cast<size_t>(start), static_cast<size_t>(length));
      selectionReplaced = true;
    }
    result.Text.insert(static_cast<size_t>(result.Caret), 1, byte);
    result.Inserted += byte;
    ++result.Caret;
    result.Changed = true;
  }
  if (!result.Changed) result.Caret = start;
  return result;
}

bool TypedVariationMayBeAdded(const DistrictDocument& state, std::string_view sTyped,
                              DistrictDuplicateMatch& match) {
  // Reset before the first return, so an empty text leaves no earlier match behind.
  match = DistrictDuplicateMatch{};
  if (sTyped.empty()) return false;
  match = IsDuplicateInDistrict(state, sTyped);
  // Trimmed only for the marker tests: "abc% " is refused like "abc%".
  const std::string_view trimmed = TrimSpaces(sTyped);
  if (match.Found || trimmed == "!" || trimmed == "%" || trimmed.ends_with('%')) return false;
  return ValidateVariation(sTyped, NullWording::NullDistrict).Valid;
}

}  // namespace quorvin
