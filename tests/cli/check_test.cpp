// Runs the built checker on small files and compares what it prints.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/checker_process.h"
#include "tests/core_support/scratch_folder.h"
#include "tests/core_support/test_files.h"

using namespace quorvin;

namespace {

class CheckerTest : public quorvin::CheckerFolderTest {};

// One case of every kind of finding, in Windows-1252 with CR LF line ends.
const char* const MixedFile =
    "# Sample districts\r\n"
    "#QV_Note kept with Alpha\r\n"
    "\r\n"
    "Alpha+Kent+x+1837+3+9999+0+5+2a|Alpha|Alfa|ALFA|%\r\n"
    "Beta+Kent+x+1837+3+9999+5+5+2a|Bet*|B\xe9ta|Beta of Kent|Betta Of kent\r\n"
    "Gamma+Kent+x+1837\r\n"
    "|Delta+Kent+x+1837+3+9999+0+5+2a\r\n"
    "Epsilon+Kent+x+1837+9+1850+8+5+2a||Alfa|\r\n"
    "!alpha+Kent+x+1837+3+9999+0+5+2a\r\n";

TEST_F(CheckerTest, ReportsEverySectionInOrder) {
  const std::string file = Fixture("mixed.txt", MixedFile);
  const CheckerRun run = Check({"--words", Words(), file});
  const std::string f = file;
  // The report comes in sections, not by line: findings on whole lines, then on single variations,
  // then repeated district names, then the pairs of the cross-check, then the summary. Line
  // numbers can therefore go back, as from 8 to 4.
  const std::vector<std::string> expected = {
      f + ":4: warning: District Alpha has duplicate variations.",
      f + ":5: warning: District Beta has a abandoned Quarter of 5 with a non-abandoned year",
      f + ":6: error: Line 6 is incomplete but has been retained in the file.  It will not be "
          "available for editing.",
      f + ":7: warning: Entry found with no variations at line 7",
      f + ":7: warning: The line will be available for editing.",
      f + ":8: warning: District Epsilon has an abandoned year of 1850 with an invalid quarter=8",
      f + ":8: warning: District Epsilon has a founded year of 1837 with an invalid quarter=9",
      f + ":8: warning: There were 2 blank variations in District Epsilon.  They have been "
          "removed.",
      f + ":4: warning: District Alpha, variation 2 \"Alfa\": Duplicates ALFA",
      f + ":4: warning: District Alpha, variation 3 \"ALFA\": Unusual Capitals",
      f + ":4: error: District Alpha, variation 4 \"%\": Null District",
      f + ":5: warning: District Beta, variation 1 \"Bet*\": Should have !",
      f + ":5: warning: District Beta, variation 2 \"B\xc3\xa9ta\": Unusual char at position 2 "
          "(Char=233)",
      f + ":5: warning: District Beta, variation 4 \"Betta Of kent\": Unusual Capitals",
      // At the later of the name's two lines.
      f + ":9: warning: District alpha is duplicated in that file",
      // In the order of the check's sort; equal keys keep no input order. At
      // the line of the district named first, the other's line after it.
      f + ":8: warning: Epsilon and Alpha both use the variation Alfa (line 4)",
      f + ":4: warning: Alpha contains a duplicate variation - Alfa",
      f + ":4: warning: Alpha contains a duplicate variation - Alpha",
      f + ": 5 districts, 9 variations, 2 errors, 13 warnings, 3 duplicate pairs across the file",
  };
  EXPECT_EQ(Lines(run.Out), expected);
  EXPECT_EQ(run.Err, "");
  // The errors make this 1; warnings alone would leave it at 0.
  EXPECT_EQ(run.Status, 1);
}

// Smithton stands under both One and Two, which makes one pair. A pair adds to neither the errors
// nor the warnings, so the status stays 0. With --no-cross the pair and its count go, but the 3
// variations are still counted.
TEST_F(CheckerTest, CrossCheckOnlyReportsAndNeverFails) {
  const std::string file = Fixture("clean.txt",
                                   "One+Kent+x+1837+3+9999+0+5+2a|Smithton|Smyth\r\n"
                                   "Two+Kent+x+1837+3+9999+0+5+2a|Smithton\r\n");
  const std::string alone = Fixture("alone.txt", "One+Kent+x+1837+3+9999+0+5+2a|Smyth\r\n");
  struct Case {
    std::vector<std::string> Args;
    std::vector<std::string> Lines;
  };
  const std::vector<Case> cases = {
      {{file},
       {file + ":2: warning: Two and One both use the variation Smithton (line 1)",
        file + ": 2 districts, 3 variations, 0 errors, 0 warnings, 1 duplicate pairs across the "
               "file"}},
      {{"--no-cross", file},
       {file + ": 2 districts, 3 variations, 0 errors, 0 warnings, 0 duplicate pairs across the "
               "file"}},
      // No pair: the summary alone, never a "No duplicates found" line.
      {{alone},
       {alone + ": 1 districts, 1 variations, 0 errors, 0 warnings, 0 duplicate pairs across the "
                "file"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--words", Words()};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    SCOPED_TRACE(c.Args.front());
    const CheckerRun run = Check(args);
    EXPECT_EQ(Lines(run.Out), c.Lines);
    EXPECT_EQ(run.Status, 0);
  }
}

// The missing file comes first, so the good file's summary shows that the run went on past a
// failure. Each failure gets one line on standard error, in the order of the arguments, and the
// status is 2 although one file was checked without findings.
TEST_F(CheckerTest, UnreadableFileIsNamedAndTheOthersStillChecked) {
  const std::string good = Fixture("good.txt", "One+Kent+x+1837+3+9999+0+5+2a|Smyth\r\n");
  const std::string missing = Path("missing.txt");
  const CheckerRun run = Check({"--words", Words(), missing, good, Path("")});
  EXPECT_EQ(Lines(run.Out),
            std::vector<std::string>{good + ": 1 districts, 1 variations, 0 errors, 0 warnings, "
                                            "0 duplicate pairs across the file"});
  const std::vector<std::string> errors = Lines(run.Err);
  ASSERT_EQ(errors.size(), 2u) << run.Err;
  EXPECT_NE(errors[0].find(missing), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("No such file"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find(dir_), std::string::npos) << errors[1];  // a folder, not a file
  EXPECT_EQ(run.Status, 2);
}

// One file is checked against different word lists. With the list "Beta of Kent" passes; without
// it the same text is a warning for its capitals. A list that cannot be read is announced on
// standard error but is no failure: the check goes on and the status stays 0.
TEST_F(CheckerTest, WordListDecidesWhatCapitalsPass) {
  const std::string file = Fixture("words.dis", "One+Kent+x+1837+3+9999+0+5+2a|Beta of Kent\r\n");
  const std::string summary =
      ": 1 districts, 1 variations, 0 errors, 0 warnings, 0 duplicate pairs across the file";

  const CheckerRun listed = Check({"--words", Words(), file});
  EXPECT_EQ(Lines(listed.Out), std::vector<std::string>{file + summary});
  EXPECT_EQ(listed.Err, "");

  const std::string absent = Path("no-such-words.txt");
  const CheckerRun unlisted = Check({"--words", absent, file});
  EXPECT_EQ(
      Lines(unlisted.Out),
      (std::vector<std::string>{
          file + ":1: warning: District One, variation 1 \"Beta of Kent\": Unusual Capitals",
          file + ": 1 districts, 1 variations, 0 errors, 1 warnings, 0 duplicate pairs across "
                 "the file"}));
  EXPECT_EQ(unlisted.Err,
            "quorvin-check: No lowercase file found - no words will be ignored (" + absent + ")\n");
  EXPECT_EQ(unlisted.Status, 0);

  // A folder in the list's place is no list either.
  const CheckerRun folder = Check({"--words", dir_, file});
  EXPECT_EQ(Lines(folder.Out), Lines(unlisted.Out));
  EXPECT_EQ(folder.Err,
            "quorvin-check: No lowercase file found - no words will be ignored (" + dir_ + ")\n");
  EXPECT_EQ(folder.Status, 0);

  // The list beside the program is found wherever the checker is started from.
  const CheckerRun beside = Check({file});
  // No --words was given: an empty standard error means a list was found, since a missing one
  // would be announced as above.
  EXPECT_EQ(beside.Err, "");
}

// Each text gets one line, in the order given. Valid texts and mere warnings pass; invalid or null
// ones among them make the status 1.
TEST_F(CheckerTest, ValidateGradesEachText) {
  struct Case {
    std::string Text;
    std::string Line;
  };
  // In the fourth text one letter arrives as two UTF-8 bytes but is judged as a single character,
  // so the finding names 233 and not a byte of the pair.
  const std::vector<Case> cases = {
      {"Smithton", "valid"},
      {"%Smithton", "valid"},
      {"Smith*", "warning: Should have !"},
      {"Sm\xc3\xa9th", "warning: Unusual char at position 3 (Char=233)"},  // given in UTF-8
      {" Smithton", "invalid: Leading space"},
      {"Smith|ton", "invalid: Invalid Char - |"},
      {"Smithton%1850%", "invalid: Invalid VNF dependency format"},
      {"%", "null"},
      {"Smithton!", "null"},
      {"--help", "valid"},  // after "--", a text, not an option
  };
  std::vector<std::string> args = {"--validate", "--"};
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    args.push_back(c.Text);
    expected.push_back(c.Line);
  }
  const CheckerRun run = Check(args);
  EXPECT_EQ(Lines(run.Out), expected);
  EXPECT_EQ(run.Status, 1);

  EXPECT_EQ(Check({"--validate", "Smithton", "Smith*"}).Status, 0);
  EXPECT_EQ(Check({"--validate", "!"}).Status, 1);
}

// The input mixes line ends: LF, a lone CR after Gamma and none after Delta. All become CR LF.
// Spaces go from the ends of a line but stay inside a variation, as in " Alfa ". Gamma, though
// incomplete, is kept as it is, and the byte 0xE9 passes through unchanged.
TEST_F(CheckerTest, RewriteWritesWhatSaveWould) {
  const std::string in = Fixture("in.txt",
                                 "  # comment  \n"
                                 "\n"
                                 "Alpha+Kent+x+1837+3+9999+0+5+2a| Alfa ||%|B\xe9ta|\n"
                                 "Gamma+Kent|x|y\r"
                                 "Delta+Kent+x+1837+3+9999+0+5+2a");
  const std::string out = Path("out.txt");
  const CheckerRun run = Check({"--rewrite", in, out});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "");
  // Each change to a line is told, with the line.
  EXPECT_EQ(run.Err, in + ":1: warning: spaces trimmed at the line's start and end\n" + in +
                         ":3: warning: District Alpha, variation 2: a blank variation removed\n" +
                         in +
                         ":3: warning: District Alpha, variation 5: a blank variation removed\n");
  EXPECT_EQ(ReadWholeFile(out),
            "# comment\r\n"
            "\r\n"
            "Alpha+Kent+x+1837+3+9999+0+5+2a| Alfa |%|B\xe9ta\r\n"
            "Gamma+Kent|x|y\r\n"
            "Delta+Kent+x+1837+3+9999+0+5+2a\r\n");
}

TEST_F(CheckerTest, RewriteFailuresLeaveTheTargetAlone) {
  const std::string in = Fixture("in.txt", "Delta+Kent+x+1837+3+9999+0+5+2a|Delta\r\n");
  const std::string blocked = Path("no-folder/out.txt");
  const std::string missing = Path("missing.txt");
  const std::string old = Fixture("old.txt", "old\r\n");

  const CheckerRun unwritable = Check({"--rewrite", in, blocked});
  EXPECT_EQ(unwritable.Status, 2);
  EXPECT_NE(unwritable.Err.find(blocked), std::string::npos) << unwritable.Err;

  // The source has to be read before the target is opened for writing; otherwise old.txt could be
  // emptied by a run that has nothing to put in it.
  const CheckerRun unreadable = Check({"--rewrite", missing, old});
  EXPECT_EQ(unreadable.Status, 2);
  EXPECT_NE(unreadable.Err.find(missing), std::string::npos) << unreadable.Err;
  EXPECT_EQ(ReadWholeFile(old), "old\r\n");
}

// The test creates none of the files it names: each command line has to be refused for its form,
// before a missing file can be the complaint.
TEST_F(CheckerTest, UsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--bogus", "file.txt"},
      {"--words"},
      {"--words", "w.txt"},
      {"--no-cross"},
      {"--validate"},
      {"--rewrite", "in.txt"},
      {"--rewrite", "in.txt", "out.txt", "more.txt"},
      {"file.txt", "--validate", "Smithton"},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string shown;
    for (const std::string& arg : args) shown += arg + " ";
    SCOPED_TRACE(shown);
    const CheckerRun run = Check(args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err.rfind("quorvin-check: ", 0), 0u) << run.Err;
    // One line saying what is wrong, and where the usage is.
    const size_t firstEnd = run.Err.find('\n');
    // Must stop here on failure: npos + 1 wraps to 0, and the next check would take the whole text
    // for the hint.
    ASSERT_NE(firstEnd, std::string::npos);
    EXPECT_EQ(run.Err.substr(firstEnd + 1), "Try 'quorvin-check --help'.\n") << run.Err;
  }
}

// A first run sets the reference, and the same options in other orders must give the same output.
// Smyth and SMYTH in one district differ only in capitals, which is a finding, so the outputs
// compared hold more than a summary.
TEST_F(CheckerTest, OptionsMayStandInAnyOrder) {
  const std::string file = Fixture("one.txt", "One+Kent+x+1837+3+9999+0+5+2a|Smyth|SMYTH\r\n");
  const std::string words = Words();
  const CheckerRun reference = Check({"--words", words, "--no-cross", file});
  ASSERT_EQ(reference.Status, 0) << reference.Err;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{file, "--no-cross", "--words", words},
        std::vector<std::string>{"--no-cross", file, "--words", words}}) {
    const CheckerRun run = Check(args);
    EXPECT_EQ(run.Out, reference.Out) << args[0];
    EXPECT_EQ(run.Status, 0) << args[0];
  }

  const std::string out = Path("out.txt");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--words", words, "--rewrite", file, out},
        std::vector<std::string>{"--rewrite", file, out, "--no-cross"}}) {
    // Removes what the previous round wrote, so that it cannot pass for this round's output. In
    // the first round there is nothing to remove, and the result of the call is ignored.
    std::remove(out.c_str());
    const CheckerRun run = Check(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadWholeFile(out), "One+Kent+x+1837+3+9999+0+5+2a|Smyth|SMYTH\r\n");
  }

  // After "--" everything is a text, even one that looks like an option.
  EXPECT_EQ(Check({"--no-cross", "--validate", "Smithton", "--", "--words"}).Out, "valid\nvalid\n");
  EXPECT_EQ(Check({file, "--help"}).Status, 0);
  // Refused as usage errors: two modes at once, then --rewrite with three names and with one,
  // where it takes exactly two.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--rewrite", file, out, "--validate", "x"},
        std::vector<std::string>{"--rewrite", file, out, file},
        std::vector<std::string>{"--no-cross", "--rewrite", file}}) {
    EXPECT_EQ(Check(args).Status, 2) << args.back();
  }
}

// On Linux every write to /dev/full fails for want of space. With buffered output the failure may
// show only at the flush, so the checker has to flush before it settles its status. With a
// writable output each of these runs would end with 0.
TEST_F(CheckerTest, OutputThatCannotBeWrittenIsNoSuccess) {
  const std::string file = Fixture("clean.txt", "One+Kent+x+1837+3+9999+0+5+2a|Smyth\r\n");
  const std::vector<std::vector<std::string>> cases = {
      {"--words", Words(), "--no-cross", file},
      {"--validate", "Smithton"},
      {"--help"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args.front());
    const CheckerRun run = Check(args, "/dev/full");
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Err, "quorvin-check: cannot write to standard output\n");
  }
}

// Help that was asked for goes to standard output with status 0, unlike the usage errors above,
// which leave standard output empty and give 2.
TEST_F(CheckerTest, HelpPrintsUsage) {
  const CheckerRun run = Check({"--help"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(
      run.Out.rfind(
          "Usage: quorvin-check [--words FILE] [--no-cross] [--similar] [--format F] FILE...", 0),
      0u);
  EXPECT_NE(run.Out.find("Exit status"), std::string::npos);
  EXPECT_EQ(run.Out.back(), '\n');
  EXPECT_EQ(run.Err, "");
}

// The example file is meant to show every kind of finding.
TEST_F(CheckerTest, ExampleFileShowsEveryKindOfFinding) {
  const CheckerRun run =
      Check({"--words", Words(), std::string(QUORVIN_EXAMPLES_DIR) + "/districts.txt"});
  EXPECT_EQ(run.Status, 1);
  // The fragments hold no district names or line numbers, so the example file can be rearranged
  // without touching this list.
  for (const char* finding : {": error: Line ",
                              "has a abandoned Quarter of 5",
                              "has an abandoned year of",
                              "has a founded year of",
                              "Entry found with no variations at line",
                              "The line will be available for editing.",
                              ": error: The line is incomplete",
                              "blank variations in District",
                              "has duplicate variations.",
                              ": Null District",
                              ": Invalid VNF dependency format",
                              ": Multiple !'s",
                              ": Space after !",
                              ": Space after %",
                              ": Space before %",
                              ": Leading space",
                              ": Trailing space",
                              ": Question Mark",
                              ": Invalid char at position",
                              ": Should have !",
                              ": Unusual char at position",
                              ": Unusual Capitals",
                              ": Duplicates ",
                              "is duplicated in that file",
                              "both use the variation",
                              "contains a duplicate variation"}) {
    EXPECT_NE(run.Out.find(finding), std::string::npos) << finding;
  }
}

// A file large enough that its district names are sorted in parts: the names
// that meet once sorted are those a single stable sort of the names in
// capitals brings together, named by the first of each pair.
TEST_F(CheckerTest, DuplicatedNamesOfALargeFileComeInSortedOrder) {
  // Each name's core (markers stripped) is given with it.
  const std::vector<std::pair<std::string, std::string>> family = {
      {"Ashby", "Ashby"},
      {"ASHBY", "ASHBY"},
      {"!ashby", "ashby"},
      {"Ashby!Kent", "Ashby"},
      {"%Ashby", "Ashby"},
      {"Ashby Parva Magna Minor", "Ashby Parva Magna Minor"},
      {"ashby parva magna minor", "ashby parva magna minor"},
      {"Ashby Parva Magna Major", "Ashby Parva Magna Major"},
      {"Ashby Parva Magna", "Ashby Parva Magna"},
  };
  // Key decides the sort and Core the comparison, so two names can share a core and still lie
  // apart. Line counts from 0.
  struct Name {
    std::string Key;  // the name in capitals
    std::string Core;
    size_t Line = 0;
  };
  std::vector<Name> names;
  std::string bytes;
  // 7919 and 40000 have no common factor, so k * 7919 % 40000 takes each value from 0 to 39999
  // once. Town names therefore never repeat, and they come unsorted: Town7919 for k = 1, Town15838
  // for k = 2.
  for (size_t k = 0; k < 40000; ++k) {
    std::string name = "Town" + std::to_string(k * 7919 % 40000);
    std::string core = name;
    // Every 37th line takes the next name of the family: k = 0 gives Ashby, 37 gives ASHBY, and
    // 333 comes round to Ashby again. That makes 1082 of the 40000 lines.
    if (k % 37 == 0) {
      name = family[k / 37 % family.size()].first;
      core = family[k / 37 % family.size()].second;
    }
    bytes += name + "+Kent+x+1837+3+9999+0+5+2a|V" + std::to_string(k) + "\r\n";
    std::string key = name;
    // toupper is undefined for negative values other than EOF, hence the step through unsigned
    // char.
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    names.push_back(Name{key, core, k});
  }
  // Equal keys must keep the file's order, since the names and line numbers expected below depend
  // on which lines end up side by side.
  std::stable_sort(names.begin(), names.end(),
                   [](const Name& a, const Name& b) { return a.Key < b.Key; });
  const std::string file = Fixture("large.txt", bytes);
  std::vector<std::string> expected;
  // Only neighbours are compared. !ASHBY, %ASHBY and ASHBY sort next to each other and form one
  // run with the same core. ASHBY!KENT has that core too, but the Parva names sort in between, as
  // a space comes before "!".
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    std::string a = names[i].Core;
    std::string b = names[i + 1].Core;
    for (std::string* core : {&a, &b}) {
      for (char& c : *core) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (a == b) {
      // Lines are counted from 1.
      expected.push_back(file + ":" +
                         std::to_string(std::max(names[i].Line, names[i + 1].Line) + 1) +
                         ": warning: District " + names[i].Core + " is duplicated in that file");
    }
  }
  // Two empty lists would be equal, so there must be something to compare. The 1082 family names
  // fall into five runs of equal cores, which makes 1077 pairs.
  ASSERT_GT(expected.size(), 500u);

  const CheckerRun run = Check({"--words", Words(), "--no-cross", file});
  std::vector<std::string> found;
  for (const std::string& line : Lines(run.Out)) {
    if (line.find(" is duplicated in that file") != std::string::npos) found.push_back(line);
  }
  EXPECT_EQ(found, expected);
}

}  // namespace
