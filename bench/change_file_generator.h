#pragma once
// A district with many variations and a large change file of proposals for
// it, for the benchmarks of Process File and of applying its rows.

#include <cstdint>
#include <string>
#include <vector>

namespace quorvin {

// variationCount variation texts of one district, a few of them pairs of
// duplicates already. The same seed always gives the same texts.
std::vector<std::string> GenerateDistrictVariations(int32_t variationCount, uint32_t seed);

// The lines of a web-page change file with rowCount proposal rows for the
// district above: new names, names the district holds already (in another
// case), repeats of earlier rows, rejected rows, and a heading row now and
// then.
std::vector<std::string> GenerateChangeFileLines(int32_t rowCount,
                                                 const std::vector<std::string>& existing,
                                                 uint32_t seed);

}  // namespace quorvin
