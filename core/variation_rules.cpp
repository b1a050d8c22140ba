#include "core/variation_rules.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  if (LowercaseWords.size() <= 1) return false;
  const size_t n = w.size();
  // A listed word's first byte is asked before the rest: most words of
  // the right length differ there.
  const char first = n > 0 ? LowerCaseFast(w[0]) : '\0';
  const auto end = LowercaseWords.end();
  for (auto listed = LowercaseWords.begin() + 1; listed != end; ++listed) {
    if (listed->size() != n) continue;
    if (n == 0) return true;
    const char* const bytes = listed->data();
    if (bytes[0] != first) continue;
    size_t i = 1;
    while (i < n && LowerCaseFast(w[i]) == bytes[i]) ++i;
    if (i == n) return true;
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
// words need not be cut out. FirstBreak is a place before which nothing is
// refused: 0 from this pass, which does not look for the first.
struct Survey {
  uint8_t Kinds = 0;
  uint8_t Breaks = 0;
  size_t FirstBreak = 0;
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
  return {kinds, breaks, 0};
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
// where one is refused cut out and looked at again. Nothing before from is
// refused (a survey's FirstBreak), so the words before its word are usual.
bool HasUnusualWord(std::string_view s, const std::vector<std::string>& LowercaseWords,
                    size_t from) {
  const auto separator = [](char c) {
    return (ByteKinds[static_cast<unsigned char>(c)] >> RefusedShift) == RefusedAtWordStart;
  };
  // A word starts after a separator, where nothing is refused but what a
  // word's start refuses.
  size_t i = from;
  while (i > 0 && !separator(s[i - 1])) --i;
  uint8_t refused = RefusedAtWordStart;
  for (; i < s.size(); ++i) {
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
  const Survey survey = SurveyOf(s);
  if (survey.Breaks == 0) return false;
  return HasUnusualWord(s, LowercaseWords, survey.FirstBreak);
}

namespace {

// Where the markers of a text stand, and where its core starts, as the
// marker rules and CoreFormOf ask them of a text whose only bytes a rule
// looks for are markers, with no space at either end (so trimming leaves it
// as it is). Places P to LastBang are 1-based, 0 for none.
struct MarkerPlaces {
  size_t CoreStart = 0;   // after the leading markers and the spaces after them
  size_t CoreMarker = 0;  // the first marker from CoreStart on; the size when none
  size_t P = 0;           // the first and last "%"
  size_t Q = 0;
  size_t R = 0;  // the first and last "!"
  size_t LastBang = 0;
  bool SpaceBesidePercent = false;
};

MarkerPlaces MarkerPlacesOf(std::string_view text) {
  MarkerPlaces places;
  const size_t n = text.size();
  size_t coreStart = 0;
  while (coreStart < n && IsMarker(text[coreStart])) ++coreStart;
  if (coreStart > 0) {
    while (coreStart < n && text[coreStart] == ' ') ++coreStart;
  }
  places.CoreStart = coreStart;
  places.CoreMarker = n;
  // The markers alone visited, found sixteen bytes at a time.
  ForEachEitherByte(text, 0, DateMarker, SpellingMarker, [&](size_t i) {
    if (text[i] == DateMarker) {
      if (places.P == 0) places.P = i + 1;
      places.Q = i + 1;
      // Not at either end, where no space is.
      places.SpaceBesidePercent |=
          (i + 1 < n && text[i + 1] == ' ') || (i > 0 && text[i - 1] == ' ');
    } else {
      if (places.R == 0) places.R = i + 1;
      places.LastBang = i + 1;
    }
    if (places.CoreMarker == n && i >= coreStart) places.CoreMarker = i;
    return true;
  });
  return places;
}

// The grade and the core of such a text from where its markers stand: only
// the marker rules can fail it, and they ask where the first and last of
// each marker stand. False when a rule ends the grading (a null text, a
// broken dependency), so that no rule after it is asked.
[[gnu::always_inline]] inline bool GradeMarkedText(std::string_view text, const MarkerPlaces& places,
                                                   VariationFacts& facts) {
  const size_t n = text.size();
  // The core: after the leading markers and the spaces that follow them, up
  // to the next marker unless one stands there at once.
  const size_t coreStart = places.CoreStart;
  const size_t coreEnd = places.CoreMarker > coreStart ? places.CoreMarker : n;
  facts.Core = text.substr(coreStart, coreEnd - coreStart);

  const size_t p = places.P;
  const size_t q = places.Q;
  const size_t r = places.R;
  if (p > 0) {
    const bool startsWithDate =
        text[0] == DateMarker || (n > 1 && text[0] == SpellingMarker && text[1] == DateMarker);
    if (p == q) {
      // Before a lone "%" that does not start the text stands a byte that is
      // not a space: the text starts with one.
      if (p == n) {
        facts.Valid = false;
        facts.Null = true;
        return false;
      }
    } else if (!startsWithDate || q <= 3 || q == n) {
      facts.Valid = false;
      return false;
    }
  }
  if (r > 0 && places.LastBang != r) facts.Valid = false;
  if (r > 0 && r == n) {
    facts.Valid = false;
    facts.Null = true;
    return false;
  }
  if (r > 0 && text[r] == ' ') facts.Valid = false;
  if (places.SpaceBesidePercent) facts.Valid = false;
  return true;
}

#if defined(__SSE2__)
// The bytes of a plain text, the kind most variations are (ASCII letters,
// the separators " ", ",", "-", ".", "/" and the markers), one bit a byte,
// bit k for byte k: a text of up to 64 bytes is graded from these masks
// with no further pass over its bytes.
struct PlainMasks {
  uint64_t Capital = 0;
  uint64_t Small = 0;
  uint64_t Space = 0;
  uint64_t Separator = 0;  // the space among them
  uint64_t Bang = 0;
  uint64_t Percent = 0;
};

// The n bytes at data, n below 16, in the low bytes of a vector and zeros
// above them, read without touching a byte past them: as words that overlap
// where n is not a whole word. x86 is little-endian, so a word's first byte
// is its lowest.
[[gnu::always_inline]] inline __m128i LoadShort(const char* data, size_t n) {
  // A shift of a lane by its whole width or more leaves zeros: where n is a
  // whole word, the second word adds nothing.
  if (n >= 8) {
    const __m128i low = _mm_loadu_si64(data);
    // The last eight bytes, those before byte 8 shifted out.
    const __m128i high = _mm_srl_epi64(_mm_loadu_si64(data + n - 8),
                                       _mm_cvtsi32_si128(static_cast<int>(8 * (16 - n))));
    return _mm_unpacklo_epi64(low, high);
  }
  if (n >= 4) {
    const __m128i low = _mm_loadu_si32(data);
    const __m128i high = _mm_srl_epi32(_mm_loadu_si32(data + n - 4),
                                       _mm_cvtsi32_si128(static_cast<int>(8 * (8 - n))));
    return _mm_unpacklo_epi32(low, high);
  }
  // One to three bytes: the first, the middle and the last.
  uint32_t low = 0;
  if (n > 0) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    low = uint32_t{bytes[0]} | (uint32_t{bytes[n / 2]} << (8 * (n / 2))) |
          (uint32_t{bytes[n - 1]} << (8 * (n - 1)));
  }
  return _mm_cvtsi32_si128(static_cast<int>(low));
}

// The classes of sixteen bytes, bit k for byte k. (Plain functions, not
// lambdas: a closure's address, taken to call it, would cost every caller
// a stack guard.)
struct BlockBits {
  unsigned Letter;
  unsigned SmallBit;  // bit 5 of the byte, which a small letter has
  unsigned Space;
  unsigned Separator;
  unsigned Bang;
  unsigned Percent;
};
[[gnu::always_inline]] inline unsigned PlainOf(const BlockBits& b) {
  return b.Letter | b.Separator | b.Bang | b.Percent;
}
[[gnu::always_inline]] inline unsigned TopBits(__m128i m) {
  return static_cast<unsigned>(_mm_movemask_epi8(m));
}
[[gnu::always_inline]] inline unsigned BytesAre(__m128i v, char c) {
  return TopBits(_mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
}
[[gnu::always_inline]] inline BlockBits BitsOfBlock(__m128i v) {
  BlockBits b;
  // A letter of either case, folded to a small one and moved to the bottom
  // 26 of the signed bytes: "a" + 31 is -128.
  const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));
  b.Letter =
      TopBits(_mm_cmplt_epi8(_mm_add_epi8(folded, _mm_set1_epi8(static_cast<char>(0x80 - 'a'))),
                             _mm_set1_epi8(static_cast<char>(-128 + 26))));
  // Bit 5 of each byte in its top bit.
  b.SmallBit = TopBits(_mm_slli_epi16(v, 2));
  b.Space = BytesAre(v, ' ');
  // "," "-" "." and "/" are 0x2C to 0x2F.
  b.Separator = b.Space | BytesAre(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xFC))), ',');
  b.Bang = BytesAre(v, SpellingMarker);
  b.Percent = BytesAre(v, DateMarker);
  return b;
}

// Whether every byte of text, 1 to 64 of them, is a plain one: then masks
// holds their classes. Sixteen bytes at a time; the last sixteen of a longer
// text are read from its end, so some bytes twice, each time with the same
// classes.
[[gnu::always_inline]] inline void KeepBlock(PlainMasks& masks, const BlockBits& b, size_t at) {
  masks.Capital |= uint64_t{b.Letter & ~b.SmallBit} << at;
  masks.Small |= uint64_t{b.Letter & b.SmallBit} << at;
  masks.Space |= uint64_t{b.Space} << at;
  masks.Separator |= uint64_t{b.Separator} << at;
  masks.Bang |= uint64_t{b.Bang} << at;
  masks.Percent |= uint64_t{b.Percent} << at;
}
[[gnu::always_inline]] inline bool PlainMasksOf(std::string_view text, PlainMasks& masks) {
  const char* const data = text.data();
  const size_t n = text.size();
  if (n < 16) {
    const BlockBits b = BitsOfBlock(LoadShort(data, n));
    if (PlainOf(b) != (1u << n) - 1) return false;
    KeepBlock(masks, b, 0);
    return true;
  }
  if (n > 16 && n <= 32) {
    // Two blocks, the common length of a longer text, with no loop.
    const BlockBits first = BitsOfBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)));
    const BlockBits last =
        BitsOfBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + n - 16)));
    if ((PlainOf(first) & PlainOf(last)) != 0xFFFFu) return false;
    KeepBlock(masks, first, 0);
    KeepBlock(masks, last, n - 16);
    return true;
  }
  for (size_t at = 0;; at += 16) {
    if (at + 16 > n) at = n - 16;
    const BlockBits b = BitsOfBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)));
    if (PlainOf(b) != 0xFFFFu) return false;
    KeepBlock(masks, b, at);
    if (at + 16 == n) return true;
  }
}

// MarkerPlacesOf from the masks.
[[gnu::always_inline]] inline MarkerPlaces MarkerPlacesOfMasks(size_t n, const PlainMasks& masks) {
  MarkerPlaces places;
  const uint64_t markers = masks.Bang | masks.Percent;
  size_t coreStart = static_cast<size_t>(std::countr_zero(~markers));
  if (coreStart > 0 && coreStart < n) {
    coreStart += static_cast<size_t>(std::countr_zero(~(masks.Space >> coreStart)));
  }
  places.CoreStart = coreStart;
  const uint64_t later = coreStart < 64 ? markers & (~uint64_t{0} << coreStart) : 0;
  places.CoreMarker = later != 0 ? static_cast<size_t>(std::countr_zero(later)) : n;
  const auto first = [](uint64_t m) {
    return m != 0 ? static_cast<size_t>(std::countr_zero(m)) + 1 : 0;
  };
  const auto last = [](uint64_t m) {
    return m != 0 ? 64 - static_cast<size_t>(std::countl_zero(m)) : 0;
  };
  places.P = first(masks.Percent);
  places.Q = last(masks.Percent);
  places.R = first(masks.Bang);
  places.LastBang = last(masks.Bang);
  places.SpaceBesidePercent = (masks.Percent & ((masks.Space << 1) | (masks.Space >> 1))) != 0;
  return places;
}

// The facts of a plain text from its masks: every rule but the marker
// rules passes it, and its name's words are asked from the masks, a word
// cut out only where a byte is refused.
[[gnu::always_inline]] inline VariationFacts FactsOfPlainText(std::string_view text,
                                                          const PlainMasks& masks,
                                const std::vector<std::string>& LowercaseWords) {
  VariationFacts facts;
  size_t nameStart = 0;
  size_t nameEnd = text.size();
  if ((masks.Bang | masks.Percent) == 0) {
    facts.Core = text;
  } else {
    GradeMarkedText(text, MarkerPlacesOfMasks(text.size(), masks), facts);
    // The name is the core trimmed and without its leading markers
    // (NameOfCore).
    nameStart = static_cast<size_t>(facts.Core.data() - text.data());
    nameEnd = nameStart + facts.Core.size();
    while (nameStart < nameEnd && text[nameStart] == ' ') ++nameStart;
    while (nameEnd > nameStart && text[nameEnd - 1] == ' ') --nameEnd;
    while (nameStart < nameEnd && IsMarker(text[nameStart])) ++nameStart;
    if (nameStart == nameEnd) return facts;
  }
  // A byte after a separator, or the name's first, starts a word and may
  // not be small; any other may not be a capital.
  const uint64_t below = nameEnd == 64 ? ~uint64_t{0} : (uint64_t{1} << nameEnd) - 1;
  const uint64_t name = below & (~uint64_t{0} << nameStart);
  const uint64_t starts = (masks.Separator << 1) | (uint64_t{1} << nameStart);
  const uint64_t breaks = ((masks.Small & starts) | (masks.Capital & ~starts)) & name;
  // Each word that holds a refused byte, cut out where the separators
  // around it stand, and asked whether it is unusual.
  const uint64_t separators = masks.Separator & name;
  for (uint64_t left = breaks; left != 0;) {
    const auto at = static_cast<unsigned>(std::countr_zero(left));
    const uint64_t before = separators & ((uint64_t{1} << at) - 1);
    const uint64_t after = separators & (~uint64_t{0} << at);
    const size_t start = before != 0 ? 64 - static_cast<size_t>(std::countl_zero(before)) : nameStart;
    const size_t end = after != 0 ? static_cast<size_t>(std::countr_zero(after)) : nameEnd;
    // The word does not read as one capital then small letters (it holds a
    // refused byte, and no "["), so it is unusual unless listed.
    if (!IsListedWord(text.substr(start, end - start), LowercaseWords)) {
      facts.UnusualCapitals = true;
      break;
    }
    // The word ends at a separator, or at the name's end.
    left = end < 64 ? left & (~uint64_t{0} << end) : 0;
  }
  return facts;
}
#endif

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

namespace {

// Whether the only bytes of text a rule looks for, past the markers, are
// those that only warn: the wildcards and the bytes past 126. No "|", "?"
// or control byte.
bool HoldsOnlyWarnedBytes(std::string_view text) {
  static constexpr auto table = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 32; ++c) t[static_cast<size_t>(c)] = true;
    t[static_cast<unsigned char>('|')] = true;
    t[static_cast<unsigned char>('?')] = true;
    return t;
  }();
  bool any = false;
  for (const char c : text) any |= table[static_cast<unsigned char>(c)];
  return !any;
}

// The facts of such a text, with no space at either end: graded by the
// marker rules as a text of markers alone is, and then warned of a byte past
// 126, or of a wildcard in its core unless "!" leads it, as the rules do
// when no rule before them ended the grading.
VariationFacts FactsOfWarnedText(std::string_view text,
                                 const std::vector<std::string>& LowercaseWords) {
  VariationFacts facts;
  if (GradeMarkedText(text, MarkerPlacesOf(text), facts)) {
    bool unusual = false;
    for (const char c : text) unusual |= static_cast<unsigned char>(c) > 126;
    size_t lead = 0;
    bool spelling = false;
    for (; lead < text.size() && IsMarker(text[lead]); ++lead) {
      spelling |= text[lead] == SpellingMarker;
    }
    facts.Warning = unusual || (!spelling && HasWildcard(facts.Core));
  }
  facts.UnusualCapitals = CoreHasUnusualCapitals(facts.Core, LowercaseWords);
  return facts;
}

// A text the masks do not answer: one with a space at either end, one
// longer than 64 bytes, or one with a byte past the plain ones. Out of line,
// so that the plain texts' path keeps to few registers.
[[gnu::noinline]] VariationFacts FactsOfOtherText(std::string_view text,
                                                  const std::vector<std::string>& LowercaseWords) {
  if (text.empty() || text.front() == ' ' || text.back() == ' ') {
    return FactsOfAnyText(text, LowercaseWords);
  }
  // One pass asks every byte whether a rule looks for it and whether the
  // words read in title case.
  const Survey survey = SurveyOf(text);
  if ((survey.Kinds & KindOtherRule) != 0) {
    return HoldsOnlyWarnedBytes(text) ? FactsOfWarnedText(text, LowercaseWords)
                                      : FactsOfAnyText(text, LowercaseWords);
  }
  VariationFacts facts;
  if ((survey.Kinds & KindMarker) == 0) {
    // Every rule passes the text, which is its own core, and the pass has
    // asked its words already.
    facts.Core = text;
    facts.UnusualCapitals =
        survey.Breaks != 0 && HasUnusualWord(text, LowercaseWords, survey.FirstBreak);
    return facts;
  }
  // No "?" and no wildcard, control or unusual byte: no question mark and
  // no warning.
  GradeMarkedText(text, MarkerPlacesOf(text), facts);
  facts.UnusualCapitals = CoreHasUnusualCapitals(facts.Core, LowercaseWords);
  return facts;
}

}  // namespace

namespace {

// Any text but a short one of letters and separators in title case: from
// the masks where it is plain, else by the passes above.
[[gnu::noinline]] VariationFacts FactsOfTextAtLength(std::string_view text,
                                                     const std::vector<std::string>& LowercaseWords) {
#if defined(__SSE2__)
  if (!text.empty() && text.size() <= 64 && text.front() != ' ' && text.back() != ' ') {
    PlainMasks masks;
    if (PlainMasksOf(text, masks)) return FactsOfPlainText(text, masks, LowercaseWords);
  }
#endif
  return FactsOfOtherText(text, LowercaseWords);
}

}  // namespace

VariationFacts FactsOfVariation(std::string_view text,
                                const std::vector<std::string>& LowercaseWords) {
#if defined(__SSE2__)
  // Most texts are up to sixteen bytes of letters and separators, every
  // word in title case, and no space at either end: every rule passes them
  // and each is its own core, found from one block of their bytes with no
  // call (so no registers to save). Any other goes to the masks in full.
  const size_t n = text.size();
  if (n - 1 < 16 && text.front() != ' ' && text.back() != ' ') {
    const BlockBits b = BitsOfBlock(
        n == 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data()))
                : LoadShort(text.data(), n));
    const unsigned all = (1u << n) - 1;
    const unsigned capital = b.Letter & ~b.SmallBit;
    const unsigned small = b.Letter & b.SmallBit;
    const unsigned starts = (b.Separator << 1) | 1u;
    if ((b.Letter | b.Separator) == all && ((small & starts) | (capital & ~starts)) == 0) {
      VariationFacts facts;
      facts.Core = text;
      return facts;
    }
    // Next most are such a name after one marker ("!Stoke", "%Stoke"),
    // with a byte that is not a space after it: the marker rules pass it,
    // and its core is the text after the marker, whose first byte starts a
    // word. "!" and "%" are the bytes that read "%" with bit 2 set; a
    // marker anywhere else is not among the bytes let through.
    const unsigned startsAfter = ((b.Separator | 1u) << 1) | 1u;
    const auto front = static_cast<unsigned char>(text.front());
    if ((front | 0x04u) == static_cast<unsigned char>(DateMarker) &&
        (b.Letter | b.Separator | 1u) == all && (all & ~b.Space & 2u) != 0 &&
        ((small & startsAfter) | (capital & ~startsAfter)) == 0) {
      VariationFacts facts;
      facts.Core = std::string_view(text.data() + 1, n - 1);
      return facts;
    }
  }
#endif
  return FactsOfTextAtLength(text, LowercaseWords);
}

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
#if defined(__SSE2__)
  // Most texts are letters and separators alone, asked sixteen bytes at a
  // time (the last sixteen of a longer text read from its end); any other
  // is asked byte by byte.
  const char* const data = text.data();
  const size_t n = text.size();
  if (n - 1 < 16) {
    const BlockBits b = BitsOfBlock(
        n == 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(data)) : LoadShort(data, n));
    if ((b.Letter | b.Separator) == (1u << n) - 1) return true;
  } else if (n > 16) {
    for (size_t at = 0;; at += 16) {
      if (at + 16 > n) at = n - 16;
      const BlockBits b =
          BitsOfBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)));
      if ((b.Letter | b.Separator) != 0xFFFFu) break;
      if (at + 16 == n) return true;
    }
  }
#endif
  bool any = false;
  for (const char c : text) any |= table[static_cast<unsigned char>(c)];
  return !any;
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
