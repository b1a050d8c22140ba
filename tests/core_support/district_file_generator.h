#pragma once
// Large district files for the benchmarks: English-looking districts with
// the mixture of markers, duplicates and odd spellings that real files hold.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvin {

// Windows-1252 bytes with CR LF line ends: districtCount district lines, with
// comment, category and blank lines among them. The same seed always gives
// the same bytes, on every standard library.
std::string GenerateDistrictFile(int32_t districtCount, uint32_t seed);

// The file that near-duplicates are measured on at their worst: each
// districts with the one variation "Smith", then each with "Smitha" (one
// edit from every "Smith"), under names of four letters that take no part.
std::string GenerateTwoSpellingFile(int32_t each);

// The small words the generated names write in lower case ("upon", "on", ...),
// as a LowercaseWords list (element 0 holds nothing).
std::vector<std::string> GeneratedLowercaseWords();

// The lines of bytes, each without its CR LF: to build variants of a
// generated file line by line.
std::vector<std::string> LinesOf(std::string_view bytes);

// The pieces after each "|" of the district lines of bytes, as stored, blank
// ones left out: found without the reader, so what measures the reader or
// compares with it does not depend on it.
std::vector<std::string_view> VariationPieces(std::string_view bytes);

}  // namespace quorvin
