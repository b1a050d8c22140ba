#pragma once
// What the edit box lets through of a typed key or a pasted text. Plain
// functions of the text, the caret and the characters, so every refusal is
// tested without a window. Texts are code-page bytes, one byte per character
// of the box, so positions in the box and in the text agree.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/duplicates.h"

namespace quorvin {

struct KeyVerdict {
  bool Accepted = true;
  int Beeps = 0;  // a refused key beeps once per rule it breaks ("!" may break two)
};

// A key typed in the edit box. sText is the box's whole text (a selection the
// key would replace still counts), iCaret the number of characters before the
// insertion point, cKey the typed character. Control characters pass: they
// are editing keys, which the box itself never inserts. A character that the
// code page cannot hold is refused.
KeyVerdict FilterEditKey(std::string_view sText, int32_t iCaret, char32_t cKey);

// True for the characters that a pasted text may never bring in: the control
// characters of both ranges (tab, line ends, DEL, C1).
bool IsControlCharacter(char32_t c);

struct PasteResult {
  std::string Text;      // the box's text after the paste
  std::string Inserted;  // what replaces the selection: the characters accepted
  int32_t Caret = 0;     // the caret after the last character inserted
  int Beeps = 0;
  bool Changed = false;  // false when every character was refused
};

// A text pasted (or dropped) into the edit box, over the selection
// [iSelStart, iSelStart + iSelLength). Each character is filtered as if it had
// been typed at that point; a control character or "|" is refused with a beep.
// The selection is replaced by the first character accepted; when none is,
// the text stays as it was.
PasteResult FilterPastedText(std::string_view sText, int32_t iSelStart, int32_t iSelLength,
                             std::u32string_view sPasted);

// The check of a typed new variation: whether Ok may add sTyped (the box's
// text as typed) to state.CurrentDistrict. It may when the text is not empty,
// duplicates nothing there, is valid, is not a lone marker and does not end in
// "%". match tells what it duplicates.
bool TypedVariationMayBeAdded(const DistrictDocument& state, std::string_view sTyped,
                              DistrictDuplicateMatch& match);

}  // namespace quorvin
