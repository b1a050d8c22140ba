#include "core/variation_rules.h"

#include <array>

#include "core/code_page.h"
#include "core/fast/byte_scan.h"
#include "core/file_io.h"

namespace quorvin {

namespace {

constexpr std::string_view kWildcards = "_*[]{}";
constexpr std::string_view kWordSeparators = " -.,(/'";

bool IsMarker(char c) { return c == SpellingMarker || c == DateMarker; }

// Whether c ends a word for the capitalisation check; a table, as this runs
// for every character read.
bool IsWordSeparator(char c) {
  static constexpr auto table = [] {
    std::array<bool, 256> t{};
    for (char separator : kWordSeparators) t[static_cast<unsigned char>(separator)] = true;
    t[static_cast<unsigned char>('\t')] = true;
    return t;
  }();
  return table[static_cast<unsigned char>(c)];
}

bool HasWildcard(std::string_view core) {
  static constexpr auto table = [] {
    std::array<bool, 256> t{};
    for (char wildcard : kWildcards) t[static_cast<unsigned char>(wildcard)] = true;
    return t;
  }();
  for (char c : core) {
    if (table[static_cast<unsigned char>(c)]) return true;
  }
  return false;
}

// 1-based position of the first / last occurrence, 0 when absent.
size_t FirstPos(std::string_view text, char c) {
  const size_t at = text.find(c);
  return at == std::string_view::npos ? 0 : at + 1;
}
size_t LastPos(std::string_view text, char c) {
  const size_t at = text.rfind(c);
  return at == std::string_view::npos ? 0 : at + 1;
}

bool StartsWithDateMarker(std::string_view t) { return t.starts_with("%") || t.starts_with("!%"); }

// A variation with no name part: while a file is read it goes to the repair
// dialogue, so only the flag is raised; anywhere else it is simply invalid.
ValidationResult NullVariation(ValidationResult result, NullWording nullWording) {
  result.Valid = false;
  if (nullWording == NullWording::FlagForRepair) {
    result.NullFlag = true;
  } else {
    result.ErrorText = "Null District";
  }
  return result;
}

}  // namespace

bool HoldsNoRuleByte(std::string_view text) {
  // One table of every byte a rule looks for, asked of each byte.
  static constexpr auto table = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 32; ++c) t[static_cast<size_t>(c)] = true;
    for (int c = 127; c < 256; ++c) t[static_cast<size_t>(c)] = true;
    for (char c : std::string_view("|?")) t[static_cast<unsigned char>(c)] = true;
    for (char c : kWildcards) t[static_cast<unsigned char>(c)] = true;
    t[static_cast<unsigned char>(SpellingMarker)] = true;
    t[static_cast<unsigned char>(DateMarker)] = true;
    return t;
  }();
  if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) return false;
  bool any = false;
  for (const char c : text) any |= table[static_cast<unsigned char>(c)];
  return !any;
}

CoreFormView CoreFormOf(std::string_view text) {
  CoreFormView result;
  std::string_view s = TrimSpaces(text);
  if (s.empty()) return result;

  size_t k = 0;
  while (k < s.size() && IsMarker(s[k])) ++k;
  if (k > 0) {
    result.CorePrefix = s.substr(0, k);
    s = TrimLeadingSpaces(s.substr(k));
  }

  // Eight bytes at a time: this runs several times for every variation.
  const size_t marker = FindEitherByte(s, 0, SpellingMarker, DateMarker);
  if (marker < s.size() && marker > 0) {
    result.CoreSuffix = s.substr(marker);
    result.Core = s.substr(0, marker);  // a space before the suffix stays
  } else {
    result.Core = s;
  }
  return result;
}

CoreFormResult CoreForm(std::string_view text) {
  const CoreFormView view = CoreFormOf(text);
  return CoreFormResult{std::string(view.Core), std::string(view.CorePrefix),
                        std::string(view.CoreSuffix)};
}

namespace {

// A name part that is only "?" stands for an unreadable name and is allowed.
bool PassesQuestionMark(std::string_view core) {
  return !(Contains(core, "?") && TrimSpaces(core).size() > 1);
}

}  // namespace

QuestionMarkResult CheckQuestionMark(std::string_view text) {
  QuestionMarkResult result;
  // Most texts hold no "?" at all, and then neither does their core.
  if (text.find('?') == std::string_view::npos) return result;
  if (!PassesQuestionMark(CoreFormOf(text).Core)) {
    result.Passed = false;
    result.ErrorText = "Question Mark";
  }
  return result;
}

ValidationResult ValidateVariation(std::string_view text, NullWording nullWording) {
  // Most texts hold none of the bytes any rule looks for and neither start
  // nor end with a space: every rule passes them, found in one pass.
  if (HoldsNoRuleByte(text)) return ValidationResult{};
  return ValidateVariationByRules(text, nullWording);
}

ValidationResult ValidateVariationByRules(std::string_view text, NullWording nullWording) {
  // The rules run in a fixed order and most go on after a failure, each
  // overwriting ErrorText: when several fail, the last failing rule's message
  // is the one reported.
  ValidationResult result;

  if (Contains(text, "|")) {
    result.Valid = false;
    result.ErrorText = "Invalid Char - |";
    return result;
  }

  const std::string_view t = TrimSpaces(text);
  const size_t p = FirstPos(t, '%');
  const size_t q = LastPos(t, '%');
  if (p > 0) {
    if (p == q) {
      if (StartsWithDateMarker(t)) {
        if (p == t.size()) return NullVariation(result, nullWording);
      } else if (p == t.size() || TrimSpaces(t.substr(0, p - 1)).empty()) {
        return NullVariation(result, nullWording);
      }
    } else if (!StartsWithDateMarker(t) || q <= 3 || q == t.size()) {
      result.Valid = false;
      result.ErrorText = "Invalid VNF dependency format";
      return result;
    }
  }

  const size_t r = FirstPos(t, '!');
  if (r > 0 && LastPos(t, '!') != r) {
    result.Valid = false;
    result.ErrorText = "Multiple !'s";
  }
  if (r > 0 && r == t.size()) {
    return NullVariation(result, nullWording);
  } else if (r > 0 && r < text.size() && text[r] == ' ') {
    // r is counted on the trimmed text but looked up in the text as stored.
    result.Valid = false;
    result.ErrorText = "Space after !";
  }

  if (Contains(text, "% ")) {
    result.Valid = false;
    result.ErrorText = "Space after %";
  }
  if (Contains(text, " %")) {
    result.Valid = false;
    result.ErrorText = "Space before %";
  }
  if (!text.empty() && text.front() == ' ') {
    result.Valid = false;
    result.ErrorText = "Leading space";
  }
  if (!text.empty() && text.back() == ' ') {
    result.Valid = false;
    result.ErrorText = "Trailing space";
  }

  const CoreFormView core = CoreFormOf(text);
  if (result.Valid && !PassesQuestionMark(core.Core)) {
    result.Valid = false;
    result.ErrorText = "Question Mark";
  }

  if (HasWildcard(core.Core) && !Contains(core.CorePrefix, "!")) {
    result.WarningFlag = true;
    result.WarningText = "Should have !";
  }

  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned code = static_cast<unsigned char>(text[i]);
    if (code < 32) {
      result.Valid = false;
      result.ErrorText = "Invalid char at position " + std::to_string(i + 1) +
                         " (Char=" + std::to_string(code) + ")";
      break;
    }
    if (code > 126) {
      result.WarningFlag = true;
      result.WarningText = "Unusual char at position " + std::to_string(i + 1) +
                           " (Char=" + std::to_string(code) + ")";
    }
  }

  return result;
}

LowercaseWordsResult LoadLowercaseWords(const std::string& sPath) {
  LowercaseWordsResult result;
  result.Words.emplace_back();  // index 0 holds nothing
  // Read as bytes: a stream would throw on a folder or a read error.
  const FileReadResult file = ReadFileBytes(sPath);
  if (!file.Ok) return result;
  result.Found = true;
  const std::string& content = file.Bytes;
  auto addEntry = [&result](std::string_view entry) {
    const std::string_view word = TrimSpaces(entry);
    if (!word.empty()) result.Words.push_back(LowerCase(word));
  };
  // Entries end at a comma or at any line end (CR LF, LF or CR).
  size_t start = 0;
  for (size_t i = 0; i <= content.size(); ++i) {
    if (i == content.size() || content[i] == ',' || content[i] == '\r' || content[i] == '\n') {
      addEntry(std::string_view(content).substr(start, i - start));
      start = i + 1;
    }
  }
  return result;
}

namespace {

// Whether w reads as expected: its first count bytes in capitals and the rest
// in small letters.
bool CapitalsThenSmall(std::string_view w, size_t count) {
  for (size_t i = 0; i < w.size(); ++i) {
    const char expected = i < count ? UpperCaseFast(w[i]) : LowerCaseFast(w[i]);
    if (w[i] != expected) return false;
  }
  return true;
}

bool IsListedWord(std::string_view w, const std::vector<std::string>& LowercaseWords) {
  for (size_t k = 1; k < LowercaseWords.size(); ++k) {
    const std::string& listed = LowercaseWords[k];
    if (listed.size() != w.size()) continue;
    size_t i = 0;
    while (i < w.size() && LowerCaseFast(w[i]) == listed[i]) ++i;
    if (i == w.size()) return true;
  }
  return false;
}

}  // namespace

bool HasUnusualCapitals(std::string_view text, const std::vector<std::string>& LowercaseWords) {
  if (text == DeletedSlotText) return false;
  return CoreHasUnusualCapitals(CoreFormOf(text).Core, LowercaseWords);
}

namespace {

// Whether every word of s reads as one capital then small letters and none
// starts with "[": then no word is unusual, found in one pass without
// cutting out the words. A byte in small letters is one that upper-casing
// changes, one in capitals one that lower-casing changes.
bool EveryWordInTitleCase(std::string_view s) {
  enum : uint8_t { Separator = 1, Small = 2, Capital = 4, Bracket = 8 };
  static const auto table = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
      const char b = static_cast<char>(c);
      uint8_t kind = 0;
      if (IsWordSeparator(b)) kind |= Separator;
      if (UpperCaseFast(b) != b) kind |= Small;
      if (LowerCaseFast(b) != b) kind |= Capital;
      if (b == '[') kind |= Bracket;
      t[static_cast<size_t>(c)] = kind;
    }
    return t;
  }();
  // A word's first byte may not be small nor "[", the others not capitals.
  uint8_t refused = Small | Bracket;
  uint8_t found = 0;
  for (const char c : s) {
    const uint8_t kind = table[static_cast<unsigned char>(c)];
    const bool separator = (kind & Separator) != 0;
    found |= separator ? 0 : (kind & refused);
    refused = separator ? uint8_t{Small | Bracket} : uint8_t{Capital};
  }
  return found == 0;
}

}  // namespace

bool CoreHasUnusualCapitals(std::string_view core, const std::vector<std::string>& LowercaseWords) {
  std::string_view s = TrimSpaces(core);
  while (!s.empty() && IsMarker(s.front())) s.remove_prefix(1);
  if (EveryWordInTitleCase(s)) return false;
  return CoreHasUnusualCapitalsWordByWord(s, LowercaseWords);
}

bool CoreHasUnusualCapitalsWordByWord(std::string_view core,
                                      const std::vector<std::string>& LowercaseWords) {
  std::string_view s = TrimSpaces(core);
  while (!s.empty() && IsMarker(s.front())) s.remove_prefix(1);

  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && !IsWordSeparator(s[i])) {
      continue;
    }
    const std::string_view w = s.substr(start, i - start);
    start = i + 1;
    if (w.empty()) continue;

    // A bracketed start ("[St] Helens") is expected in capitals.
    size_t capitals = 1;
    if (w.front() == '[') {
      const size_t close = w.find(']');
      capitals = close == std::string_view::npos ? w.size() : close + 1;
    }
    if (CapitalsThenSmall(w, capitals)) continue;
    if (!IsListedWord(w, LowercaseWords)) return true;
  }
  return false;
}

}  // namespace quorvin
