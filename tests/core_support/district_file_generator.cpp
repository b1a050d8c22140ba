/*
 * Builds registration-district files in memory as test input, and splits such bytes back into
 * lines or variations. GenerateDistrictFile seeds one Dice and hands it by reference to each
 * helper, so the same count and seed give the same bytes, and a draw added, dropped or moved
 * changes what follows it. For each district it may write a comment or blank line, then finds a
 * new name and has AppendDistrictLine write the fields and the misspelled variations.
 * EarlierSpellings carries spellings from one district to later ones. GenerateTwoSpellingFile uses
 * no chance at all.
 */
#include "tests/core_support/district_file_generator.h"

#include <array>
#include <random>
#include <string_view>
#include <unordered_set>

namespace quorvin {
namespace {

// Numbers are derived from the raw engine output, which the standard fixes;
// the library's distributions are not fixed and would change the files.
class Dice {
 public:
  explicit Dice(uint32_t seed) : engine_(seed) {}

  // 0 .. n - 1.
  uint32_t Below(uint32_t n) {
    // Scales the 32-bit output by n and keeps the high half: with n = 100, an output of 2^31 gives
    // 50. Each call uses exactly one engine output, with no retry loop, so the sequence of draws
    // stays predictable.
    return static_cast<uint32_t>((static_cast<uint64_t>(engine_()) * n) >> 32);
  }
  // Both ends are included, and low must not exceed high: Between(3, 10) takes Below(8), 0 to 7,
  // and adds 3.
  int32_t Between(int32_t low, int32_t high) {
    return low + static_cast<int32_t>(Below(static_cast<uint32_t>(high - low + 1)));
  }
  bool PerMille(uint32_t chance) { return Below(1000) < chance; }
  template <size_t N>
  std::string_view Pick(const std::array<std::string_view, N>& items) {
    return items[Below(static_cast<uint32_t>(N))];
  }

 private:
  std::mt19937 engine_;
};

// In this and the tables below, the position of an entry decides which draw selects it, so
// reordering or resizing a table changes the generated files. The stated size must match the list:
// a shorter list would compile and leave empty entries at the end.
constexpr std::array<std::string_view, 128> kFirstSyllables = {
    "Ash",   "Aber",  "Al",    "Alder", "Bar",    "Barn",   "Bed",  "Bel",  "Bex",  "Bir",  "Black",
    "Brad",  "Bram",  "Brent", "Brom",  "Bur",    "Cal",    "Cam",  "Can",  "Car",  "Chel", "Ches",
    "Clay",  "Cock",  "Cole",  "Crow",  "Dar",    "Dart",   "Den",  "Don",  "Dor",  "Dun",  "Eas",
    "Eg",    "El",    "Ep",    "Fal",   "Far",    "Fen",    "Ford", "Gar",  "Glan", "Glen", "Good",
    "Grant", "Gris",  "Hal",   "Hart",  "Has",    "Hay",    "Hen",  "Her",  "Hol",  "Hun",  "Ip",
    "Kel",   "Ken",   "Kid",   "Kings", "Knares", "Lang",   "Led",  "Lei",  "Lin",  "Long", "Lud",
    "Mal",   "Man",   "Mar",   "Mel",   "Mid",    "Mil",    "Mon",  "Nan",  "New",  "Nor",  "Oak",
    "Old",   "Orm",   "Ox",    "Pen",   "Pet",    "Pick",   "Pon",  "Pres", "Rad",  "Ray",  "Red",
    "Rich",  "Ring",  "Roch",  "Rom",   "Ros",    "Rother", "Rud",  "Sal",  "Sand", "Scar", "Sel",
    "Shep",  "Sher",  "Skip",  "Stan",  "Stock",  "Stow",   "Sud",  "Sut",  "Tad",  "Tam",  "Taun",
    "Tet",   "Thorn", "Tiver", "Tod",   "Tor",    "Ul",     "Up",   "Wak",  "Wal",  "Wan",  "Ware",
    "Wel",   "West",  "Whit",  "Wig",   "Win",    "Wol",    "Wood"};

constexpr std::array<std::string_view, 32> kMiddleSyllables = {
    "a",   "ber",  "bing", "bour", "by",   "ce",   "den", "der",  "ding", "el",  "en",
    "er",  "ham",  "in",   "ing",  "ken",  "ling", "mer", "ning", "ring", "ter", "ton",
    "ver", "wick", "al",   "es",   "ford", "ley",  "ow",  "ston", "um",   "well"};

constexpr std::array<std::string_view, 48> kLastSyllables = {
    "bridge",  "brook", "burn",   "bury",  "by",      "caster", "chester", "cliffe",
    "combe",   "dale",  "den",    "don",   "field",   "ford",   "gate",    "ham",
    "hampton", "hill",  "hurst",  "ing",   "land",    "leigh",  "ley",     "minster",
    "mouth",   "ness",  "over",   "pool",  "port",    "sey",    "shaw",    "stead",
    "stoke",   "stone", "thorpe", "ton",   "wall",    "ware",   "well",    "wich",
    "wick",    "win",   "wood",   "worth", "borough", "low",    "moor",    "field"};

constexpr std::array<std::string_view, 8> kFrontWords = {"Great", "Little", "North", "South",
                                                         "East",  "West",   "Old",   "St"};

// These carry their own spaces or hyphens, because MakeName puts nothing between them and the two
// words.
constexpr std::array<std::string_view, 8> kJoiningWords = {" upon ", " on ",    " by ",   " in ",
                                                           "-le-",   "-under-", " next ", "-cum-"};

constexpr std::array<std::string_view, 44> kCounties = {
    "Bedfordshire",     "Berkshire",       "Buckinghamshire",
    "Cambridgeshire",   "Cheshire",        "Cornwall",
    "Cumberland",       "Derbyshire",      "Devon",
    "Dorset",           "Durham",          "Essex",
    "Gloucestershire",  "Hampshire",       "Herefordshire",
    "Hertfordshire",    "Huntingdonshire", "Kent",
    "Lancashire",       "Leicestershire",  "Lincolnshire",
    "London",           "Middlesex",       "Norfolk",
    "Northamptonshire", "Northumberland",  "Nottinghamshire",
    "Oxfordshire",      "Rutland",         "Shropshire",
    "Somerset",         "Staffordshire",   "Suffolk",
    "Surrey",           "Sussex",          "Warwickshire",
    "Westmorland",      "Wiltshire",       "Worcestershire",
    "Yorkshire",        "Anglesey",        "Glamorgan",
    "Monmouthshire",    "Pembrokeshire"};

constexpr std::array<std::string_view, 12> kDependencyTexts = {
    "Yorks",    "Lancs",     "Glos",  "Wilts", "Northants", "Salop",
    "pre 1852", "post 1870", "Hants", "Notts", "Staffs",    "Bucks"};

// The leading '#' makes VariationPieces skip these lines, as it does plain comments.
constexpr std::array<std::string_view, 8> kCategories = {
    "#QV_Note",    "#QV_Source", "#QV_Boundary", "#QV_Merged",
    "#QV_Renamed", "#QV_Check",  "#QV_Split",    "#qv_Other"};

constexpr std::array<std::string_view, 8> kCommentTexts = {
    "boundary changed, see the registrar's notes",
    "renamed after the 1870 reorganisation",
    "volumes checked against the index",
    "two registrars until 1852",
    "spellings from the parish registers",
    "checked again",
    "sub-districts merged",
    "see also the neighbouring district"};

// Windows-1252 accented small letters, for the odd foreign spelling.
constexpr std::array<char, 8> kAccented = {'\xE9', '\xE8', '\xEB', '\xF6',
                                           '\xFC', '\xE2', '\xF4', '\xE7'};

// Title-case substitutions that real spelling variants show.
struct Substitution {
  // Searched for with case respected and from the second character on, so it must be in small
  // letters to match inside a title-case name.
  std::string_view From;
  std::string_view To;
};
constexpr std::array<Substitution, 20> kSubstitutions = {
    {{"ley", "leigh"},  {"leigh", "ley"},    {"ton", "tone"},   {"ham", "am"},
     {"bury", "berry"}, {"borough", "boro"}, {"y", "ie"},       {"ph", "f"},
     {"ck", "k"},       {"c", "k"},          {"wick", "wich"},  {"wich", "wick"},
     {"th", "t"},       {"ea", "ee"},        {"ou", "ow"},      {"i", "y"},
     {"er", "ar"},      {"ford", "forde"},   {"stead", "sted"}, {"worth", "worthe"}}};

bool IsSmallLetter(char c) { return c >= 'a' && c <= 'z'; }
// The letter y is not counted, so PickSmallLetter treats it as a consonant.
bool IsVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }
// Converts ASCII only and ignores the locale, so Windows-1252 accented bytes pass through
// unchanged.
char ToUpperAscii(char c) { return IsSmallLetter(c) ? static_cast<char>(c - 'a' + 'A') : c; }
char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string UpperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ToUpperAscii(c);
  return result;
}

// Positions of small letters from 1 on, so the capital at the start stays.
int32_t PickSmallLetter(Dice& dice, const std::string& text, bool vowel) {
  // Tries random positions instead of scanning, so -1 can come back even when a fitting letter
  // exists. A hit is at least 1, which is why callers test for p > 0 and otherwise leave the text
  // as it is.
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (text.size() < 2) return -1;
    const auto p = static_cast<int32_t>(1 + dice.Below(static_cast<uint32_t>(text.size() - 1)));
    const char c = text[static_cast<size_t>(p)];
    if (IsSmallLetter(c) && IsVowel(c) == vowel) return p;
  }
  return -1;
}

std::string MakeWord(Dice& dice) {
  const uint32_t roll = dice.Below(100);
  // 55 words in 100 get no middle syllable, 35 get one and 10 get two.
  const int middles = roll < 55 ? 0 : (roll < 90 ? 1 : 2);
  std::string word(dice.Pick(kFirstSyllables));
  for (int i = 0; i < middles; ++i) word += dice.Pick(kMiddleSyllables);
  word += dice.Pick(kLastSyllables);
  return word;
}

std::string MakeName(Dice& dice) {
  std::string word;
  // Redraws words outside 5 to 20 letters: "Al" + "by" has only 4 and is thrown away. The lower
  // bound also gives Mutate enough letters to work on.
  do {
    word = MakeWord(dice);
  } while (word.size() < 5 || word.size() > 20);
  // Of 100 names, 6 get a front word, 7 a joined second word, 2 the ending " on Sea", 3 a
  // hyphenated second word, and 82 stay plain.
  const uint32_t roll = dice.Below(100);
  if (roll < 6) return std::string(dice.Pick(kFrontWords)) + " " + word;
  if (roll < 13) {
    std::string second;
    do {
      second = MakeWord(dice);
    } while (second.size() > 12);
    return word + std::string(dice.Pick(kJoiningWords)) + second;
  }
  if (roll < 15) return word + " on Sea";
  if (roll < 18) return word + "-" + MakeWord(dice);
  return word;
}

// One spelling change, keeping the name in title case.
std::string Mutate(Dice& dice, const std::string& name) {
  // The result may equal the name, for instance when no letter is found, the pattern does not
  // occur or a vowel is replaced by itself; AppendDistrictLine therefore retries. No case touches
  // the first character, so a name starting with a capital keeps it and cannot become empty.
  std::string text = name;
  switch (dice.Below(8)) {
    case 0: {  // a doubled consonant
      const int32_t p = PickSmallLetter(dice, text, false);
      if (p > 0) text.insert(static_cast<size_t>(p), 1, text[static_cast<size_t>(p)]);
      break;
    }
    case 1: {  // a dropped letter
      const int32_t p = PickSmallLetter(dice, text, dice.Below(2) == 0);
      if (p > 0 && text.size() > 4) text.erase(static_cast<size_t>(p), 1);
      break;
    }
    case 2: {  // another vowel
      const int32_t p = PickSmallLetter(dice, text, true);
      if (p > 0) text[static_cast<size_t>(p)] = "aeiouy"[dice.Below(6)];
      break;
    }
    case 3: {  // two letters swapped
      const int32_t p = PickSmallLetter(dice, text, false);
      // The right-hand neighbour must be a small letter too, or the swap could move a space, a
      // hyphen or the capital of a second word.
      if (p > 0 && static_cast<size_t>(p) + 1 < text.size() &&
          IsSmallLetter(text[static_cast<size_t>(p) + 1])) {
        std::swap(text[static_cast<size_t>(p)], text[static_cast<size_t>(p) + 1]);
      }
      break;
    }
    case 4:
    case 5: {  // a known spelling pattern
      const Substitution& s = kSubstitutions[dice.Below(kSubstitutions.size())];
      // Starting at 1 protects the capital, and only the first occurrence is replaced: "Ashley"
      // with "ley" to "leigh" becomes "Ashleigh".
      const size_t p = text.find(s.From, 1);
      if (p != std::string::npos) text.replace(p, s.From.size(), s.To);
      break;
    }
    case 6:  // an "e" more or less at the end
      if (text.back() == 'e') {
        text.pop_back();
      } else if (IsSmallLetter(text.back())) {
        text += 'e';
      }
      break;
    default: {  // written as two words, now and then
      if (dice.Below(3) == 0 && text.size() >= 7 && text.find(' ') == std::string::npos) {
        // p runs from 3 to size - 3, leaving at least three letters on each side. For "Ashford",
        // size 7, it is 3 or 4, and 3 gives "Ash Ford".
        const auto p = static_cast<size_t>(3 + dice.Below(static_cast<uint32_t>(text.size() - 5)));
        if (IsSmallLetter(text[p]) && IsSmallLetter(text[p - 1])) {
          text[p] = ToUpperAscii(text[p]);
          text.insert(p, 1, ' ');
        }
      }
      break;
    }
  }
  return text;
}

// A word capitalised against the title-case rule.
std::string SpoilCapitals(Dice& dice, std::string text) {
  // The text must not be empty, since two of the cases write text[0]. When no inner consonant is
  // found, the last case lowers the first letter instead.
  switch (dice.Below(3)) {
    case 0:
      for (char& c : text) c = ToUpperAscii(c);
      break;
    case 1:
      text[0] = ToLowerAscii(text[0]);
      break;
    default: {
      const int32_t p = PickSmallLetter(dice, text, false);
      if (p > 0) {
        text[static_cast<size_t>(p)] = ToUpperAscii(text[static_cast<size_t>(p)]);
      } else {
        text[0] = ToLowerAscii(text[0]);
      }
      break;
    }
  }
  return text;
}

// Overwrites one vowel with one byte, so the length stays the same. The accented letter is drawn
// without regard to the vowel it replaces, and the text is no longer plain ASCII.
void AddAccent(Dice& dice, std::string& text) {
  const int32_t p = PickSmallLetter(dice, text, true);
  if (p > 0) text[static_cast<size_t>(p)] = kAccented[dice.Below(kAccented.size())];
}

// With position 4 drawn, "!Ashford" becomes "!Ash*", "!Ash_ord" or "!Ash[ae]ord". A leading "!" is
// not a small letter and so survives; if no letter is found, the text stays without a wildcard.
void AddWildcard(Dice& dice, std::string& text) {
  const int32_t p = PickSmallLetter(dice, text, dice.Below(2) == 0);
  if (p <= 0) return;
  switch (dice.Below(3)) {
    case 0:
      text.resize(static_cast<size_t>(p));
      text += '*';
      break;
    case 1:
      text[static_cast<size_t>(p)] = '_';
      break;
    default:
      text.erase(static_cast<size_t>(p), 1);
      text.insert(static_cast<size_t>(p), "[ae]");
      break;
  }
}

// Names and spellings of earlier districts, so that some turn up again
// elsewhere in the file.
class EarlierSpellings {
 public:
  // Once the pool is full, a random entry is overwritten, which bounds memory for large files.
  // That costs a draw which a pool still filling does not need.
  void Add(Dice& dice, const std::string& text) {
    if (pool_.size() < kCapacity) {
      pool_.push_back(text);
    } else {
      pool_[dice.Below(kCapacity)] = text;
    }
  }
  bool Empty() const { return pool_.empty(); }
  // The pool must not be empty. The reference may dangle after the next Add, which can reallocate
  // the pool, so copy the string first.
  const std::string& Pick(Dice& dice) const {
    return pool_[dice.Below(static_cast<uint32_t>(pool_.size()))];
  }

 private:
  static constexpr uint32_t kCapacity = 4096;
  std::vector<std::string> pool_;
};

int32_t VariationCountFor(Dice& dice) {
  // The shares are 6, 80, 11 and 3 in 100, so most districts have 3 to 10 variations and none has
  // zero.
  const uint32_t roll = dice.Below(100);
  if (roll < 6) return dice.Between(1, 2);
  if (roll < 86) return dice.Between(3, 10);
  if (roll < 97) return dice.Between(11, 20);
  return dice.Between(21, 40);
}

std::string Volume(Dice& dice) {
  std::string volume = std::to_string(dice.Between(1, 27));
  if (dice.Below(3) != 0) volume += "abcd"[dice.Below(4)];
  return volume;
}

void AppendDistrictLine(Dice& dice, const std::string& name, EarlierSpellings& earlier,
                        std::string& out) {
  const int16_t founded = static_cast<int16_t>(dice.Between(1837, 1950));
  const int16_t qtrF = static_cast<int16_t>(dice.Between(1, 4));
  // 9999 with quarter 0 marks a district that was not abolished, as 60 in 100 are. Otherwise the
  // year is drawn from the founding year on.
  int16_t abolished = 9999;
  int16_t qtrA = 0;
  if (dice.Below(100) >= 60) {
    abolished = static_cast<int16_t>(dice.Between(founded, 1960));
    qtrA = static_cast<int16_t>(dice.Between(1, 4));
  }
  out += name;
  out += '+';
  out += dice.Pick(kCounties);
  out += '+';
  // One district in four leaves this field blank; the '+' after it is written regardless, so the
  // later fields keep their places.
  if (dice.Below(4) != 0) out += std::to_string(dice.Between(1, 640));
  out += '+';
  out += std::to_string(founded) + '+' + std::to_string(qtrF) + '+' + std::to_string(abolished) +
         '+' + std::to_string(qtrA);
  const int32_t volumes = dice.Between(2, 4);
  for (int32_t v = 0; v < volumes; ++v) {
    out += '+';
    // The first volume is always filled in, while each later one is blank one time in five.
    if (v == 0 || dice.Below(5) != 0) out += Volume(dice);
  }

  const int32_t count = VariationCountFor(dice);
  std::vector<std::string> spellings;  // this district's name parts so far
  // Holds upper-case forms and starts with the district's own name, so a mutation that changes
  // nothing, or only capitals, counts as already used.
  std::unordered_set<std::string> seen = {UpperAscii(name)};
  spellings.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    out += '|';
    // The '|' is already written, so this leaves an empty piece, which VariationPieces skips.
    if (dice.PerMille(1)) continue;  // a blank variation

    std::string core;
    if (!spellings.empty() && dice.PerMille(30)) {
      // The same spelling again in this district, as typed a second time.
      core = spellings[dice.Below(static_cast<uint32_t>(spellings.size()))];
      if (dice.Below(3) == 0) core = UpperAscii(core);
    } else if (!earlier.Empty() && dice.PerMille(20)) {
      core = earlier.Pick(dice);
    } else {
      // After eight repeats the last one is kept, so duplicates remain possible. Capitals and
      // accents are altered only after this check, and so do not count in it.
      for (int attempt = 0; attempt < 8; ++attempt) {
        core = Mutate(dice, name);
        if (dice.Below(3) == 0) core = Mutate(dice, core);
        if (seen.insert(UpperAscii(core)).second) break;
      }
      if (dice.PerMille(15)) core = SpoilCapitals(dice, core);
      if (dice.PerMille(10)) AddAccent(dice, core);
    }
    // Stored before any marker is added, so a spelling reused later does not bring along an old
    // "!" or "%".
    spellings.push_back(core);
    if (dice.Below(8) == 0) earlier.Add(dice, core);

    std::string text;
    // One draw is compared with rising limits, so each share is the gap to the limit before: "%"
    // in front has 150 - 100, or 50 in 1000. Plain text gets the remaining 807.
    const uint32_t marker = dice.Below(1000);
    if (marker < 100) {
      text = "!" + core;
      if (dice.Below(10) == 0) AddWildcard(dice, text);
    } else if (marker < 150) {
      text = "%" + core;
    } else if (marker < 180) {
      text = core + "%" + std::string(dice.Pick(kDependencyTexts));
    } else if (marker < 185) {
      text = "%" + core + "%" + std::string(dice.Pick(kDependencyTexts));
    } else if (marker < 190) {
      text = core;
      AddWildcard(dice, text);  // a wildcard without its "!": a warning
    } else if (marker < 192) {
      text = core + " ";  // a trailing space: invalid
    } else if (marker < 193) {
      text = "!" + core + "!";  // two "!": invalid
    } else {
      text = core;
    }
    out += text;
  }
  out += "\r\n";
}

}  // namespace

std::string GenerateDistrictFile(int32_t districtCount, uint32_t seed) {
  Dice dice(seed);
  std::string out;
  // districtCount must not be negative, as the cast would turn it into a huge size. The 140 bytes
  // per district are only an estimate; the string grows when needed.
  out.reserve(static_cast<size_t>(districtCount) * 140);
  out += "# Registration districts\r\n";
  out += "#QV_Source generated district list\r\n";
  out += "\r\n";

  EarlierSpellings earlier;
  std::unordered_set<std::string> names;
  names.reserve(static_cast<size_t>(districtCount) * 2);
  for (int32_t d = 0; d < districtCount; ++d) {
    const uint32_t roll = dice.Below(1000);
    if (roll < 30) {
      out += dice.Pick(kCategories);
      out += ' ';
      out += dice.Pick(kCommentTexts);
      out += "\r\n";
    } else if (roll < 50) {
      out += "# ";
      out += dice.Pick(kCommentTexts);
      out += "\r\n";
    } else if (roll < 60) {
      out += "\r\n";
    }

    std::string name;
    // Names are unique apart from ASCII case unless 64 attempts in a row fail; then the last
    // repeated name is used, so the loop always ends.
    for (int attempt = 0; attempt < 64; ++attempt) {
      name = MakeName(dice);
      if (dice.PerMille(5)) AddAccent(dice, name);
      if (names.insert(UpperAscii(name)).second) break;
    }
    // Added before the line is written, so the pool is never empty there, and a variation may even
    // be drawn that equals the district's own name.
    earlier.Add(dice, name);
    AppendDistrictLine(dice, name, earlier, out);
  }
  return out;
}

// Contains each word that kJoiningWords and " on Sea" put in small letters into a name; a new
// joining word belongs here too.
std::vector<std::string> GeneratedLowercaseWords() {
  return {"",     "on",  "upon", "in", "the", "by", "with", "under",
          "next", "and", "of",   "le", "la",  "de", "cum",  "sub"};
}

namespace {

std::string_view StripSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

// Writes 2 * each districts, the first half with the variation "Smith", the second with "Smitha".
// The name is k in base 26, so 27 gives "Aabb"; names repeat from 26^4 = 456976 lines on, which
// limits each to 228488.
std::string GenerateTwoSpellingFile(int32_t each) {
  std::string bytes;
  for (int32_t k = 0; k < 2 * each; ++k) {
    // Distinct names shorter than the shortest core the search looks at.
    const auto letter = [&](int32_t n) { return static_cast<char>('a' + n % 26); };
    bytes += static_cast<char>('A' + k / (26 * 26 * 26) % 26);
    bytes += letter(k / (26 * 26));
    bytes += letter(k / 26);
    bytes += letter(k);
    bytes +=
        k < each ? "+Kent+x+1837+1+9999+0+1+|Smith\r\n" : "+Kent+x+1837+1+9999+0+1+|Smitha\r\n";
  }
  return bytes;
}

// The lines are copies and may outlive bytes. Blank lines are kept, but a final "\r\n" adds no
// empty line: "a\r\n\r\nb\r\n" gives "a", "" and "b". A lone '\n' does not split.
std::vector<std::string> LinesOf(std::string_view bytes) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    lines.emplace_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The pieces are views into bytes, which must outlive them. Markers such as "!" and "%" are left
// in place.
std::vector<std::string_view> VariationPieces(std::string_view bytes) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (start < bytes.size()) {
    // Stops at either character, so "\r\n" yields an extra empty line, which is skipped below.
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    // Spaces at the end of the line go here, so the last variation loses its trailing ones, while
    // those before another '|' keep theirs.
    const std::string_view line = StripSpaces(bytes.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    size_t bar = line.find('|');
    while (bar != std::string_view::npos) {
      const size_t next = line.find('|', bar + 1);
      // In "x|ab|c" the first bar is at 1 and the next at 4, so two characters from 2 on give
      // "ab". The last piece runs to the end of the line.
      const std::string_view piece = line.substr(
          bar + 1, next == std::string_view::npos ? std::string_view::npos : next - bar - 1);
      if (!StripSpaces(piece).empty()) pieces.push_back(piece);
      bar = next;
    }
  }
  return pieces;
}

}  // namespace quorvin
