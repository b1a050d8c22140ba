// The marker toggles' rules, as plain functions.

#include "core/marker_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvin {
namespace {

// Checks two plain functions: ToggleAdds decides from a caption whether a toggle adds its marker,
// and ApplyMarkerRule rewrites a text for a given toggle and direction. The caption must begin
// with "add" in either case, so "aDdition" counts while "Ad" and " Add" do not. The rules run once
// per row of kMarkerCases, each as its own named test, and take the direction as a bool straight
// from the row.
TEST(ToggleAdds, ReadsTheCaption) {
  EXPECT_TRUE(ToggleAdds("Add !"));
  EXPECT_TRUE(ToggleAdds("Add Date%"));
  EXPECT_TRUE(ToggleAdds("ADD"));
  EXPECT_TRUE(ToggleAdds("aDdition"));
  EXPECT_FALSE(ToggleAdds("Remove !"));
  EXPECT_FALSE(ToggleAdds("Remove Date%"));
  EXPECT_FALSE(ToggleAdds("Ad"));
  EXPECT_FALSE(ToggleAdds(""));
  EXPECT_FALSE(ToggleAdds(" Add"));
}

struct MarkerCase {
  const char* name;
  MarkerToggle toggle;
  bool add;
  std::string text;
  std::string result;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name as the
// parameter, where it would otherwise dump the struct's bytes.
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class MarkerRuleTest : public testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerRuleTest, Result) {
  const MarkerCase& c = GetParam();
  EXPECT_EQ(ApplyMarkerRule(c.toggle, c.add, c.text), c.result);
}

// Spelling works on a leading '!', Date on a '%' that stands first or second.
constexpr MarkerToggle kShriek = MarkerToggle::Spelling;
constexpr MarkerToggle kDate = MarkerToggle::Date;

// Adding twice changes nothing, and the date marker goes behind a leading '!'. Adding Date also
// stops at any '%' in second place, so "A%Vol" stays as it is while "Smithton%Vol" gains a '%'.
const MarkerCase kMarkerCases[] = {
    {"AddShriekToPlain", kShriek, true, "Smithton", "!Smithton"},
    {"AddShriekBeforeDate", kShriek, true, "%Smithtown", "!%Smithtown"},
    {"AddShriekKeepsDependency", kShriek, true, "Smithton%Vol", "!Smithton%Vol"},
    {"AddShriekToShriekUnchanged", kShriek, true, "!Smithton", "!Smithton"},
    {"AddShriekToEmpty", kShriek, true, "", "!"},
    {"RemoveShriek", kShriek, false, "!Smithton", "Smithton"},
    {"RemoveShriekLeavesDate", kShriek, false, "!%Smithtown", "%Smithtown"},
    {"RemoveShriekFromPlainUnchanged", kShriek, false, "Smithton", "Smithton"},
    {"RemoveShriekFromDateUnchanged", kShriek, false, "%Smithton", "%Smithton"},
    {"RemoveLoneShriek", kShriek, false, "!", ""},
    {"RemoveShriekOnlyFirst", kShriek, false, " !Smithton", " !Smithton"},
    {"AddDateToPlain", kDate, true, "Smithton", "%Smithton"},
    {"AddDateAfterShriek", kDate, true, "!Smithton", "!%Smithton"},
    {"AddDateToDateUnchanged", kDate, true, "%Smithton", "%Smithton"},
    {"AddDateToShriekDateUnchanged", kDate, true, "!%Smithton", "!%Smithton"},
    {"AddDateWhenSecondIsPercentUnchanged", kDate, true, "A%Vol", "A%Vol"},
    {"AddDateToOneCharacter", kDate, true, "A", "%A"},
    {"AddDateToDependency", kDate, true, "Smithton%Vol", "%Smithton%Vol"},
    {"AddDateToLoneShriek", kDate, true, "!", "!%"},
    {"AddDateToEmpty", kDate, true, "", "%"},
    {"RemoveDate", kDate, false, "%Smithton", "Smithton"},
    {"RemoveDateAfterShriek", kDate, false, "!%Smithton", "!Smithton"},
    {"RemoveDateKeepsDependency", kDate, false, "Smithton%Vol", "Smithton%Vol"},
    {"RemoveDateLeavesLaterPercent", kDate, false, "%Smithton%Vol", "Smithton%Vol"},
    {"RemoveDateFromShriekUnchanged", kDate, false, "!Smithton", "!Smithton"},
    {"RemoveDateFromLoneShriekDate", kDate, false, "!%", "!"},
    {"RemoveDateFromEmpty", kDate, false, "", ""},
};

// The row's name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Markers, MarkerRuleTest, testing::ValuesIn(kMarkerCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvin
