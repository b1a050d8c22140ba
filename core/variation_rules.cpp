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

namespace {

// The rules asked one by one; with Worded false, only the grade is found
// and no reason is worded, which saves building the texts for every
// variation read.
template <bool Worded>
ValidationResult RulesOneByOne(std::string_view text, NullWording nullWording) {
  // The rules run in a fixed order and most go on after a failure, each
  // overwriting ErrorText: when several fail, the last failing rule's message
  // is the one reported.
  ValidationResult result;

  if (Contains(text, "|")) {
    result.Valid = false;
    if constexpr (Worded) result.ErrorText = "Invalid Char - |";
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
      if constexpr (Worded) result.ErrorText = "Invalid VNF dependency format";
      return result;
    }
  }

  const size_t r = FirstPos(t, '!');
  if (r > 0 && LastPos(t, '!') != r) {
    result.Valid = false;
    if constexpr (Worded) result.ErrorText = "Multiple !'s";
  }
  if (r > 0 && r == t.size()) {
    return NullVariation(result, nullWording);
  } else if (r > 0 && r < text.size() && text[r] == ' ') {
    // r is counted on the trimmed text but looked up in the text as stored.
    result.Valid = false;
    if constexpr (Worded) result.ErrorText = "Space after !";
  }

  if (Contains(text, "% ")) {
    result.Valid = false;
    if constexpr (Worded) result.ErrorText = "Space after %";
  }
  if (Contains(text, " %")) {
    result.Valid = false;
    if constexpr (Worded) result.ErrorText = "Space before %";
  }
  if (!text.empty() && text.front() == ' ') {
    result.Valid = false;
    if constexpr (Worded) result.ErrorText = "Leading space";
  }
  if (!text.empty() && text.back() == ' ') {
    result.Valid = false;
    if constexpr (Worded) result.ErrorText = "Trailing space";
  }

  const CoreFormView core = CoreFormOf(text);
  if (result.Valid && !PassesQuestionMark(core.Core)) {
    result.Valid = false;
    if constexpr (Worded) result.ErrorText = "Question Mark";
  }

  if (HasWildcard(core.Core) && !Contains(core.CorePrefix, "!")) {
    result.WarningFlag = true;
    if constexpr (Worded) result.WarningText = "Should have !";
  }

  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned code = static_cast<unsigned char>(text[i]);
    if (code < 32) {
      result.Valid = false;
      if constexpr (Worded) {
        result.ErrorText = "Invalid char at position " + std::to_string(i + 1) +
                           " (Char=" + std::to_string(code) + ")";
      }
      break;
    }
    if (code > 126) {
      result.WarningFlag = true;
      if constexpr (Worded) {
        result.WarningText = "Unusual char at position " + std::to_string(i + 1) +
                             " (Char=" + std::to_string(code) + ")";
      }
    }
  }

  return result;
}

}  // namespace

ValidationResult ValidateVariationByRules(std::string_view text, NullWording nullWording) {
  return RulesOneByOne<true>(text, nullWording);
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

// What the passes over every variation ask of a byte, in one table: whether
// it is a letter in small letters (one that upper-casing changes) or in
// capitals (one that lower-casing changes), "[", a marker or another byte a
// rule looks for; and in its top bits what the byte after it may not be for
// its word to read as one capital then small letters: after a separator a
// word starts, and its first byte may not be small nor "[", the others not
// capitals.
enum ByteKind : uint8_t {
  KindSmall = 1,
  KindCapital = 2,
  KindBracket = 4,
  KindMarker = 8,      // "!" or "%"
  KindOtherRule = 16,  // "|", "?", the wildcards, control and unusual bytes
  RefusedShift = 5,
};
constexpr uint8_t RefusedAtWordStart = KindSmall | KindBracket;
constexpr uint8_t RefusedInWord = KindCapital;

constexpr std::array<uint8_t, 256> ByteKinds = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const char b = static_cast<char>(c);
    uint8_t kind = 0;
    if (UpperCaseByte(b) != b) kind |= KindSmall;
    if (LowerCaseByte(b) != b) kind |= KindCapital;
    if (c < 32 || c > 126) kind |= KindOtherRule;
    bool separator = c == '\t';
    for (const char s : kWordSeparators) separator |= b == s;
    kind |= static_cast<uint8_t>((separator ? RefusedAtWordStart : RefusedInWord) << RefusedShift);
    t[static_cast<size_t>(c)] = kind;
  }
  for (const char c : std::string_view("|?")) t[static_cast<unsigned char>(c)] |= KindOtherRule;
  for (const char c : kWildcards) t[static_cast<unsigned char>(c)] |= KindOtherRule;
  t[static_cast<unsigned char>('[')] |= KindBracket;
  t[static_cast<unsigned char>(SpellingMarker)] |= KindMarker;
  t[static_cast<unsigned char>(DateMarker)] |= KindMarker;
  return t;
}();

// What one pass over s finds: every kind of byte in it, and the kinds found
// where the word they stand in refuses them, which are none when every word
// of s reads as one capital then small letters and none starts with "[". A
// separator is neither a letter nor "[", so it never adds one; and the
// words need not be cut out.
struct Survey {
  uint8_t Kinds = 0;
  uint8_t Breaks = 0;
};
[[gnu::always_inline]] inline Survey SurveyOf(std::string_view s) {
  const auto* data = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  uint8_t refused = RefusedAtWordStart;
  uint8_t kinds = 0;
  uint8_t breaks = 0;
  size_t i = 0;
  // Four bytes a round: each byte is refused what the one before it refuses.
  for (; i + 4 <= n; i += 4) {
    const uint8_t k0 = ByteKinds[data[i]];
    const uint8_t k1 = ByteKinds[data[i + 1]];
    const uint8_t k2 = ByteKinds[data[i + 2]];
    const uint8_t k3 = ByteKinds[data[i + 3]];
    kinds |= static_cast<uint8_t>(k0 | k1 | k2 | k3);
    breaks |= static_cast<uint8_t>((k0 & refused) | (k1 & (k0 >> RefusedShift)) |
                                   (k2 & (k1 >> RefusedShift)) | (k3 & (k2 >> RefusedShift)));
    refused = static_cast<uint8_t>(k3 >> RefusedShift);
  }
  for (; i < n; ++i) {
    const uint8_t kind = ByteKinds[data[i]];
    kinds |= kind;
    breaks |= kind & refused;
    refused = static_cast<uint8_t>(kind >> RefusedShift);
  }
  return {kinds, breaks};
}

// Whether w, a word that does not read as one capital then small letters,
// is unusual: a bracketed start ("[St] Helens") is expected in capitals,
// and a listed word may be written in any case.
bool IsUnusualWord(std::string_view w, const std::vector<std::string>& LowercaseWords) {
  size_t capitals = 1;
  if (w.front() == '[') {
    const size_t close = w.find(']');
    capitals = close == std::string_view::npos ? w.size() : close + 1;
  }
  if (CapitalsThenSmall(w, capitals)) return false;
  return !IsListedWord(w, LowercaseWords);
}

// Whether a word of s is unusual, s trimmed and without its leading
// markers: the bytes asked as SurveyOf asks them, and only a word
// where one is refused cut out and looked at again.
bool HasUnusualWord(std::string_view s, const std::vector<std::string>& LowercaseWords) {
  const auto separator = [](char c) {
    return (ByteKinds[static_cast<unsigned char>(c)] >> RefusedShift) == RefusedAtWordStart;
  };
  uint8_t refused = RefusedAtWordStart;
  for (size_t i = 0; i < s.size(); ++i) {
    const uint8_t kind = ByteKinds[static_cast<unsigned char>(s[i])];
    if ((kind & refused) == 0) {
      refused = static_cast<uint8_t>(kind >> RefusedShift);
      continue;
    }
    size_t start = i;
    while (start > 0 && !separator(s[start - 1])) --start;
    size_t end = i + 1;
    while (end < s.size() && !separator(s[end])) ++end;
    if (IsUnusualWord(s.substr(start, end - start), LowercaseWords)) return true;
    // s[end] is a separator: the byte after it starts a word.
    i = end;
    refused = RefusedAtWordStart;
  }
  return false;
}

std::string_view NameOfCore(std::string_view core) {
  std::string_view s = TrimSpaces(core);
  while (!s.empty() && IsMarker(s.front())) s.remove_prefix(1);
  return s;
}

}  // namespace

bool CoreHasUnusualCapitals(std::string_view core, const std::vector<std::string>& LowercaseWords) {
  const std::string_view s = NameOfCore(core);
  if (SurveyOf(s).Breaks == 0) return false;
  return HasUnusualWord(s, LowercaseWords);
}

namespace {

// The grade and the core of a text whose only bytes a rule looks for are
// markers, with no space at either end (so trimming leaves it as it is), as
// the rules and CoreFormOf find them: only the marker rules can fail it, and
// they ask where the first and last of each marker stand.
void GradeMarkedText(std::string_view text, VariationFacts& facts) {
  const size_t n = text.size();
  // The core: after the leading markers and the spaces that follow them, up
  // to the next marker unless one stands there at once.
  size_t coreStart = 0;
  while (coreStart < n && IsMarker(text[coreStart])) ++coreStart;
  if (coreStart > 0) {
    while (coreStart < n && text[coreStart] == ' ') ++coreStart;
  }
  size_t coreMarker = n;  // the first marker from coreStart on
  size_t p = 0;  // first and last "%", 1-based, 0 for none
  size_t q = 0;
  size_t r = 0;  // first and last "!"
  size_t lastBang = 0;
  bool spaceBesidePercent = false;
  for (size_t i = 0; i < n; ++i) {
    if (text[i] == DateMarker) {
      if (p == 0) p = i + 1;
      q = i + 1;
      // Not at either end, where no space is.
      spaceBesidePercent |= (i + 1 < n && text[i + 1] == ' ') || (i > 0 && text[i - 1] == ' ');
    } else if (text[i] == SpellingMarker) {
      if (r == 0) r = i + 1;
      lastBang = i + 1;
    } else {
      continue;
    }
    if (coreMarker == n && i >= coreStart) coreMarker = i;
  }
  const size_t coreEnd = coreMarker > coreStart ? coreMarker : n;
  facts.Core = text.substr(coreStart, coreEnd - coreStart);

  const auto null = [&facts] {
    facts.Valid = false;
    facts.Null = true;
  };
  if (p > 0) {
    const bool startsWithDate =
        text[0] == DateMarker || (n > 1 && text[0] == SpellingMarker && text[1] == DateMarker);
    if (p == q) {
      // Before a lone "%" that does not start the text stands a byte that is
      // not a space: the text starts with one.
      if (p == n) return null();
    } else if (!startsWithDate || q <= 3 || q == n) {
      facts.Valid = false;
      return;
    }
  }
  if (r > 0 && lastBang != r) facts.Valid = false;
  if (r > 0 && r == n) return null();
  if (r > 0 && text[r] == ' ') facts.Valid = false;
  if (spaceBesidePercent) facts.Valid = false;
}

// Any other text: the rules one by one, unworded.
VariationFacts FactsOfAnyText(std::string_view text,
                              const std::vector<std::string>& LowercaseWords) {
  VariationFacts facts;
  const ValidationResult validation = RulesOneByOne<false>(text, NullWording::FlagForRepair);
  facts.Valid = validation.Valid;
  facts.Null = validation.NullFlag;
  facts.Warning = validation.WarningFlag;
  facts.Core = CoreFormOf(text).Core;
  facts.FailsQuestionMark =
      text.find('?') != std::string_view::npos && !PassesQuestionMark(facts.Core);
  facts.UnusualCapitals = CoreHasUnusualCapitals(facts.Core, LowercaseWords);
  return facts;
}

}  // namespace

VariationFacts FactsOfVariation(std::string_view text,
                                const std::vector<std::string>& LowercaseWords) {
  if (text.empty() || text.front() == ' ' || text.back() == ' ') {
    return FactsOfAnyText(text, LowercaseWords);
  }
  // One pass asks every byte whether a rule looks for it and whether the
  // words read in title case.
  const Survey survey = SurveyOf(text);
  if ((survey.Kinds & KindOtherRule) != 0) return FactsOfAnyText(text, LowercaseWords);
  VariationFacts facts;
  if ((survey.Kinds & KindMarker) == 0) {
    // Every rule passes the text, which is its own core, and the pass has
    // asked its words already.
    facts.Core = text;
    facts.UnusualCapitals = survey.Breaks != 0 && HasUnusualWord(text, LowercaseWords);
    return facts;
  }
  // No "?" and no wildcard, control or unusual byte: no question mark and
  // no warning.
  GradeMarkedText(text, facts);
  facts.UnusualCapitals = CoreHasUnusualCapitals(facts.Core, LowercaseWords);
  return facts;
}

VariationFacts FactsOfVariationByRules(std::string_view text,
                                       const std::vector<std::string>& LowercaseWords) {
  VariationFacts facts;
  const ValidationResult validation = ValidateVariationByRules(text, NullWording::FlagForRepair);
  facts.Valid = validation.Valid;
  facts.Null = validation.NullFlag;
  facts.Warning = validation.WarningFlag;
  facts.FailsQuestionMark = !CheckQuestionMark(text).Passed;
  facts.Core = CoreFormOf(text).Core;
  facts.UnusualCapitals = CoreHasUnusualCapitalsWordByWord(facts.Core, LowercaseWords);
  return facts;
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
