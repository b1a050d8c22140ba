#pragma once
// What makes a variation valid, null, invalid or a warning; its core form; and
// the capitalisation check.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvin {

// The markers a variation may carry: "!" a spelling mistake, "%" a date or
// a dependency text.
inline constexpr char SpellingMarker = '!';
inline constexpr char DateMarker = '%';
// The text of a deleted slot; no rule finds anything in it.
inline constexpr std::string_view DeletedSlotText = "\t";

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

// How a variation with no name part is reported. It is invalid either way.
enum class NullWording : uint8_t {
  // While a file is read: NullFlag is raised, for the repair dialogue, and
  // ErrorText is left empty, so the caller's reason stays as it was.
  FlagForRepair,
  // Anywhere else: ErrorText "Null District", no flag.
  NullDistrict,
};

struct ValidationResult {
  bool Valid = true;
  // A variation with no name part, worded NullWording::FlagForRepair.
  bool NullFlag = false;
  // Why it is invalid; empty for a null variation flagged for repair.
  std::string ErrorText;
  bool WarningFlag = false;
  std::string WarningText;
};
// The text is validated exactly as stored, spaces included.
ValidationResult ValidateVariation(std::string_view text, NullWording nullWording);
// Whether text holds none of the bytes a rule of ValidateVariation looks for
// ("|", the markers, "?", the wildcards, control and unusual bytes) and
// neither starts nor ends with a space: then every rule passes it, and it is
// its own core form's Core. Most texts are such, found in one pass.
bool HoldsNoRuleByte(std::string_view text);
// The same rules asked one by one, without the one pass ValidateVariation
// takes first over a text that holds none of the bytes they look for; the
// tests hold that pass to these.
ValidationResult ValidateVariationByRules(std::string_view text, NullWording nullWording);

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
// The same for a text whose core form's Core is core, found beforehand.
bool CoreHasUnusualCapitals(std::string_view core, const std::vector<std::string>& LowercaseWords);
// The same asked word by word, without the one pass CoreHasUnusualCapitals
// takes first over a core whose words all read as a capital then small
// letters; the tests hold that pass to this.
bool CoreHasUnusualCapitalsWordByWord(std::string_view core,
                                      const std::vector<std::string>& LowercaseWords);

// What the reader finds of a variation text, every rule asked of it: its
// grade as ValidateVariation gives it while a file is read (NullWording::
// FlagForRepair), whether CheckQuestionMark fails it, whether its capitals
// are unusual (CoreHasUnusualCapitals), and its core form's Core, a part of
// text.
struct VariationFacts {
  bool Valid = true;
  bool Null = false;
  bool Warning = false;
  bool FailsQuestionMark = false;
  bool UnusualCapitals = false;
  std::string_view Core;
};
// Most texts answer in one pass over their bytes: one with none of the bytes
// a rule looks for, and one whose only such bytes are markers, with a second
// pass for the markers and one for its core.
VariationFacts FactsOfVariation(std::string_view text,
                                const std::vector<std::string>& LowercaseWords);
// The same from the plain rules asked one by one; the tests hold the passes
// above to it.
VariationFacts FactsOfVariationByRules(std::string_view text,
                                       const std::vector<std::string>& LowercaseWords);

}  // namespace quorvin
