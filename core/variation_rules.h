#pragma once
// What makes a variation valid, null, invalid or a warning; its core form; and
// the capitalisation check.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvin {

// Trimming removes the space character only, never tabs.
inline std::string_view TrimLeadingSpaces(std::string_view text) {
  size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  return text.substr(first);
}
inline std::string_view TrimSpaces(std::string_view text) {
  text = TrimLeadingSpaces(text);
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

// Whether part occurs in text (byte by byte).
inline bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The core form as parts of the text given: no copy. For the loops over
// every variation; CoreForm below gives the same as strings.
struct CoreFormView {
  std::string_view Core;
  std::string_view CorePrefix;
  std::string_view CoreSuffix;
};
CoreFormView CoreFormOf(std::string_view text);

struct CoreFormResult {
  std::string Core;        // the name part, without markers; not trimmed at its end
  std::string CorePrefix;  // the leading markers removed
  std::string CoreSuffix;  // from the first marker after the name to the end
};
CoreFormResult CoreForm(std::string_view text);

struct QuestionMarkResult {
  bool Passed = true;
  std::string ErrorText;  // "Question Mark" when it failed
};
QuestionMarkResult CheckQuestionMark(std::string_view text);

struct ValidationResult {
  bool Valid = true;
  // A variation with no name part, reported as such only while a file is read
  // (EditMode ModeNoFile); in every other mode it is invalid with "Null District".
  bool NullFlag = false;
  // Why it is invalid. Empty for a null variation while reading: the validator
  // leaves the caller's ErrorText as it was in that case.
  std::string ErrorText;
  bool WarningFlag = false;
  std::string WarningText;
};
// EditMode decides how a null variation is reported. The text is validated
// exactly as stored, spaces included.
ValidationResult ValidateVariation(std::string_view text, int16_t EditMode);

// The lowercase-word list: words that need not be written in title case.
struct LowercaseWordsResult {
  bool Found = false;              // false when the file could not be opened
  std::vector<std::string> Words;  // in lower case; index 0 holds nothing
};
inline constexpr std::string_view NoLowercaseFileMessage =
    "No lowercase file found - no words will be ignored";
// Reads the comma-separated word list at sPath. When it cannot be opened the
// caller shows NoLowercaseFileMessage (information icon).
LowercaseWordsResult LoadLowercaseWords(const std::string& sPath);

// True when a word of the variation's name part is capitalised unusually and
// is not in the list (elements 1.. of LowercaseWords).
bool HasUnusualCapitals(std::string_view text, const std::vector<std::string>& LowercaseWords);

}  // namespace quorvin
