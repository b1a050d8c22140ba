#pragma once
// Editor states for tests: built from a few districts written out in the
// test, or read from a file's bytes as an Open reads them.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/district_document.h"
#include "core/district_file.h"
#include "tests/core_support/silent_feedback.h"

namespace quorvin {

// One line of a state: a district with its variations, or (Retained) a
// comment line holding Name.
struct DistrictFixture {
  std::string Name;
  std::vector<std::string> Variations;
  int16_t Founded = 1837;
  int16_t QtrF = 1;
  int16_t Abolished = 9999;
  int16_t QtrA = 5;
  bool Retained = false;
};

// Districts 1.. in the order given, their slots' facts set without a word
// list; nothing else of the state is set.
inline DistrictDocument MakeState(const std::vector<DistrictFixture>& fixtures) {
  DistrictDocument state;
  for (const DistrictFixture& fixture : fixtures) {
    DistrictRecord d;
    d.IsRetainedLine = fixture.Retained;
    d.Name = fixture.Name;
    d.LineText = fixture.Name;
    d.Founded = fixture.Founded;
    d.QtrF = fixture.QtrF;
    d.Abolished = fixture.Abolished;
    d.QtrA = fixture.QtrA;
    for (const std::string& v : fixture.Variations) d.AppendVariation(v, {});
    state.Districts.Append(std::move(d));
  }
  return state;
}

// A district named Ashby that existed from the quarter qtrF of founded to the
// quarter qtrA of abolished, for the date tests of the duplicate rule.
inline DistrictRecord DatedDistrict(int16_t founded, int16_t qtrF, int16_t abolished,
                                    int16_t qtrA) {
  DistrictRecord d;
  d.Name = "Ashby";
  d.LineText = "Ashby";
  d.Founded = founded;
  d.QtrF = qtrF;
  d.Abolished = abolished;
  d.QtrA = qtrA;
  return d;
}

// The state an Open of these bytes leaves, null variations graded as while a
// file is opened and kept as read; the reader's messages go unseen.
inline DistrictDocument ReadState(std::string_view bytes,
                                  std::vector<std::string> lowercaseWords = {}) {
  DistrictDocument state;
  state.LowercaseWords = std::move(lowercaseWords);
  SilentFeedback feedback;
  ReadDistrictBytes(state, bytes, feedback);
  return state;
}

}  // namespace quorvin
