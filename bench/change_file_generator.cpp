/*
 * Builds repeatable benchmark input by turning plain numbers into place-like names. The district's
 * texts and the change file's rows both draw on Name, and the row's position decides which kind of
 * entry it becomes. A seeded Lcg, started afresh in each call, picks which earlier text to copy
 * and varies the new names.
 */
#include "bench/change_file_generator.h"

#include <array>
#include <string_view>

namespace quorvin {

namespace {

// A small generator of its own, so the texts do not depend on the library.
class Lcg {
 public:
  explicit Lcg(uint32_t seed) : state_(seed) {}
  // Returns 0 to bound - 1, so bound must not be zero. The state wraps at 32 bits, and its lowest
  // 8 bits are dropped because they repeat after short cycles.
  uint32_t Next(uint32_t bound) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % bound;
  }

 private:
  uint32_t state_;
};

constexpr std::array<std::string_view, 20> kFirst = {
    "Ash",  "Brad", "Carl", "Dun", "Elm", "Fern", "Gran", "Hol",   "Ing", "Kirk",
    "Lang", "Mar",  "Nor",  "Ock", "Pen", "Ral",  "Stan", "Thorn", "Wal", "York"};
constexpr std::array<std::string_view, 20> kMiddle = {
    "by",    "ton",  "ford", "ham", "ley", "wick",  "thorpe", "bury",   "field", "worth",
    "stead", "well", "mere", "ing", "den", "combe", "hurst",  "bridge", "wood",  "stow"};
constexpr std::array<std::string_view, 8> kTail = {"",         " Parva",  " Magna", " upon Avon",
                                                   " St Mary", " on Sea", " Regis", " End"};

// Reads n as digits in base 20, 20, 20 and 8, one for each part. 8021 gives digits 1, 1, 0, 1,
// hence "Bradtonby Parva". The choice of parts repeats after 64000 numbers.
std::string Name(uint32_t n) {
  std::string name(kFirst[n % kFirst.size()]);
  name += kMiddle[(n / kFirst.size()) % kMiddle.size()];
  name += kMiddle[(n / (kFirst.size() * kMiddle.size())) % kMiddle.size()];
  name += kTail[(n / (kFirst.size() * kMiddle.size() * kMiddle.size())) % kTail.size()];
  return name;
}

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

std::vector<std::string> GenerateDistrictVariations(int32_t variationCount, uint32_t seed) {
  Lcg random(seed);
  std::vector<std::string> texts;
  texts.reserve(static_cast<size_t>(variationCount));
  for (int32_t i = 0; i < variationCount; ++i) {
    // Every hundredth text is an earlier one in capitals, a duplicate that differs at most in
    // case. The first comes at i = 99, when there are already 99 texts to pick from.
    if (i % 100 == 99) {
      texts.push_back(UpperAscii(texts[random.Next(static_cast<uint32_t>(texts.size()))]));
      continue;
    }
    // Uses multiples of 7 only, leaving the numbers between for the change file's new names: i = 2
    // takes 14 here and one of 15 to 20 there.
    std::string text = Name(static_cast<uint32_t>(i) * 7u);
    // No i gets both marks: divided by 5, this test needs remainder 3 and the next one 2. i = 3
    // gives "!Bradtonby".
    if (i % 10 == 3) text = "!" + text;
    if (i % 25 == 7) text = "%" + text;
    texts.push_back(std::move(text));
  }
  return texts;
}

std::vector<std::string> GenerateChangeFileLines(int32_t rowCount,
                                                 const std::vector<std::string>& existing,
                                                 uint32_t seed) {
  Lcg random(seed);
  std::vector<std::string> lines = {"<HTML><HEAD>", "<TITLE>Proposed variations</TITLE>", "</HEAD>",
                                    "<BODY>", "<TABLE border=\"1\">"};
  std::vector<std::string> proposed;
  for (int32_t i = 0; i < rowCount; ++i) {
    // Headings come on top of rowCount, so 250 rows make 250 + 3 headings + 8 frame lines = 261.
    if (i % 100 == 0) {
      lines.push_back("<TR><TD>Part " + std::to_string(i / 100 + 1) + "</TD></TR>");
    }
    std::string text;
    // The three special cases never share an i, so each hundred rows hold 10 names from the
    // district, 5 repeats, 2 double names and 83 new ones. With no existing texts, the first kind
    // becomes new names instead.
    if (i % 10 == 5 && !existing.empty()) {
      text = UpperAscii(existing[random.Next(static_cast<uint32_t>(existing.size()))]);
    } else if (i % 20 == 11 && !proposed.empty()) {
      text = proposed[random.Next(static_cast<uint32_t>(proposed.size()))];
    } else if (i % 50 == 17) {
      text = Name(static_cast<uint32_t>(i)) + "|" + Name(static_cast<uint32_t>(i) + 1);
    } else {
      // Names the district does not hold: its own use every seventh number.
      text = Name(static_cast<uint32_t>(i) * 7u + 1u + random.Next(6));
      // Only new names are kept here, so a repeat never copies a capitalised or double one.
      proposed.push_back(text);
    }
    lines.push_back("<TR><TD class=\"v\">" + text + "</TD></TR>");
  }
  lines.insert(lines.end(), {"</TABLE>", "</BODY>", "</HTML>"});
  return lines;
}

}  // namespace quorvin
