// The categories of "#QV_" comment lines, which districts they belong to, and
// the comments shown beside a district.

#include "core/comment_categories.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace quorvin {
namespace {

// Name and LineText both hold the whole line here, whereas a district's Name is only the part
// before the first plus sign.
DistrictRecord Retained(const std::string& line) {
  DistrictRecord record;
  record.IsRetainedLine = true;
  record.Name = line;
  record.LineText = line;
  return record;
}

DistrictRecord District(const std::string& name) {
  DistrictRecord record;
  record.Name = name;
  record.LineText = name + "+Kent";
  return record;
}

// Lines 1..: records of the given kinds, in order.
DistrictList Lines(const std::vector<DistrictRecord>& records) {
  DistrictList list;
  for (const DistrictRecord& record : records) list.Append(record);
  return list;
}

// Words are compared without regard to case and the first spelling stays, so "#QV_NOTE again" adds
// nothing once "Note" is listed. The word ends at the next space.
TEST(CommentCategories, EachCategoryIsListedOnceAsFirstWritten) {
  std::vector<std::string> categories;
  for (const char* line : {"#QV_Note first", "#QV_NOTE again", "#QV_", "#QV", "#QV_   ",
                           "#QV_  Spaced word", "#QV_Plain", "#QV_note", "#qv_Lower rest"}) {
    AddCommentCategory(categories, line);
  }
  // "#QV_" alone and spaces only name nothing; a leading space is trimmed;
  // the mark's own case is not looked at here (the reader chose the lines).
  EXPECT_EQ(categories, (std::vector<std::string>{"Note", "Spaced", "Plain", "Lower"}));
}

// AddCommentCategory, called line by line, is the reference that the bulk form must match in
// content, spelling and order. The fixed seed makes a failing round repeatable.
TEST(CommentCategories, ManyLinesAtOnceAsEachInItsTurn) {
  // Random comment lines of a few categories in mixed case, spaces and
  // code-page letters, added to a list that holds some already.
  std::mt19937 random(20240601);
  // The two words with high bytes differ only in case under the code page, so both forms must also
  // agree on letters outside ASCII.
  const std::string pieces[] = {"#QV_", "#QV_ ", "Note",      "NOTE",      "note", "Bo",
                                "BO",   " ",     "\xC9t\xE9", "\xE9T\xC9", "x",    "#QV"};
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> lines(random() % 40);
    for (std::string& line : lines) {
      const size_t parts = random() % 5;
      for (size_t k = 0; k < parts; ++k) line += pieces[random() % std::size(pieces)];
    }
    std::vector<std::string> oneByOne;
    // Odd rounds start with a filled list, so "Bo" or "BO" in a line meets the "bo" already there.
    if (round % 2 == 1) oneByOne = {"bo", "Other"};
    // The copy must be taken before the next loop adds to oneByOne, or both forms would not start
    // from the same list.
    std::vector<std::string> atOnce = oneByOne;
    for (const std::string& line : lines) AddCommentCategory(oneByOne, line);
    AddCommentCategories(atOnce, lines);
    ASSERT_EQ(atOnce, oneByOne) << "round " << round;
  }
}

TEST(CommentCategories, ADistrictHasTheCategoriesOfTheCommentsRightAboveIt) {
  const DistrictList lines = Lines({
      Retained("#QV_Note on Ashby"),             // 1
      District("Ashby"),                         // 2
      Retained("#QV_Boundary moved"),            // 3
      Retained(""),                              // 4
      Retained("#qv_note lower case"),           // 5
      Retained("# #QV_Inner not at the start"),  // 6
      District("Barton"),                        // 7
      District("Carlton"),                       // 8
      Retained("#QV_ Spaced"),                   // 9
      District("Dunham"),                        // 10
  });
  struct Case {
    int32_t d;
    const char* category;
    bool has;
  };
  // Numbers that are no district answer false: 0 and 11 lie outside the ten lines, and 1 is a
  // retained line.
  const Case cases[] = {
      {2, "Note", true},     {2, "NOTE", true},     {2, "Boundary", false},
      {7, "Boundary", true}, {7, "note", true},     {7, "Inner", false},
      {8, "Note", false},    {10, "Spaced", false},  // the word must follow the mark
      {10, "", true},        {0, "Note", false},    {11, "Note", false},
      {1, "Note", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DistrictHasCategory(lines, c.d, c.category), c.has) << c.d << " " << c.category;
  }
}

TEST(CommentCategories, TheCommentsOfADistrictAreSplitAfterTheirCategory) {
  const DistrictList lines = Lines({
      District("Ashby"),                           // 1
      Retained("#QV_Boundary moved in 1870"),      // 2
      Retained("# plain comment"),                 // 3
      Retained("# see #qv_Note inside the line"),  // 4
      Retained("#QV_Alone"),                       // 5
      Retained("#QV_Trailing "),                   // 6
      District("Barton"),                          // 7
      District("Carlton"),                         // 8
  });
  std::vector<std::pair<std::string, std::string>> found;
  for (const DistrictComment& c : DistrictComments(lines, 7))
    found.emplace_back(c.Category, c.Comment);
  EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{{"Boundary", "moved in 1870"},
                                                                     {"Note", "inside the line"},
                                                                     {"Alone", ""},
                                                                     {"Trailing", ""}}));
  // District 8 follows another directly, 1 has nothing above it and 9 is past the last of the
  // eight lines. Each gives an empty list.
  EXPECT_TRUE(DistrictComments(lines, 8).empty());
  EXPECT_TRUE(DistrictComments(lines, 1).empty());
  EXPECT_TRUE(DistrictComments(lines, 9).empty());
}

}  // namespace
}  // namespace quorvin
