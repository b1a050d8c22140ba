// The checker called as other command-line tools are: "-" for standard input
// and output, a named pipe read as a stream, "--" ending the options, values
// after "=", --version, one-line usage errors, texts in the terminal's UTF-8,
// and what --rewrite tells of the changes it made.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/checker_process.h"
#include "tests/core_support/scratch_folder.h"
#include "tests/core_support/test_files.h"

namespace quorvin {
namespace {

class GnuConventionsTest : public CheckerFolderTest {};

const char* const PairFile =
    "One+Kent+x+1837+3+9999+0+5+2a|Smithton|Smyth\r\n"
    "Two+Kent+x+1837+3+9999+0+5+2a|Smithton\r\n"
    "Three+Kent+x+1837+3+9999+0+5+2a|Bet*\r\n";

// Waits until thread tid of this process is inside an open() call, where a
// writer of a named pipe waits for its reader and already counts as its
// writer; true once it is, false after half a minute.
bool WaitUntilInOpen(pid_t tid) {
  const std::string where = "/proc/self/task/" + std::to_string(tid) + "/syscall";
  for (int tries = 0; tries < 30000; ++tries) {
    std::ifstream file(where);
    long call = -1;
    if (file >> call && call == SYS_openat) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// The output of a check with every file label replaced by "F".
std::string Relabelled(std::string text, const std::string& label) {
  for (size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
    text.replace(at, label.size(), "F");
  }
  return text;
}

TEST_F(GnuConventionsTest, StandardInputAndPipesReadAsTheFileByName) {
  const std::string file = Fixture("pair.txt", PairFile);
  const std::string words = Words();
  const CheckerRun byName = Check({"--words", words, file});
  ASSERT_FALSE(byName.Out.empty());
  const std::string expected = Relabelled(byName.Out, file);

  const CheckerRun dash = CheckWithInput({"--words", words, "-"}, PairFile);
  EXPECT_EQ(Relabelled(dash.Out, "-"), expected);
  EXPECT_EQ(dash.Status, byName.Status);
  EXPECT_EQ(dash.Err, "");
  // A pipe given by name, standard input's or one made with mkfifo.
  const CheckerRun devStdin = CheckWithInput({"--words", words, "/dev/stdin"}, PairFile);
  EXPECT_EQ(Relabelled(devStdin.Out, "/dev/stdin"), expected) << devStdin.Err;

  const std::string fifo = Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The writer's open waits for a reader, and counts as a writer from the
  // moment it is called: the checker starts once it has been called, as a
  // loaded machine may start the thread late.
  std::atomic<pid_t> writerTid{0};
  std::thread writer([&] {
    writerTid = static_cast<pid_t>(syscall(SYS_gettid));
    WriteWholeFile(fifo, PairFile);
  });
  while (writerTid.load() == 0) std::this_thread::yield();
  ASSERT_TRUE(WaitUntilInOpen(writerTid.load()));
  const CheckerRun named = Check({"--words", words, fifo});
  writer.join();
  EXPECT_EQ(Relabelled(named.Out, fifo), expected) << named.Err;
  EXPECT_EQ(named.Status, byName.Status);

  // The same as JSON, and in --diff: "-" against the file says they agree.
  EXPECT_EQ(CheckWithInput({"--diff", file, "-"}, PairFile).Status, 0);
  const CheckerRun json = CheckWithInput({"--format=json", "--words", words, "-"}, PairFile);
  EXPECT_NE(json.Out.find("{\"file\":\"-\""), std::string::npos) << json.Out;
}

TEST_F(GnuConventionsTest, RewriteReadsAndWritesTheStandardStreams) {
  const std::string clean = "One+Kent+x+1837+3+9999+0+5+2a|Smithton\r\n";
  const CheckerRun run = CheckWithInput({"--rewrite", "-", "-"}, clean);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, clean);
  EXPECT_EQ(run.Err, "");
  // No file called "-" is made.
  struct stat info;
  EXPECT_NE(stat(Path("-").c_str(), &info), 0);
}

TEST_F(GnuConventionsTest, RewriteTellsEachChangeWithItsLine) {
  const std::string in = Fixture("in.txt",
                                 "# kept\r\n"
                                 "One+Kent+x+1837+3+9999+0+5+2a||Smithton|\t|Smyth  \r\n"
                                 "   \r\n"
                                 "Two+Kent+x+1837+3+9999+0+5+2a|Brent\n");
  const std::string out = Path("out.txt");
  const CheckerRun run = Check({"--rewrite", in, out});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(ReadWholeFile(out),
            "# kept\r\n"
            "One+Kent+x+1837+3+9999+0+5+2a|Smithton|Smyth\r\n"
            "\r\n"
            "Two+Kent+x+1837+3+9999+0+5+2a|Brent\r\n");
  EXPECT_EQ(run.Err, in + ":2: warning: spaces trimmed at the line's end\n" + in +
                         ":2: warning: District One, variation 1: a blank variation removed\n" +
                         in +
                         ":2: warning: District One, variation 3: a lone-tab variation removed\n" +
                         in + ":3: warning: spaces trimmed at the line's end\n");

  const CheckerRun quiet = Check({"--quiet", "--rewrite", in, out});
  EXPECT_EQ(quiet.Status, 0);
  EXPECT_EQ(quiet.Err, "");
  // A file the writer gives back unchanged has nothing to tell.
  const CheckerRun again = Check({"--rewrite", out, Path("again.txt")});
  EXPECT_EQ(again.Err, "");
}

TEST_F(GnuConventionsTest, OptionsEndAtDoubleDashAndTakeValuesAfterEquals) {
  const std::string file = Fixture("pair.txt", PairFile);
  const std::string words = Words();
  const CheckerRun spaced = Check({"--words", words, "--format", "json", file});
  EXPECT_EQ(Check({"--words=" + words, "--format=json", file}).Out, spaced.Out);
  EXPECT_EQ(Check({file, "--format=json", "--words=" + words}).Out, spaced.Out);
  EXPECT_EQ(Check({"--rewrite=" + file, Path("out.txt")}).Status, 0);
  EXPECT_EQ(ReadWholeFile(Path("out.txt")), PairFile);

  // A text that looks like an option, after "--"; options after the texts.
  EXPECT_EQ(Check({"--validate", "--", "Der?by", "--format"}).Out,
            Check({"--validate", "Der?by"}).Out + Check({"--validate", "--", "--format"}).Out);
  const CheckerRun json = Check({"--validate", "Abc", "--format", "json"});
  EXPECT_EQ(json.Status, 0);
  EXPECT_EQ(json.Out.rfind("{\"file\":null,\"line\":null,\"severity\":\"note\"", 0), 0u)
      << json.Out;
  EXPECT_NE(json.Out.find("\"texts\":1,"), std::string::npos) << json.Out;
  // A file named like an option, after "--".
  Fixture("-odd.txt", PairFile);
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  const CheckerRun odd = RunCheckerProcess({"--words", words, "--", "-odd.txt"}, dir_);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(odd.Status, 0) << odd.Err;
  EXPECT_NE(odd.Out.find("-odd.txt: 3 districts"), std::string::npos) << odd.Out;
}

TEST_F(GnuConventionsTest, UsageErrorsAreOneLineAndVersionIsShort) {
  struct Case {
    std::vector<std::string> Args;
    const char* Line;
  };
  const Case cases[] = {
      {{"--bogus", "f.txt"}, "quorvin-check: unknown option --bogus"},
      {{"--bogus=1", "f.txt"}, "quorvin-check: unknown option --bogus"},
      {{"--no-cross=yes", "f.txt"}, "quorvin-check: --no-cross takes no value"},
      {{"--format=xml", "f.txt"}, "quorvin-check: unknown format xml (text, json or sarif)"},
      {{"--validate"}, "quorvin-check: --validate needs at least one text"},
      {{"--validate", "--"}, "quorvin-check: --validate needs at least one text"},
      {{"--quiet", "f.txt"}, "quorvin-check: --quiet goes only with --rewrite"},
      {{"--rewrite=in.txt"}, "quorvin-check: --rewrite needs an input and an output file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args.front());
    const CheckerRun run = Check(c.Args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, std::string(c.Line) + "\nTry 'quorvin-check --help'.\n");
  }
  const CheckerRun version = Check({"f.txt", "--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out, "quorvin-check (Quorvin Editor) " QUORVIN_VERSION "\n");
  EXPECT_EQ(version.Err, "");
}

// The terminal's UTF-8 becomes the file's code page, so a text grades as the
// same word in the file does.
TEST_F(GnuConventionsTest, TextsAreConvertedFromUtf8) {
  const std::string file = Fixture("h.txt", "One+Kent+x+1837+3+9999+0+5+2a|H\xe9nley\r\n");
  const CheckerRun inFile = Check({"--words", Words(), "--no-cross", file});
  const CheckerRun asText = Check({"--validate", "H\xc3\xa9nley"});
  EXPECT_EQ(asText.Out, "warning: Unusual char at position 2 (Char=233)\n");
  EXPECT_NE(inFile.Out.find("Unusual char at position 2 (Char=233)"), std::string::npos)
      << inFile.Out;
  // The euro sign is byte 0x80 in the code page.
  EXPECT_EQ(Check({"--validate", "\xe2\x82\xac"}).Out,
            Check({"--format", "text", "--validate", "\xe2\x82\xac"}).Out);

  const CheckerRun lacking = Check({"--validate",
                                    "\xc5\x81\xc3\xb3"
                                    "dz"});
  EXPECT_EQ(lacking.Status, 2);
  EXPECT_EQ(lacking.Err,
            "quorvin-check: the text \"\xc5\x81\xc3\xb3"
            "dz\" holds \xc5\x81 (U+0141), which "
            "Windows-1252 does not have\nTry 'quorvin-check --help'.\n");
  const CheckerRun notUtf8 = Check({"--validate", "H\xe9nley"});
  EXPECT_EQ(notUtf8.Status, 2);
  EXPECT_NE(notUtf8.Err.find("is not UTF-8 (byte 2)"), std::string::npos) << notUtf8.Err;
}

}  // namespace
}  // namespace quorvin
