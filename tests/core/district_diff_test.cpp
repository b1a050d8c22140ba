/*
 * Checks how two readings of a district file are compared. Each test parses literal file texts
 * into documents, runs the comparison and flattens its entries into short strings, so that one
 * expectation covers a whole result, order included. Districts are matched by the text of their
 * line and variations by their own text, so a move alone gives no entry. Comment, blank and
 * unreadable lines are listed as well but leave Differ() false.
 */
#include "core/district_diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/district_file.h"
#include "tests/core_support/state_builder.h"

namespace quorvin {
namespace {

DistrictDocument Read(const std::string& bytes) { return ReadState(bytes); }

// Slot 0 stands for the line itself and variations count from 1, so Asbey, second on the third
// line of OldFile, comes out as old:3.2 removed [Ashby] [Asbey].
std::vector<std::string> Describe(const DistrictDiff& diff) {
  std::vector<std::string> lines;
  for (const DiffEntry& e : diff.Entries) {
    lines.push_back(std::string(e.InNew ? "new:" : "old:") + std::to_string(e.LineNumber) + "." +
                    std::to_string(e.Slot) + " " + DiffChangeName(e.Change) + " [" +
                    e.DistrictName + "] [" + e.Text + "]");
  }
  return lines;
}

const char* const OldFile =
    "# Sample\r\n"
    "#QV_Note kept with Ashby\r\n"
    "Ashby+Leics+x+1837+1+9999+5+1+|Ashby|Asbey|Ashbie\r\n"
    "Barton+Notts+x+1837+1+9999+5+1+|Barton|Bartun|Bartun\r\n"
    "\r\n"
    "Carlton+Yorks+x+1837+1+1850+4+1+|Carlton|Carleton\r\n"
    "Dalby+Lincs+x+1840+2+9999+5+1+|Dalby|Dalbey\r\n"
    "# old note\r\n"
    "Eston+Kent+x+1837+1+9999+5+1+|Eston\r\n";

// Ashby moved to the end and lost Asbey; Barton lost one of its two Bartun
// and gained !Bartin; Carlton's line changed (abolished later); Dalby is
// gone; Frome is new; a comment changed and a blank line went.
const char* const NewFile =
    "# Sample\r\n"
    "Barton+Notts+x+1837+1+9999+5+1+|Bartun|Barton|!Bartin\r\n"
    "Carlton+Yorks+x+1837+1+1851+4+1+|Carlton|Carleton\r\n"
    "# new note\r\n"
    "Eston+Kent+x+1837+1+9999+5+1+|Eston\r\n"
    "Frome+Somerset+x+1837+1+9999+5+1+|Frome|Froome\r\n"
    "#QV_Note kept with Ashby\r\n"
    "Ashby+Leics+x+1837+1+9999+5+1+|Ashbie|Ashby\r\n";

TEST(DiffDistrictFiles, ReportsEveryKindOfChangeInOrder) {
  const DistrictDiff diff = DiffDistrictFiles(Read(OldFile), Read(NewFile));
  // Entries follow the old file, with what a matched district gained set beside what it lost, as
  // new:2.3 after old:4.3; what is wholly new comes last. Barton had Bartun in slots 2 and 3 and
  // keeps one, so the later slot is reported.
  const std::vector<std::string> expected = {
      "old:3.2 removed [Ashby] [Asbey]",
      "old:4.3 removed [Barton] [Bartun]",
      "new:2.3 added [Barton] [!Bartin]",
      "old:5.0 removed line [] []",
      "old:6.0 removed district [Carlton] [Carlton]",
      "old:6.1 removed [Carlton] [Carlton]",
      "old:6.2 removed [Carlton] [Carleton]",
      "old:7.0 removed district [Dalby] [Dalby]",
      "old:7.1 removed [Dalby] [Dalby]",
      "old:7.2 removed [Dalby] [Dalbey]",
      "old:8.0 removed line [] [# old note]",
      "new:3.0 added district [Carlton] [Carlton]",
      "new:3.1 added [Carlton] [Carlton]",
      "new:3.2 added [Carlton] [Carleton]",
      "new:4.0 added line [] [# new note]",
      "new:6.0 added district [Frome] [Frome]",
      "new:6.1 added [Frome] [Frome]",
      "new:6.2 added [Frome] [Froome]",
  };
  EXPECT_EQ(Describe(diff), expected);
  // Only variations count here: new 2.3, 3.1, 3.2, 6.1 and 6.2 make five. Slot 0 entries of
  // districts go to the district counts, those of retained lines to none of the four.
  EXPECT_EQ(diff.Added, 5);
  EXPECT_EQ(diff.Removed, 6);
  EXPECT_EQ(diff.DistrictsAdded, 2);
  EXPECT_EQ(diff.DistrictsRemoved, 2);
  EXPECT_TRUE(diff.Differ());
}

TEST(DiffDistrictFiles, SameDistrictsInAnotherOrderAreNoDifference) {
  const char* const a =
      "Ashby+Leics+x+1837+1+9999+5+1+|Ashby|Asbey\r\n"
      "Barton+Notts+x+1837+1+9999+5+1+|Barton\r\n";
  // Variations in another order, a blank variation, districts swapped.
  const char* const b =
      "Barton+Notts+x+1837+1+9999+5+1+|Barton||\r\n"
      "Ashby+Leics+x+1837+1+9999+5+1+|Asbey|Ashby\r\n";
  const DistrictDiff diff = DiffDistrictFiles(Read(a), Read(b));
  EXPECT_EQ(Describe(diff), std::vector<std::string>{});
  EXPECT_FALSE(diff.Differ());
}

TEST(DiffDistrictFiles, RetainedLinesAloneAreReportedButNoDifference) {
  const DistrictDiff diff =
      DiffDistrictFiles(Read("# one\r\n# one\r\nAshby+Leics+x+1837+1+9999+5+1+|Ashby\r\n"),
                        Read("# one\r\nAshby+Leics+x+1837+1+9999+5+1+|Ashby\r\nAshby+Leics\r\n"));
  // Equal lines are matched one for one, so the second # one is left over. Ashby+Leics has two
  // fields, too few for a district, and is compared as plain text.
  EXPECT_EQ(Describe(diff), (std::vector<std::string>{"old:2.0 removed line [] [# one]",
                                                      "new:3.0 added line [] [Ashby+Leics]"}));
  EXPECT_FALSE(diff.Differ());
}

TEST(DiffDistrictFiles, DistrictsOfEqualLinesPairUpInOrder) {
  // Two districts with one line text: the first pairs with the first.
  const char* const a =
      "Ashby+Leics+x+1837+1+9999+5+1+|Ashby\r\n"
      "Ashby+Leics+x+1837+1+9999+5+1+|Ashbie\r\n";
  const char* const b =
      "Ashby+Leics+x+1837+1+9999+5+1+|Ashby\r\n"
      "Ashby+Leics+x+1837+1+9999+5+1+|Ashbie\r\n"
      "Ashby+Leics+x+1837+1+9999+5+1+|Asby\r\n";
  EXPECT_EQ(Describe(DiffDistrictFiles(Read(a), Read(b))),
            (std::vector<std::string>{"new:3.0 added district [Ashby] [Ashby]",
                                      "new:3.1 added [Ashby] [Asby]"}));
  // Swapping the documents turns the same surplus from added into removed, at the same line and
  // slots.
  EXPECT_EQ(Describe(DiffDistrictFiles(Read(b), Read(a))),
            (std::vector<std::string>{"old:3.0 removed district [Ashby] [Ashby]",
                                      "old:3.1 removed [Ashby] [Asby]"}));
}

TEST(DiffDistrictFiles, EmptyFiles) {
  EXPECT_FALSE(DiffDistrictFiles(Read(""), Read("")).Differ());
  // A line without a bar is a district with no variations: it gives one entry, at slot 0, and that
  // is enough for a difference.
  const DistrictDiff diff = DiffDistrictFiles(Read(""), Read("Ashby+Leics+x+1837+1+9999+5+1+\r\n"));
  EXPECT_EQ(Describe(diff), std::vector<std::string>{"new:1.0 added district [Ashby] [Ashby]"});
  EXPECT_TRUE(diff.Differ());
}

}  // namespace
}  // namespace quorvin
