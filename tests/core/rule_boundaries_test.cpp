// The rules at their boundaries: for each comparison the case on each side
// and the case at it (a second "%" at position 3 and 4, codes 31/32 and
// 126/127, a marker first, second and last, a text of one byte, equal years
// and quarters, a closing "<" as the last byte of a line).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/change_file.h"
#include "core/district_document.h"
#include "core/duplicates.h"
#include "core/variation_rules.h"
#include "tests/core_support/state_builder.h"

namespace quorvin {
namespace {

// ---- the validator ----

struct ValidationCase {
  std::string Text;
  bool Valid;
  std::string ErrorText;    // when invalid
  std::string WarningText;  // "" for no warning
};

TEST(RuleBoundaries, TheValidatorOnEachSideOfEachComparison) {
  const std::vector<ValidationCase> cases = {
      // One byte.
      {"a", true, "", ""},
      {"?", true, "", ""},
      {"!", false, "Null District", ""},
      {"%", false, "Null District", ""},
      {"|", false, "Invalid Char - |", ""},
      {" ", false, "Trailing space", ""},
      {"_", true, "", "Should have !"},
      {"\x1f", false, "Invalid char at position 1 (Char=31)", ""},
      {"~", true, "", ""},
      {"\x7f", true, "", "Unusual char at position 1 (Char=127)"},
      // The second "%" of a dependency: position 3 is too early, 4 is not; never last.
      {"%a%b", false, "Invalid VNF dependency format", ""},
      {"%ab%c", true, "", ""},
      {"%ab%", false, "Invalid VNF dependency format", ""},
      {"%%b", false, "Invalid VNF dependency format", ""},
      {"!%%b", false, "Invalid VNF dependency format", ""},
      {"!%a%b", true, "", ""},
      {"a%b%c", false, "Invalid VNF dependency format", ""},
      // One "%": first, second, last position.
      {"%ab", true, "", ""},
      {"a%b", true, "", ""},
      {"ab%", false, "Null District", ""},
      {"!%", false, "Null District", ""},
      {"!%a", true, "", ""},
      {"  %ab", false, "Leading space", ""},
      // "!": first, second, last position; a second one anywhere.
      {"!ab", true, "", ""},
      {"a!b", true, "", ""},
      {"ab!", false, "Null District", ""},
      // A second "!" is found before the last position is looked at.
      {"!a!", false, "Multiple !'s", ""},
      {"!!a", false, "Multiple !'s", ""},
      {"! a", false, "Space after !", ""},
      {"!a b", true, "", ""},
      // Spaces at the first and the last byte, and beside a "%".
      {" ab", false, "Leading space", ""},
      {"ab ", false, "Trailing space", ""},
      {" ab ", false, "Trailing space", ""},
      {"a %b", false, "Space before %", ""},
      {"a% b", false, "Space after %", ""},
      // "?" in a name part of one byte, two bytes, and in the suffix.
      {"!?", true, "", ""},
      {"%?", true, "", ""},
      {"a?", false, "Question Mark", ""},
      {"?a", false, "Question Mark", ""},
      {"a%?", true, "", ""},
      // Codes 31 and 32, 126 and 127, at the first and the last byte.
      {"\x1f"
       "ab",
       false, "Invalid char at position 1 (Char=31)", ""},
      {"ab\x1f", false, "Invalid char at position 3 (Char=31)", ""},
      {"a b", true, "", ""},
      {"ab~", true, "", ""},
      {"ab\x7f", true, "", "Unusual char at position 3 (Char=127)"},
      {"\xe9"
       "a\xe8",
       true, "", "Unusual char at position 3 (Char=232)"},
      {"\x01"
       "a\xe8",
       false, "Invalid char at position 1 (Char=1)", ""},
      // A wildcard in the core form, in the prefix's reach, in the suffix.
      {"a_", true, "", "Should have !"},
      {"!a_", true, "", ""},
      {"a%_", true, "", ""},
      {"%a}", true, "", "Should have !"},
  };
  for (const ValidationCase& c : cases) {
    SCOPED_TRACE("\"" + c.Text + "\"");
    const ValidationResult result = ValidateVariation(c.Text, NullWording::NullDistrict);
    EXPECT_EQ(result.Valid, c.Valid);
    if (!c.Valid) {
      EXPECT_EQ(result.ErrorText, c.ErrorText);
    }
    EXPECT_EQ(result.WarningFlag, !c.WarningText.empty());
    EXPECT_EQ(result.WarningText, c.WarningText);
    // While a file is read a null variation is reported as null, nothing else.
    const ValidationResult reading = ValidateVariation(c.Text, NullWording::FlagForRepair);
    EXPECT_EQ(reading.NullFlag, c.ErrorText == "Null District");
    if (reading.NullFlag) {
      EXPECT_EQ(reading.ErrorText, "");
    }
  }
}

TEST(RuleBoundaries, TheCoreFormAtTheFirstSecondAndLastByte) {
  struct Case {
    std::string Text;
    std::string Core;
    std::string Prefix;
    std::string Suffix;
  };
  const std::vector<Case> cases = {
      {"", "", "", ""},       {"a", "a", "", ""},       {"!", "", "!", ""},
      {"%", "", "%", ""},     {"!a", "a", "!", ""},     {"a!", "a", "", "!"},
      {"%!a", "a", "%!", ""}, {"! %a", "%a", "!", ""},  {"!  a", "a", "!", ""},
      {"ab%", "ab", "", "%"}, {"a %b", "a ", "", "%b"}, {"  a  ", "a", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.Text + "\"");
    const CoreFormResult form = CoreForm(c.Text);
    EXPECT_EQ(form.Core, c.Core);
    EXPECT_EQ(form.CorePrefix, c.Prefix);
    EXPECT_EQ(form.CoreSuffix, c.Suffix);
  }
}

// ---- the duplicate rule's date test ----


TEST(RuleBoundaries, DatedVariationsOfTwoDistrictsAtEveryYearAndQuarterBoundary) {
  // District 1 exists from 1850 quarter 2 to 1900 quarter 3.
  struct Case {
    const char* Name;
    DistrictRecord Other;
    bool Duplicate;  // in both orders
  };
  const std::vector<Case> cases = {
      {"abolished the year before", DatedDistrict(1800, 1, 1849, 4), false},
      {"abolished the quarter before", DatedDistrict(1800, 1, 1850, 1), false},
      {"abolished in the founding quarter", DatedDistrict(1800, 1, 1850, 2), true},
      {"abolished the quarter after", DatedDistrict(1800, 1, 1850, 3), true},
      {"founded the quarter before abolition", DatedDistrict(1900, 2, 1950, 1), true},
      {"founded in the abolition quarter", DatedDistrict(1900, 3, 1950, 1), true},
      {"founded the quarter after", DatedDistrict(1900, 4, 1950, 1), false},
      {"founded the year after", DatedDistrict(1901, 1, 1950, 1), false},
      {"within", DatedDistrict(1860, 1, 1870, 1), true},
      {"the same years", DatedDistrict(1850, 2, 1900, 3), true},
      {"around", DatedDistrict(1840, 1, 9999, 8), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    DistrictDocument state;
    state.Districts.Append(DatedDistrict(1850, 2, 1900, 3));
    state.Districts.Append(c.Other);
    EXPECT_EQ(IsDuplicateVariation("%Ashby", "%ashby", 1, 2, state.Districts), c.Duplicate);
    EXPECT_EQ(IsDuplicateVariation("%ashby", "%Ashby", 2, 1, state.Districts), c.Duplicate);
    // Undated, the years play no part; dated against undated never matches.
    EXPECT_TRUE(IsDuplicateVariation("Ashby", "ashby", 1, 2, state.Districts));
    EXPECT_FALSE(IsDuplicateVariation("%Ashby", "Ashby", 1, 2, state.Districts));
  }
  // A district of one quarter against itself and against the next quarter.
  DistrictDocument state;
  state.Districts.Append(DatedDistrict(1850, 3, 1850, 3));
  state.Districts.Append(DatedDistrict(1850, 3, 1850, 3));
  state.Districts.Append(DatedDistrict(1850, 4, 1850, 4));
  EXPECT_TRUE(IsDuplicateVariation("%Ashby", "%Ashby", 1, 2, state.Districts));
  EXPECT_FALSE(IsDuplicateVariation("%Ashby", "%Ashby", 3, 1, state.Districts));
}

// ---- the change-file reader ----

TEST(RuleBoundaries, ChangeLinesAtTheirFirstAndLastBytes) {
  struct Case {
    const char* Name;
    std::vector<std::string> Lines;
    std::vector<std::string> Texts;  // the rows, in order
    std::vector<int16_t> Tags;
  };
  const std::vector<Case> cases = {
      // A line of one space is a proposal; trimmed to nothing, no rule refuses it.
      {"plain lines of one byte", {"a", "", " ", "?"}, {"a", " ", "?"}, {0, 0, 0}},
      {"a heading closed by its last byte", {"<HEAD>", "<TR><TD>Kent<"}, {"KENT"}, {1}},
      {"a heading with nothing before the close", {"<HEAD>", "<TR><TD><"}, {}, {}},
      {"a heading never closed", {"<HEAD>", "<TR><TD>Kent"}, {}, {}},
      {"a heading of one byte", {"<HEAD>", "<TR><TD>k</TD></TR>"}, {"K"}, {1}},
      {"a proposal closed by its last byte",
       {"<HEAD>", "<TR><TD class=x>Ashbey<"},
       {"Ashbey"},
       {0}},
      {"a proposal never closed", {"<HEAD>", "<TR><TD class=x>Ashbey"}, {}, {}},
      {"a proposal of one byte", {"<HEAD>", "<TR><TD a>b</TD>"}, {"b"}, {0}},
      {"a proposal with its cell's \">\" at the ninth byte",
       {"<HEAD>", "<TR><TD >Ashbey</TD>"},
       {"Ashbey"},
       {0}},
      {"tags in any case, text as read", {"<head>", "<tr><td x>AsHbey</td>"}, {"AsHbey"}, {0}},
      {"before the head plain, after it only rows",
       {"Ashbey", "<HEAD>", "Ashbie", "<TABLE>", "<TR><TD a>Asbie</TD>"},
       {"Ashbey", "Asbie"},
       {0, 0}},
      {"a row tag with attributes is no row", {"<HEAD>", "<TR class=r><TD>x</TD>"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ChangeRows rows = ReadChangeRows(c.Lines);
    std::vector<std::string> texts;
    std::vector<int16_t> tags;
    for (const ChangeRow& row : rows.Rows) {
      texts.push_back(row.Text);
      tags.push_back(row.Tag);
    }
    EXPECT_EQ(texts, c.Texts);
    EXPECT_EQ(tags, c.Tags);
  }
}

}  // namespace
}  // namespace quorvin
