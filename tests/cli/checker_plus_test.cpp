// The checker's near-duplicate notes, its diff of two files and its JSON
// output, run as the built program.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/checker_process.h"
#include "tests/core_support/district_file_generator.h"
#include "tests/core_support/scratch_folder.h"
#include "tests/core_support/test_files.h"

namespace quorvin {
namespace {

// Runs the built checker on files written into a scratch folder and compares the lines it prints,
// with their order, and its exit status against what is expected. The text tests spell the lines
// out, building them from the paths that Fixture returns. The JSON tests work the other way round:
// the same arguments are run with and without --format json, ParseLines splits the JSON output
// into objects, and text lines rebuilt from those objects must equal the text output. For a file
// check that rebuilding is done by TextOfCheckFinding, which must see the objects in output order
// because later notes of a cluster lean on its first.
class CheckerPlusTest : public ::testing::Test {
 protected:
  // Only joins the names and creates nothing, so a test can also use it to name a file that is not
  // there.
  std::string Path(const std::string& name) const { return scratch_.Path().string() + "/" + name; }
  std::string Fixture(const std::string& name, const std::string& bytes) const {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so does not compile in
    // a function that returns a string. After a failed write the test is marked failed but goes on
    // with the path.
    EXPECT_TRUE(WriteWholeFile(Path(name), bytes));
    return Path(name);
  }
  // Writes the list on each call and returns its path, so a call can stand directly in an argument
  // list.
  std::string Words() const { return Fixture("words.txt", "of, upon\r\n"); }
  CheckerRun Check(const std::vector<std::string>& args) const {
    // The folder also receives the captured output files, which each run truncates. The returned
    // CheckerRun holds the text itself, so an earlier result stays usable after a later run.
    return RunCheckerProcess(args, scratch_.Path().string());
  }

  // GoogleTest makes a new fixture object for each test, so each test has its own ScratchFolder
  // object.
  ScratchFolder scratch_;
};

// Names and variations one slip apart across districts, with the marker and
// year conditions of the duplicate rule: Kelstan and Kelstun are dated in
// districts that never existed together, and Smithtown depends on a county.
const char* const SimilarFile =
    "Ashby+Leics+x+1837+1+9999+0+1+|Smithton|%Kelston\r\n"
    "Brent+Kent+x+1837+1+1850+4+1+|Smithson|!Ashbey|%Kelstan\r\n"
    "# Crane is newer\r\n"
    "Crane+Kent+x+1851+1+9999+0+1+|%Kelstun|Smithtown%Leics|Brenta\r\n";

TEST_F(CheckerPlusTest, SimilarNotesComeBeforeTheSummaryAndLeaveTheStatus) {
  const std::string f = Fixture("similar.txt", SimilarFile);
  const CheckerRun run = Check({"--words", Words(), "--similar", f});
  // One cluster after another, one note per district of each, the size of
  // the cluster on its first; Kelstan and Kelstun are not linked (their
  // districts never existed together), but both are linked to Kelston.
  const std::vector<std::string> expected = {
      f + ":1: note: \"Ashby\" in District Ashby is one edit from \"!Ashbey\" (line 2): a "
          "cluster of 2 spellings in 2 districts",
      f + ":2: note: \"!Ashbey\" in District Brent is one edit from \"Ashby\" (line 1)",
      f + ":1: note: \"Smithton\" in District Ashby is one edit from \"Smithson\" (line 2): a "
          "cluster of 2 spellings in 2 districts",
      f + ":2: note: \"Smithson\" in District Brent is one edit from \"Smithton\" (line 1)",
      f + ":1: note: \"%Kelston\" in District Ashby is one edit from \"%Kelstan\" (line 2) and "
          "others: a cluster of 3 spellings in 3 districts",
      f + ":2: note: \"%Kelstan\" in District Brent is one edit from \"%Kelston\" (line 1)",
      f + ":4: note: \"%Kelstun\" in District Crane is one edit from \"%Kelston\" (line 1)",
      f + ":2: note: \"Brent\" in District Brent is one edit from \"Brenta\" (line 4): a "
          "cluster of 2 spellings in 2 districts",
      f + ":4: note: \"Brenta\" in District Crane is one edit from \"Brent\" (line 2)",
      f + ": 3 districts, 8 variations, 0 errors, 0 warnings, 0 duplicate pairs across the file, "
          "5 similar pairs in 4 clusters",
  };
  // Comparing the whole list also fails on an extra note or a changed order, not just on a missing
  // one.
  EXPECT_EQ(Lines(run.Out), expected);
  EXPECT_EQ(run.Err, "");
  // Nine notes were printed and the status is still 0: notes alone do not make a check fail.
  EXPECT_EQ(run.Status, 0);

  // Without --similar the summary has no count of them.
  const CheckerRun plain = Check({"--words", Words(), f});
  EXPECT_EQ(Lines(plain.Out), std::vector<std::string>{f + ": 3 districts, 8 variations, 0 errors, "
                                                           "0 warnings, 0 duplicate pairs across "
                                                           "the file"});
}

// Equal texts in one district, told apart by their slots; a district of
// more members than a note names.
const char* const EqualTextsFile =
    "Ashby+Leics+x+1837+1+9999+0+1+|Kelston|Kelston\r\n"
    "Brent+Kent+x+1837+1+9999+0+1+|Kelstan|Kelstan|Kelstin\r\n"
    "Crane+Kent+x+1837+1+9999+0+1+|Kelstun|Kelstun|Kelstun|Kelstun\r\n";

// A slot is the variation's place in its district, counted from 1, and is shown only where the
// text occurs more than once there. Kelstin is alone in Brent and so has none. A note names at
// most three members: Crane has four, so its note ends in "and 1 more".
TEST_F(CheckerPlusTest, EqualTextsOfADistrictNameTheirSlots) {
  const std::string f = Fixture("equal.txt", EqualTextsFile);
  const CheckerRun run = Check({"--words", Words(), "--similar", f});
  std::vector<std::string> notes;
  for (const std::string& line : Lines(run.Out)) {
    // Keeps the notes only, so this test does not depend on other findings the checker may print
    // for these districts.
    if (line.find(": note: ") != std::string::npos) notes.push_back(line);
  }
  const std::vector<std::string> expected = {
      f + ":1: note: \"Kelston\" (slot 1) and \"Kelston\" (slot 2) in District Ashby are one "
          "edit from \"Kelstan\" (line 2, slot 1) and others: a cluster of 9 spellings in 3 "
          "districts",
      f + ":2: note: \"Kelstan\" (slot 1), \"Kelstan\" (slot 2) and \"Kelstin\" in District "
          "Brent are one edit from \"Kelston\" (line 1, slot 1) and others",
      f + ":3: note: \"Kelstun\" (slot 1), \"Kelstun\" (slot 2), \"Kelstun\" (slot 3) and 1 "
          "more in District Crane are one edit from \"Kelston\" (line 1, slot 1) and others",
  };
  EXPECT_EQ(notes, expected);
  const std::string summary = Lines(run.Out).back();
  // The text after the last comma is the count of pairs. Pairs are counted across districts only:
  // Ashby's 2 with the 7 others give 14, and Brent's 3 with Crane's 4 give 12, together 26.
  // Kelstan and Kelstin, both in Brent, are not among them.
  EXPECT_EQ(summary.substr(summary.rfind(", ") + 2), "26 similar pairs in 1 clusters") << summary;
}

const char* const OldFile =
    "# Sample\r\n"
    "Ashby+Leics+x+1837+1+9999+5+1+|Ashby|Asbey|Ashbie\r\n"
    "Barton+Notts+x+1837+1+9999+5+1+|Barton|Bartun\r\n"
    "Carlton+Yorks+x+1837+1+1850+4+1+|Carleton\r\n"
    "Dalby+Lincs+x+1840+2+9999+5+1+|Dalbey\r\n"
    "# old note\r\n";

// Ashby moved to the end and lost Asbey; Barton gained a spelling; Carlton's
// line changed; Dalby went and Frome came; the comment changed.
const char* const NewFile =
    "# Sample\r\n"
    "Barton+Notts+x+1837+1+9999+5+1+|Bartun|Barton|!B\xe4rton\r\n"
    "Carlton+Yorks+x+1837+1+1851+4+1+|Carleton\r\n"
    "# new note\r\n"
    "Frome+Somerset+x+1837+1+9999+5+1+|Froome\r\n"
    "Ashby+Leics+x+1837+1+9999+5+1+|Ashbie|Ashby\r\n";

// Changes inside districts found in both files come first, then what is left of the old file, then
// what is left of the new one. Moving Ashby and swapping Barton's spellings gives no line.
// Carlton's changed year makes it a removed and an added district, and its Carleton is listed and
// counted on both sides. That gives 3 added (!Bärton, Carleton, Froome) and 3 removed (Asbey,
// Carleton, Dalbey); comment lines are listed but not counted.
TEST_F(CheckerPlusTest, DiffListsWhatChanged) {
  const std::string o = Fixture("old.txt", OldFile);
  const std::string n = Fixture("new.txt", NewFile);
  const CheckerRun run = Check({"--diff", o, n});
  // The single byte E4 in the new file is expected as the two bytes C3 A4, the UTF-8 form of the
  // same letter.
  const std::vector<std::string> expected = {
      o + ":2: removed: District Ashby \"Asbey\"",
      n + ":2: added: District Barton \"!B\xc3\xa4rton\"",
      o + ":4: removed district: Carlton",
      o + ":4: removed: District Carlton \"Carleton\"",
      o + ":5: removed district: Dalby",
      o + ":5: removed: District Dalby \"Dalbey\"",
      o + ":6: removed line: # old note",
      n + ":3: added district: Carlton",
      n + ":3: added: District Carlton \"Carleton\"",
      n + ":4: added line: # new note",
      n + ":5: added district: Frome",
      n + ":5: added: District Frome \"Froome\"",
      o + " -> " + n + ": 3 added, 3 removed, 2 districts added, 2 districts removed",
  };
  EXPECT_EQ(Lines(run.Out), expected);
  EXPECT_EQ(run.Err, "");
  // Status 1 means the districts differ; the next test covers 0 for no such difference and 2 for
  // trouble.
  EXPECT_EQ(run.Status, 1);
}

TEST_F(CheckerPlusTest, DiffOfTheSameDistrictsIsCleanAndTroubleIsTwo) {
  const std::string o = Fixture("old.txt", "Ashby+Leics+x+1837+1+9999+5+1+|Ashby|Asbey\r\n");
  // Another order, a blank variation, and a comment that is only reported.
  const std::string n =
      Fixture("new.txt", "# new\r\nAshby+Leics+x+1837+1+9999+5+1+|Asbey||Ashby\r\n");
  const CheckerRun same = Check({"--diff", o, n});
  // The added comment is printed but leaves the status at 0. The parentheses around the vector are
  // needed because the preprocessor would otherwise split the macro's arguments at the commas
  // inside the braces.
  EXPECT_EQ(Lines(same.Out),
            (std::vector<std::string>{n + ":1: added line: # new",
                                      o + " -> " + n +
                                          ": 0 added, 0 removed, 0 districts added, 0 districts "
                                          "removed"}));
  EXPECT_EQ(same.Status, 0);

  // Path is used instead of Fixture so that the second file does not exist. The message must name
  // it on standard error, and standard output must stay empty.
  const CheckerRun missing = Check({"--diff", o, Path("missing.txt")});
  EXPECT_EQ(missing.Out, "");
  EXPECT_NE(missing.Err.find("missing.txt"), std::string::npos) << missing.Err;
  EXPECT_EQ(missing.Status, 2);

  // Command lines that must be refused: one file or three for --diff, --diff together with
  // --similar or --rewrite, an unknown format, and --format with no value after it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--diff", o}, std::vector<std::string>{"--diff", o, n, n},
        std::vector<std::string>{"--similar", "--diff", o, n},
        std::vector<std::string>{"--diff", o, n, "--rewrite", o, n},
        std::vector<std::string>{o, "--format", "xml"}, std::vector<std::string>{o, "--format"}}) {
    const CheckerRun wrong = Check(args);
    EXPECT_EQ(wrong.Status, 2) << args.back();
    EXPECT_NE(wrong.Err.find("Try 'quorvin-check --help'."), std::string::npos) << wrong.Err;
  }
}

// ---- JSON Lines against the text output ----

using Json = nlohmann::json;

std::vector<Json> ParseLines(const std::string& text) {
  std::vector<Json> objects;
  for (const std::string& line : Lines(text)) {
    // With exceptions turned off, a line that does not parse gives a discarded value instead of a
    // throw, so the failure can show the line itself. The value is still added, which keeps
    // objects and lines in step.
    Json object = Json::parse(line, nullptr, false);
    EXPECT_FALSE(object.is_discarded()) << line;
    objects.push_back(std::move(object));
  }
  return objects;
}

// Null becomes empty text, which lets callers read fields that may hold nothing. A number would
// throw, so numeric fields are read with get<int>() instead.
std::string Str(const Json& value) { return value.is_null() ? "" : value.get<std::string>(); }

// Whether another of the members has the text of members[k].
bool TextTwice(const std::vector<Json>& members, size_t k) {
  for (size_t j = 0; j < members.size(); ++j) {
    // Index k is skipped, as a member would otherwise always match itself.
    if (j != k && members[j]["text"] == members[k]["text"]) return true;
  }
  return false;
}

// The text line that a finding of the file check stands for. A cluster's
// later notes are read with the members its first note carried.
std::string TextOfCheckFinding(const Json& f, Json& clusterMembers) {
  // Taken first, because the fields read further down are only required of objects without a
  // summary. Reading a missing key through a const Json is undefined, hence the contains checks
  // before optional keys.
  if (f.contains("summary")) {
    const Json& s = f["summary"];
    std::string line = Str(f["file"]) + ": " + std::to_string(s["districts"].get<int>()) +
                       " districts, " + std::to_string(s["variations"].get<int>()) +
                       " variations, " + std::to_string(s["errors"].get<int>()) + " errors, " +
                       std::to_string(s["warnings"].get<int>()) + " warnings, " +
                       std::to_string(s["duplicate_pairs"].get<int>()) +
                       " duplicate pairs across the file";
    // These counts belong to runs with --similar; without them the line ends at the duplicate
    // pairs, as the text summary does.
    if (s.contains("similar_pairs")) {
      line += ", " + std::to_string(s["similar_pairs"].get<int>()) + " similar pairs in " +
              std::to_string(s["similar_clusters"].get<int>()) + " clusters";
    }
    return line;
  }
  const std::string severity = Str(f["severity"]);
  std::string line = Str(f["file"]);
  // A finding with a null line gets just the file name before the severity.
  if (!f["line"].is_null()) line += ":" + std::to_string(f["line"].get<int>());
  line += ": " + severity + ": ";
  if (Str(f["kind"]) == "duplicate-pair") {
    const Json& o = f["other"];
    line += Str(f["reason"]);
    if (o["line"] != f["line"]) line += " (line " + std::to_string(o["line"].get<int>()) + ")";
    return line;
  }
  if (severity == "note") {
    // Replaced only when a note brings a new list. The caller must therefore pass the same
    // variable for the whole run and keep the objects in order, or the slots below are worked out
    // from the wrong cluster.
    if (f.contains("cluster_members")) clusterMembers = f["cluster_members"];
    const std::vector<Json> members = f["members"].get<std::vector<Json>>();
    // The note's own fields must be those of its first member. The nested braces make an object,
    // since each inner pair starts with a string.
    EXPECT_EQ(members.front(), (Json{{"line", f["line"]},
                                     {"district", f["district"]},
                                     {"variation", f["variation"]},
                                     {"text", f["text"]}}));
    const size_t named = std::min<size_t>(members.size(), 3);
    for (size_t k = 0; k < named; ++k) {
      // The word "and" goes before the last name only when every member is named. Three members
      // read A, B and C; with four, named is 3 and size is 4, so the names read A, B, C and the
      // line after the loop adds " and 1 more".
      if (k > 0) line += k + 1 == named && members.size() == named ? " and " : ", ";
      line += "\"" + Str(members[k]["text"]) + "\"";
      if (TextTwice(members, k))
        line += " (slot " + std::to_string(members[k]["variation"].get<int>()) + ")";
    }
    if (members.size() > named) line += " and " + std::to_string(members.size() - named) + " more";
    const Json& o = f["other"];
    line += " in District " + Str(f["district"]) + (members.size() > 1 ? " are" : " is") +
            " one edit from \"" + Str(o["text"]) + "\" (line " +
            std::to_string(o["line"].get<int>());
    std::vector<Json> partnerDistrict;
    for (const Json& m : clusterMembers) {
      if (m["line"] == o["line"]) partnerDistrict.push_back(m);
    }
    for (size_t k = 0; k < partnerDistrict.size(); ++k) {
      if (partnerDistrict[k] == o && TextTwice(partnerDistrict, k)) {
        line += ", slot " + std::to_string(o["variation"].get<int>());
      }
    }
    line += ")";
    if (f["more_others"].get<bool>()) line += " and others";
    // Only the note that carries the member list states the cluster's size, so later notes end
    // before this.
    if (f.contains("cluster_members")) {
      std::vector<Json> districts;
      for (const Json& m : clusterMembers) {
        if (std::find(districts.begin(), districts.end(), m["line"]) == districts.end()) {
          districts.push_back(m["line"]);
        }
      }
      line += ": a cluster of " + std::to_string(clusterMembers.size()) + " spellings in " +
              std::to_string(districts.size()) + " districts";
    }
    return line;
  }
  // A finding that is not about one variation has null here, and its line is the severity followed
  // by the reason alone.
  if (!f["variation"].is_null()) {
    line += "District " + Str(f["district"]) + ", variation " +
            std::to_string(f["variation"].get<int>()) + " \"" + Str(f["text"]) + "\": ";
  }
  return line + Str(f["reason"]);
}

TEST_F(CheckerPlusTest, JsonOfTheFileCheckHoldsWhatTheTextSays) {
  const std::string example = std::string(QUORVIN_EXAMPLES_DIR) + "/districts.txt";
  const std::string similar = Fixture("similar.txt", SimilarFile);
  const std::string equal = Fixture("equal.txt", EqualTextsFile);
  // One file, then three in a single run, so that cluster members from one file are followed by
  // those of the next. The example is in both lists, which the checks for every severity and kind
  // at the end of the loop need.
  for (const std::vector<std::string>& files :
       {std::vector<std::string>{example}, std::vector<std::string>{similar, equal, example}}) {
    std::vector<std::string> args = {"--words", Words(), "--similar"};
    args.insert(args.end(), files.begin(), files.end());
    const CheckerRun text = Check(args);
    // Only the format is added, so any difference between the two runs comes from it.
    args.insert(args.begin(), {"--format", "json"});
    const CheckerRun json = Check(args);
    EXPECT_EQ(json.Status, text.Status);

    std::vector<std::string> rebuilt;
    std::vector<std::string> severities;
    std::vector<std::string> kinds;
    Json clusterMembers;
    for (const Json& f : ParseLines(json.Out)) {
      // Summaries are rebuilt as well, but the field checks below do not apply to them.
      rebuilt.push_back(TextOfCheckFinding(f, clusterMembers));
      if (!f.contains("summary")) {
        severities.push_back(Str(f["severity"]));
        // Every field is there, null where there is nothing.
        for (const char* field :
             {"file", "line", "severity", "kind", "district", "variation", "text", "reason"}) {
          EXPECT_TRUE(f.contains(field)) << field << " in " << f.dump();
        }
        // A pair names both of its entries.
        const std::string severity = Str(f["severity"]);
        const std::string kind = Str(f["kind"]);
        kinds.push_back(kind);
        if (kind == "duplicate-pair" || severity == "note") {
          ASSERT_TRUE(f.contains("other")) << f.dump();
          EXPECT_FALSE(f["other"]["line"].is_null()) << f.dump();
        }
        if (kind == "duplicate-pair") {
          const std::string reason = Str(f["reason"]);
          // Searching backwards from position 0 can match only at the start, so this asks whether
          // the reason begins with the district.
          EXPECT_EQ(reason.rfind(Str(f["district"]), 0), 0u) << f.dump();
          EXPECT_NE(reason.find(Str(f["other"]["district"])), std::string::npos) << f.dump();
        }
      }
    }
    // Equal lists mean that no finding is missing, extra or out of place in either form.
    EXPECT_EQ(rebuilt, Lines(text.Out));
    // The example has every kind of finding.
    for (const char* severity : {"error", "warning", "note"}) {
      EXPECT_NE(std::find(severities.begin(), severities.end(), severity), severities.end())
          << severity;
    }
    for (const char* kind : {"read", "variation", "duplicated-name", "duplicate-pair", "similar"}) {
      EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
    }
  }
}

// A file large enough that the text output is made in several rounds of
// blocks on the cores: it must say what the finding by finding JSON says,
// in the same order.
TEST_F(CheckerPlusTest, TextOfALargeFileSaysWhatItsJsonSays) {
  const std::string file = Fixture("large.txt", GenerateDistrictFile(40000, 20240601));
  const CheckerRun text = Check({"--words", Words(), file});
  const CheckerRun json = Check({"--format", "json", "--words", Words(), file});
  EXPECT_EQ(json.Status, text.Status);
  std::vector<std::string> rebuilt;
  // No --similar is passed here; the variable is present because TextOfCheckFinding takes it by
  // reference.
  Json clusterMembers;
  for (const Json& f : ParseLines(json.Out))
    rebuilt.push_back(TextOfCheckFinding(f, clusterMembers));
  const std::vector<std::string> lines = Lines(text.Out);
  // Guards the test's purpose: a shorter output might not reach the several rounds it is meant to
  // cover.
  ASSERT_GT(lines.size(), 40000u);
  ASSERT_EQ(rebuilt.size(), lines.size());
  // The sizes were checked first, so both indexes are in range. Stopping at the first line that
  // differs avoids printing two lists of more than 40000 lines.
  for (size_t k = 0; k < lines.size(); ++k) ASSERT_EQ(rebuilt[k], lines[k]) << k;
}

TEST_F(CheckerPlusTest, JsonOfAFileNameThatIsNotUtf8IsStillJson) {
  // A path is bytes; what is not UTF-8 in it must not break the output.
  const std::string f = Fixture("caf\xe9.txt", SimilarFile);
  const CheckerRun run = Check({"--format", "json", "--words", Words(), "--similar", f});
  const std::vector<Json> objects = ParseLines(run.Out);
  // Nine notes and one summary, the same count as the lines expected for this file in the text
  // test.
  ASSERT_EQ(objects.size(), 10u) << run.Out;
  EXPECT_EQ(objects.back()["summary"]["similar_pairs"], 5);
  EXPECT_EQ(run.Status, 0);
}

TEST_F(CheckerPlusTest, JsonOfDiffAndValidateHoldsWhatTheTextSays) {
  const std::string o = Fixture("old.txt", OldFile);
  const std::string n = Fixture("new.txt", NewFile);
  const CheckerRun text = Check({"--diff", o, n});
  const CheckerRun json = Check({"--format", "json", "--diff", o, n});
  EXPECT_EQ(json.Status, 1);
  // Options in any order.
  EXPECT_EQ(Check({"--diff", o, n, "--format", "json"}).Out, json.Out);
  std::vector<std::string> rebuilt;
  for (const Json& f : ParseLines(json.Out)) {
    if (f.contains("summary")) {
      const Json& s = f["summary"];
      rebuilt.push_back(Str(f["old"]) + " -> " + Str(f["new"]) + ": " +
                        std::to_string(s["added"].get<int>()) + " added, " +
                        std::to_string(s["removed"].get<int>()) + " removed, " +
                        std::to_string(s["districts_added"].get<int>()) + " districts added, " +
                        std::to_string(s["districts_removed"].get<int>()) + " districts removed");
      continue;
    }
    // Every difference is a note, whatever the exit status; what kind of change it is stands in
    // the reason.
    EXPECT_EQ(Str(f["severity"]), "note");
    const std::string reason = Str(f["reason"]);
    std::string shown = Str(f["text"]);
    // Only spellings are shown with their district and in quotes. For a whole district or a
    // comment line the text stands bare, as in "removed district: Carlton".
    if (reason == "added" || reason == "removed") {
      shown = "District " + Str(f["district"]) + " \"" + shown + "\"";
    }
    // The space after the colon is left out when there is no text, so the line does not end in a
    // blank.
    rebuilt.push_back(Str(f["file"]) + ":" + std::to_string(f["line"].get<int>()) + ": " + reason +
                      ":" + (shown.empty() ? "" : " " + shown));
  }
  EXPECT_EQ(rebuilt, Lines(text.Out));

  // Together the four texts give one of each grade, which is why each count in the summary at the
  // end is 1.
  const std::vector<std::string> texts = {"Ashby", "!", " Ashby", "Ash*by"};
  std::vector<std::string> args = {"--validate"};
  args.insert(args.end(), texts.begin(), texts.end());
  const CheckerRun graded = Check(args);
  args.insert(args.begin(), {"--format", "json"});
  const CheckerRun gradedJson = Check(args);
  EXPECT_EQ(gradedJson.Status, graded.Status);
  const std::vector<Json> objects = ParseLines(gradedJson.Out);
  // One object per text, in the order given, and then the summary. ASSERT is needed because the
  // loop below indexes by position.
  ASSERT_EQ(objects.size(), texts.size() + 1);
  std::vector<std::string> grades;
  for (size_t k = 0; k < texts.size(); ++k) {
    const Json& f = objects[k];
    EXPECT_EQ(Str(f["text"]), texts[k]);
    const std::string reason = Str(f["reason"]);
    const std::string severity = Str(f["severity"]);
    // The grades valid and null are printed as they are; any other reason is prefixed by its
    // severity, where "error" reads as "invalid: ".
    grades.push_back(reason == "valid" || reason == "null"
                         ? reason
                         : (severity == "error" ? "invalid: " : "warning: ") + reason);
  }
  // The text output has no summary line, so the four grades are all of it and the summary object
  // is checked on its own.
  EXPECT_EQ(grades, Lines(graded.Out));
  EXPECT_EQ(objects.back()["summary"],
            Json::parse(R"({"texts":4,"valid":1,"warnings":1,"invalid":1,"null":1})"));
}

}  // namespace
}  // namespace quorvin
