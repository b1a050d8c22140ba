/*
 * Checks reading and writing files whole: line splitting and joining, plain reads, large reads
 * held in memory or mapped, and writes that replace a file in one step. Real files in a scratch
 * folder are the inputs, and write tests also compare the folder's names, so a temporary file left
 * behind shows. Checks that change the whole process, such as a signal handler, a resource limit
 * or standard input, run in a child whose exit code or signal the parent judges. Most of those
 * children return 3 when their setup fails, which the parent counts as a failure or, where rights
 * cannot be dropped, as a skip.
 */
#include "core/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <thread>
#include "tests/core_support/child_process.h"
#include "tests/core_support/scratch_folder.h"
#include "tests/core_support/test_files.h"

namespace quorvin {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) { return ReadWholeFile(path.string()); }

// Binary mode keeps CR, LF and NUL as given. The stream closes as the function returns, so the
// bytes can be read by the caller's next line. A file that exists is cut and refilled in place,
// which keeps its permission bits.
void Put(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A set, because the order of a directory walk is unspecified. Names starting with a dot are
// listed too, so a hidden temporary file would also be seen.
std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Follows symbolic links, so a link gives its target's mode. The mask drops the file type: a
// regular file's 0100644 becomes 0644.
mode_t ModeOf(const fs::path& path) {
  struct stat info;
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

std::string AllBytes() {
  std::string bytes;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own folder. The
// path is taken from scratch_, which must therefore stay declared before it.
class FileIoTest : public ::testing::Test {
 protected:
  quorvin::ScratchFolder scratch_;
  fs::path dir_ = scratch_.Path();
};

TEST(SplitLinesTest, EveryLineEndAndTheLastLine) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // A line end closes a line and does not open another, so "a\nb\n" gives two lines, not three. CR
  // directly before LF counts as one end: "a\r\r\nb" is "a", closed by the first CR, then an empty
  // line closed by CR LF, then "b". The last case gives its length, 6, because a string built from
  // the literal alone would stop at the NUL.
  const std::vector<Case> cases = {
      {"empty text", "", {}},
      {"no end", "a", {"a"}},
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"lf", "a\nb\n", {"a", "b"}},
      {"cr", "a\rb\r", {"a", "b"}},
      {"last line without end", "a\r\nb", {"a", "b"}},
      {"empty lines kept", "\r\n\n\r", {"", "", ""}},
      {"cr then crlf is two ends", "a\r\r\nb", {"a", "", "b"}},
      {"lf then cr is two ends", "a\n\rb", {"a", "", "b"}},
      {"other bytes untouched",
       std::string("\t\0|x \x85", 6) + "\r\n",
       {std::string("\t\0|x \x85", 6)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitLines(c.bytes), c.lines) << c.name;
  }
}

// No lines give no bytes, not a lone line end, and the last line is ended like the others.
// Splitting the joined text therefore gives the same lines back.
TEST(JoinLinesCrLfTest, EndsEveryLine) {
  EXPECT_EQ(JoinLinesCrLf({}), "");
  EXPECT_EQ(JoinLinesCrLf({"a", "", "b c"}), "a\r\n\r\nb c\r\n");
}

TEST_F(FileIoTest, ReadsEveryByteValue) {
  Put(dir_ / "all", AllBytes());
  const FileReadResult read = ReadFileBytes((dir_ / "all").string());
  ASSERT_TRUE(read.Ok) << read.Reason;
  EXPECT_EQ(read.Bytes, AllBytes());
}

// The generator comes by reference, so each call continues its sequence; with the fixed seeds used
// here a failing run can be repeated.
std::string RandomBytes(std::mt19937& random, size_t size) {
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// A large file's bytes read straight into the room its size leaves, and
// mapped, against the plain read into a std::string; sizes about the page
// and the reader's buffer, and random ones. In a child: the mapping puts a
// handler of SIGBUS in place for the whole process.
TEST_F(FileIoTest, ALargeFileReadsTheSameInMemoryAndMapped) {
  std::mt19937 random(4099);
  std::vector<size_t> sizes = {0, 1, 4095, 4096, 4097, 65535, 65536, 65537, 3 << 20};
  for (int k = 0; k < 12; ++k) sizes.push_back(random() % (1 << 20));
  const ChildOutcome child = RunInChild([&] {
    // Nothing is mapped before the program has said how a file cut short
    // ends it.
    for (const bool handled : {false, true}) {
      // The round without the handler has to come first: once in place it stays for the rest of
      // the child, and the unmapped behaviour could no longer be seen.
      if (handled) EndWhenAMappedFileIsCutShort("checker", "cut short", 7);
      for (const size_t size : sizes) {
        // Both rounds use the same names, so the second rewrites each file with new random bytes,
        // and a result kept from the first round would not match.
        const fs::path path = dir_ / ("file" + std::to_string(size));
        const std::string bytes = RandomBytes(random, size);
        Put(path, bytes);
        const FileReadResult plain = ReadFileBytes(path.string());
        EXPECT_TRUE(plain.Ok) << plain.Reason;
        EXPECT_EQ(plain.Bytes, bytes) << size;
        for (const FileHolding holding : {FileHolding::InMemory, FileHolding::MappedWhereAble}) {
          const LargeFileReadResult read =
              ReadLargeFileBytes(path.string(), ReadSource::FileOrPipe, holding);
          EXPECT_TRUE(read.Ok) << read.Reason;
          EXPECT_TRUE(read.Bytes.View() == plain.Bytes) << size << " " << handled;
          // A mapping needs all three: the handler in place, a caller that asks for it, and at
          // least one byte, since mmap refuses a length of zero. The empty file is thus read as
          // unmapped even in the second round.
          EXPECT_EQ(read.Bytes.Mapped(),
                    handled && holding == FileHolding::MappedWhereAble && size > 0)
              << size;
        }
      }
    }
    // Past the mappings the handler keeps at once, files are read into
    // memory; a mapping given back makes room for the next.
    std::vector<LargeFileReadResult> held;
    const fs::path many = dir_ / "many";
    Put(many, "Ashby|Barton\r\n");
    // The results stay in the vector, so every mapping is held while the next file is read. That
    // is what uses up the places the handler has.
    for (int k = 0; k < 40; ++k) {
      held.push_back(
          ReadLargeFileBytes(many.string(), ReadSource::FileOrPipe, FileHolding::MappedWhereAble));
      EXPECT_TRUE(held.back().Ok && held.back().Bytes.View() == "Ashby|Barton\r\n") << k;
    }
    // Counts anew at each call, through a reference to the vector, so the same lambda serves
    // before and after one result is replaced.
    const auto mapped = [&held] {
      return std::count_if(held.begin(), held.end(),
                           [](const LargeFileReadResult& read) { return read.Bytes.Mapped(); });
    };
    // The bounds leave the handler's own number open: some of the 40 must be mapped and some must
    // have fallen back to memory.
    EXPECT_GT(mapped(), 0);
    EXPECT_LT(mapped(), 40);
    const auto before = mapped();
    // Erasing a mapped result gives its mapping back, while the later results move down one place.
    // The file read next must take the freed place, which brings the count back to what it was.
    held.erase(std::find_if(held.begin(), held.end(),
                            [](const LargeFileReadResult& read) { return read.Bytes.Mapped(); }));
    held.push_back(
        ReadLargeFileBytes(many.string(), ReadSource::FileOrPipe, FileHolding::MappedWhereAble));
    EXPECT_TRUE(held.back().Bytes.Mapped());
    EXPECT_EQ(mapped(), before);
    // Standard input is read into memory, a regular file there too.
    const fs::path path = dir_ / "input";
    Put(path, "Ashby|Barton\r\n");
    const int fd = open(path.c_str(), O_RDONLY);
    // Descriptor 0 is replaced in the child only; the test program keeps its own standard input.
    EXPECT_TRUE(fd >= 0 && dup2(fd, 0) == 0);
    const LargeFileReadResult input =
        ReadLargeFileBytes("-", ReadSource::StandardInput, FileHolding::MappedWhereAble);
    EXPECT_TRUE(input.Ok && input.Bytes.View() == "Ashby|Barton\r\n" && !input.Bytes.Mapped());
    return ChildResult();
  });
  EXPECT_TRUE(child.Exited && child.ExitCode == 0) << child.Describe();
}

// A stream read to its end through standard input, in sizes about the first
// read's bytes and the room the text starts with and doubles: every byte
// comes back once and in order, into text that is its own and not mapped.
TEST_F(FileIoTest, AStreamReadsWholeAsItGrows) {
  std::mt19937 random(2213);
  // The sizes sit one below, at and one above a page and a mebibyte. The larger ones, such as (5
  // << 20) + 7, or 5242887 bytes, make the text grow more than once and end at an odd place.
  const std::vector<size_t> sizes = {1,           4095,          4096,     4097,
                                     (1 << 20) - 1, 1 << 20,     (1 << 20) + 1,
                                     (5 << 20) + 7, (2 << 20) + 4096 + 1};
  const ChildOutcome child = RunInChild([&] {
    for (const size_t size : sizes) {
      const std::string bytes = RandomBytes(random, size);
      int ends[2];
      // After this, descriptor 0 is the pipe's read end. In later rounds dup2 also closes the
      // previous round's pipe there.
      if (pipe(ends) != 0 || dup2(ends[0], 0) != 0) return 3;
      close(ends[0]);
      // A pipe holds only a limited number of bytes, so writing a large text before reading it
      // would block for ever. The thread writes while the main thread reads, and the generator is
      // shared without a lock because the main thread does not use it until the join.
      std::thread writer([&] {
        size_t done = 0;
        while (done < bytes.size()) {
          // Pieces of odd sizes, so that reads end anywhere.
          const size_t piece = std::min(bytes.size() - done, size_t{1} + random() % 300000);
          const ssize_t put = write(ends[1], bytes.data() + done, piece);
          if (put <= 0) break;
          // write may take fewer bytes than offered, so the position advances by what it took and
          // the next piece starts there.
          done += static_cast<size_t>(put);
        }
        // Closing the last write end is what gives the reader its end of file. Without it the read
        // would go on waiting and the join would not be reached.
        close(ends[1]);
      });
      const LargeFileReadResult read =
          ReadLargeFileBytes("-", ReadSource::StandardInput, FileHolding::MappedWhereAble);
      // The thread refers to this round's bytes and descriptors, so it must have ended before they
      // go out of scope.
      writer.join();
      EXPECT_TRUE(read.Ok) << read.Reason;
      EXPECT_FALSE(read.Bytes.Mapped());
      EXPECT_TRUE(read.Bytes.View() == bytes) << size;
    }
    return ChildResult();
  });
  EXPECT_TRUE(child.Exited && child.ExitCode == 0) << child.Describe();
}

// The growing text of a file read in memory, against a std::string given
// the same pieces: the room a read leaves, and the pieces appended after it.
TEST(FileTextTest, GrowsAsAStringDoes) {
  std::mt19937 random(77);
  for (int round = 0; round < 40; ++round) {
    FileText text;
    std::string expected;
    // Odd rounds start with reserved room, even rounds with a text just made, so both starts are
    // covered.
    if (round % 2 == 1) text.Reserve(random() % 5000);
    for (int step = 0; step < 30; ++step) {
      const std::string piece = RandomBytes(random, random() % 3000);
      if (random() % 2 == 0 && text.Room() > 0) {
        // Only what fits is copied, and the rest of the piece is left out of both texts. With room
        // for 1000 and a piece of 2500, each grows by 1000 bytes.
        const size_t count = std::min(text.Room(), piece.size());
        std::memcpy(text.End(), piece.data(), count);
        // Bytes copied to End() count only once Grew is told of them, and the count may not exceed
        // the room asked for just before.
        text.Grew(count);
        expected.append(piece, 0, count);
      } else {
        text.Append(piece);
        expected += piece;
      }
      ASSERT_TRUE(text.View() == expected) << round << " " << step;
    }
    // The moved-from text must be empty, which the language does not promise for a moved-from
    // std::string.
    FileText moved = std::move(text);
    EXPECT_TRUE(moved.View() == expected && text.empty());
  }
  EXPECT_TRUE(FileText("Ashby|Barton").View() == "Ashby|Barton");
}

// Another program cuts a mapped file short: reading a page past its new
// end ends the process with the line and the status asked for, not with a
// bus error; a bus error of a file mapped otherwise still ends it so.
TEST_F(FileIoTest, AMappedFileCutShortEndsTheProgramWithAClearLine) {
  const fs::path path = dir_ / "district.txt";
  const fs::path errors = dir_ / "errors.txt";
  // Five pages and 100 bytes, 20580 in all, so the last byte, at 20579, lies in the sixth page.
  // Once the file is cut to 4096 bytes only the first page is still backed, and reading that byte
  // raises SIGBUS.
  const std::string bytes(5 * 4096 + 100, 'A');
  struct Case {
    const char* name;
    bool mappedByReader;
  };
  for (const Case c : {Case{"mapped by the reader", true}, Case{"mapped otherwise", false}}) {
    // Writes the full length again, since the case before left the file at 4096 bytes.
    Put(path, bytes);
    const ChildOutcome child = RunInChild([&] {
      const int error = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      // The child's error output goes to a file that each case empties first, so the parent sees
      // just what this child wrote.
      if (error < 0 || dup2(error, 2) != 2) return 3;
      // Must come before the read: until it has been called, the reader maps nothing and the case
      // would end with 3.
      EndWhenAMappedFileIsCutShort("checker", "the file was cut short", 7);
      const char* start = nullptr;
      // Declared outside the branch so that the mapping lives until the byte is read below.
      LargeFileReadResult read;
      if (c.mappedByReader) {
        read = ReadLargeFileBytes(path.string(), ReadSource::FileOrPipe,
                                  FileHolding::MappedWhereAble);
        if (!read.Ok || !read.Bytes.Mapped()) return 3;
        start = read.Bytes.data();
      } else {
        const int fd = open(path.c_str(), O_RDONLY);
        void* address = mmap(nullptr, bytes.size(), PROT_READ, MAP_PRIVATE, fd, 0);
        if (address == MAP_FAILED) return 3;
        start = static_cast<const char*>(address);
      }
      if (truncate(path.c_str(), 4096) != 0) return 3;
      // The volatile variable makes the compiler keep this read, though its value is not used.
      volatile char last = start[bytes.size() - 1];
      (void)last;
      // Reached only if no bus error came. Neither case accepts an exit with 0, so that counts as
      // a failure.
      return 0;
    });
    if (c.mappedByReader) {
      EXPECT_TRUE(child.Exited && child.ExitCode == 7) << c.name << ": " << child.Describe();
      EXPECT_EQ(Slurp(errors), "checker: " + path.string() + ": the file was cut short\n");
    } else {
      // The handler does not claim a mapping it was not told of: the signal ends the process as it
      // would have without it, and no line is written.
      EXPECT_EQ(child.Signal, SIGBUS) << c.name << ": " << child.Describe();
      EXPECT_EQ(Slurp(errors), "");
    }
  }
}

TEST_F(FileIoTest, ReadFailureGivesTheReason) {
  const std::string missing = (dir_ / "missing.txt").string();
  const FileReadResult read = ReadFileBytes(missing);
  EXPECT_FALSE(read.Ok);
  EXPECT_EQ(read.Reason, "cannot open " + missing + ": No such file or directory");

  // The folder exists, so the reason must tell of its kind, not of a missing name.
  const FileReadResult folder = ReadFileBytes(dir_.string());
  EXPECT_FALSE(folder.Ok);
  EXPECT_NE(folder.Reason.find("Is a directory"), std::string::npos) << folder.Reason;
}

TEST_F(FileIoTest, CreatesANewFileWithTheUsualMode) {
  // With a mask of 022 a new file's 0666 becomes 0644. The mask belongs to the whole process, so
  // it is put back before the first assertion can leave the test.
  const mode_t mask = umask(022);
  const FileWriteResult written = WriteFileAtomically((dir_ / "new.txt").string(), AllBytes());
  umask(mask);
  ASSERT_TRUE(written.Ok) << written.Reason;
  EXPECT_EQ(Slurp(dir_ / "new.txt"), AllBytes());
  EXPECT_EQ(ModeOf(dir_ / "new.txt"), 0644u);
  EXPECT_EQ(Entries(dir_), std::set<std::string>{"new.txt"});
}

TEST_F(FileIoTest, ReplacesAFileAndKeepsItsPermissions) {
  const fs::path target = dir_ / "district.txt";
  // The old text is longer than the new one, so an overwrite that did not shorten the file would
  // leave a tail to be seen.
  Put(target, "old contents that are longer than the new\r\n");
  // 0640 differs from the mode a new file gets under the usual mask, so finding it afterwards
  // shows that it was carried over from the old file.
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);

  const FileWriteResult written = WriteFileAtomically(target.string(), "new\r\n");
  ASSERT_TRUE(written.Ok) << written.Reason;
  EXPECT_EQ(Slurp(target), "new\r\n");
  EXPECT_EQ(ModeOf(target), 0640u);
  EXPECT_EQ(Entries(dir_), std::set<std::string>{"district.txt"});

  // Empty text is valid content: the file stays and becomes empty.
  ASSERT_TRUE(WriteFileAtomically(target.string(), "").Ok);
  EXPECT_EQ(Slurp(target), "");
}

TEST_F(FileIoTest, WritesThroughSymbolicLinks) {
  fs::create_directory(dir_ / "real");
  const fs::path target = dir_ / "real" / "district.txt";
  Put(target, "old\r\n");
  ASSERT_EQ(chmod(target.c_str(), 0600), 0);
  // A relative link in another folder, reached through a second link.
  fs::create_directory(dir_ / "links");
  // The text of a relative link counts from the link's own folder, here "links", not from the
  // folder of the second link or the current one. Resolved anywhere else, the target would not be
  // found.
  fs::create_symlink("../real/district.txt", dir_ / "links" / "first");
  fs::create_symlink(dir_ / "links" / "first", dir_ / "second");

  const FileWriteResult written = WriteFileAtomically((dir_ / "second").string(), "new\r\n");
  ASSERT_TRUE(written.Ok) << written.Reason;
  // Renaming a new file over the path as given would put a regular file in the link's place. The
  // links must survive and the new file must land in "real".
  EXPECT_TRUE(fs::is_symlink(dir_ / "second"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "links" / "first"));
  EXPECT_EQ(Slurp(target), "new\r\n");
  EXPECT_EQ(ModeOf(target), 0600u);
  EXPECT_EQ(Entries(dir_ / "real"), std::set<std::string>{"district.txt"});
  EXPECT_EQ(Entries(dir_ / "links"), std::set<std::string>{"first"});

  // A dangling link gets its target created.
  fs::create_symlink("made.txt", dir_ / "dangling");
  ASSERT_TRUE(WriteFileAtomically((dir_ / "dangling").string(), "made").Ok);
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling"));
  EXPECT_EQ(Slurp(dir_ / "made.txt"), "made");
}

TEST_F(FileIoTest, FailuresThatHoldForEveryUserLeaveTheFolderAsItWas) {
  fs::create_directory(dir_ / "folder");
  Put(dir_ / "keep.txt", "keep\r\n");
  fs::create_symlink("missing/x.txt", dir_ / "link");
  // A link to itself, which the system gives up on with ELOOP.
  fs::create_symlink("loop", dir_ / "loop");
  struct Case {
    const char* name;
    fs::path path;
    const char* reasonPart;
  };
  const std::vector<Case> cases = {
      {"under a missing folder", dir_ / "missing" / "x.txt", "No such file or directory"},
      {"target is a folder", dir_ / "folder", "Is a directory"},
      {"link into a missing folder", dir_ / "link", "No such file or directory"},
      {"link loop", dir_ / "loop", "Too many levels of symbolic links"},
  };
  // Taken after the setup and before the first write, so each case is held against the same list.
  const std::set<std::string> before = Entries(dir_);
  for (const Case& c : cases) {
    const FileWriteResult written = WriteFileAtomically(c.path.string(), "new\r\n");
    EXPECT_FALSE(written.Ok) << c.name;
    EXPECT_NE(written.Reason.find(c.reasonPart), std::string::npos)
        << c.name << ": " << written.Reason;
    EXPECT_EQ(Entries(dir_), before) << c.name;
    EXPECT_TRUE(Entries(dir_ / "folder").empty()) << c.name;
  }
  EXPECT_EQ(Slurp(dir_ / "keep.txt"), "keep\r\n");
}

TEST_F(FileIoTest, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProgram) {
  const fs::path target = dir_ / "district.txt";
  const std::string old = "old contents\r\n";
  Put(target, old);

  // In a child, with the signal as a program starts with it: the limit would
  // end the child with SIGXFSZ part-way through the write.
  const ChildOutcome child = RunInChild([&] {
    // The limit binds every file the process writes, so it is set only in the child. The write of
    // 100 bytes passes it after 4.
    if (!LimitFileSize(4)) return 3;
    const FileWriteResult written = WriteFileAtomically(target.string(), std::string(100, 'x'));
    EXPECT_FALSE(written.Ok);
    EXPECT_NE(written.Reason.find("File too large"), std::string::npos) << written.Reason;
    // The reason must name the file the caller asked for, not a temporary one.
    EXPECT_NE(written.Reason.find(target.string()), std::string::npos) << written.Reason;
    return ChildResult();
  });
  EXPECT_TRUE(child.Exited && child.ExitCode == 0) << child.Describe();
  EXPECT_EQ(Slurp(target), old);
  EXPECT_EQ(Entries(dir_), std::set<std::string>{"district.txt"});
}

TEST_F(FileIoTest, InjectedDeviceFailuresLeaveTheOldFileWhole) {
  using Step = InjectedWriteFailure::Step;
  struct Case {
    const char* name;
    Step step;
    size_t afterBytes;
    int error;
    const char* reasonPart;
  };
  // The byte counts choose where the fault falls in a text of 200000 bytes: 0 before anything is
  // written, 70000 with 130000 still to go. The last case lets the writing finish and fails the
  // flush.
  const std::vector<Case> cases = {
      {"full disk at once", Step::Write, 0, ENOSPC, "No space left on device"},
      {"full disk part-way", Step::Write, 70000, ENOSPC, "No space left on device"},
      {"device error part-way", Step::Write, 5, EIO, "Input/output error"},
      {"flush to disk fails", Step::Sync, 0, EIO, "Input/output error"},
  };
  const fs::path target = dir_ / "district.txt";
  const std::string old = AllBytes();
  Put(target, old);
  // Larger than one write of the part-way cases, so the fault falls inside it.
  const std::string bytes(200000, 'n');
  for (const Case& c : cases) {
    FileWriteResult written;
    {
      // The failure lasts as long as this object. The inner block ends it before the file is read
      // back, and written is declared outside so that the result outlives it.
      const InjectedWriteFailure failure(c.step, c.afterBytes, c.error);
      written = WriteFileAtomically(target.string(), bytes);
    }
    EXPECT_FALSE(written.Ok) << c.name;
    EXPECT_EQ(written.Reason, "cannot write " + target.string() + ": " + c.reasonPart) << c.name;
    EXPECT_EQ(Slurp(target), old) << c.name;
    EXPECT_EQ(Entries(dir_), std::set<std::string>{"district.txt"}) << c.name;
  }
  // Once the failure is gone the same write succeeds.
  ASSERT_TRUE(WriteFileAtomically(target.string(), bytes).Ok);
  EXPECT_EQ(Slurp(target), bytes);
}

TEST_F(FileIoTest, OnlyARegularFileIsReplaced) {
  const fs::path pipe = dir_ / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Renaming over a pipe would succeed and leave a regular file in its place, so the kind of the
  // target has to be checked before the write.
  const FileWriteResult written = WriteFileAtomically(pipe.string(), "new\r\n");
  EXPECT_FALSE(written.Ok);
  EXPECT_EQ(written.Reason,
            "cannot write " + pipe.string() + ": it is a named pipe, not a regular file");
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(Entries(dir_), std::set<std::string>{"pipe"});
}

TEST_F(FileIoTest, KeepsTheOwnerAndGroupWhereTheUserMaySetThem) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  const fs::path target = dir_ / "theirs.txt";
  Put(target, "old\r\n");
  // These ids differ from root's, so finding them afterwards shows that the replacing file was
  // given the old one's owner and group.
  ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(target.c_str(), 0664), 0);

  ASSERT_TRUE(WriteFileAtomically(target.string(), "new\r\n").Ok);
  struct stat info;
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 0664u);
  EXPECT_EQ(Slurp(target), "new\r\n");

  // A new file is the writer's own.
  ASSERT_TRUE(WriteFileAtomically((dir_ / "mine.txt").string(), "x").Ok);
  ASSERT_EQ(stat((dir_ / "mine.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, geteuid());
}

TEST_F(FileIoTest, ReadRefusesWhatIsNotARegularFileWithoutWaiting) {
  // Nobody writes to this pipe: opening it to read would wait for ever.
  const fs::path pipe = dir_ / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string path;
    std::string reason;
  };
  // /dev/zero has no end to read to, and /dev/null would pass for an empty file, so each must be
  // refused by its kind, before its contents count.
  const std::vector<Case> cases = {
      {"folder", dir_.string(), "cannot read " + dir_.string() + ": Is a directory"},
      {"named pipe", pipe.string(),
       "cannot read " + pipe.string() + ": it is a named pipe, not a regular file"},
      {"endless device", "/dev/zero",
       "cannot read /dev/zero: it is a character device, not a regular file"},
      {"empty device", "/dev/null",
       "cannot read /dev/null: it is a character device, not a regular file"},
  };
  const ChildOutcome child = RunInChild(
      [&] {
        for (const Case& c : cases) {
          const FileReadResult read = ReadFileBytes(c.path);
          EXPECT_FALSE(read.Ok) << c.name;
          EXPECT_EQ(read.Reason, c.reason) << c.name;
          EXPECT_TRUE(read.Bytes.empty()) << c.name;
        }
        return ChildResult();
      },
      20);
  EXPECT_TRUE(child.Exited && child.ExitCode == 0) << child.Describe();
}

TEST_F(FileIoTest, AFileTooLargeForTheMemoryLeftIsRefusedWithAReason) {
  if (NoAddressSpaceLimits) GTEST_SKIP() << "no address-space limit under the sanitizers";
  // Sparse: it takes no room on disk, but 256 MB to hold.
  const fs::path big = dir_ / "big.txt";
  Put(big, "");
  // Lengthening an empty file leaves a hole of 268435456 bytes. The child may use 64 MB of address
  // space in all, so room for the text cannot be had, and that must come back as a reason, not end
  // the program.
  ASSERT_EQ(truncate(big.c_str(), 256 << 20), 0);
  const ChildOutcome child = RunInChild([&] {
    if (!LimitAddressSpace(64 << 20)) return 3;
    const FileReadResult read = ReadFileBytes(big.string());
    EXPECT_FALSE(read.Ok);
    EXPECT_EQ(read.Reason, "cannot read " + big.string() + ": not enough memory to hold it");
    return ChildResult();
  });
  EXPECT_TRUE(child.Exited && child.ExitCode == 0) << child.Describe();
}

TEST_F(FileIoTest, AnUnreadableFileGivesTheReason) {
  const fs::path locked = dir_ / "locked.txt";
  Put(locked, "secret\r\n");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  // The other user must be able to pass through the folder. Otherwise the open would fail there
  // with the same "Permission denied", and the file's own mode would go untested.
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  const ChildOutcome child = RunInChild([&] {
    if (!DropRootRights()) return 3;
    const FileReadResult read = ReadFileBytes(locked.string());
    EXPECT_FALSE(read.Ok);
    EXPECT_EQ(read.Reason, "cannot open " + locked.string() + ": Permission denied");
    return ChildResult();
  });
  if (child.Exited && child.ExitCode == 3) GTEST_SKIP() << "cannot give up root's rights";
  EXPECT_TRUE(child.Exited && child.ExitCode == 0) << child.Describe();
}

// Permission bits do not stop root: run as root, the checks go to a child
// process that has given up its rights, so they are made on every machine.
enum class Unprivileged { RunHere, InChild, Done, CannotDrop };
// As root this returns twice: InChild in the forked child, which then runs the checks, and Done or
// CannotDrop in the parent once the child has ended. RunHere means that no fork was needed.
Unprivileged RunUnprivileged(const fs::path& dir) {
  if (geteuid() != 0) return Unprivileged::RunHere;
  if (chmod(dir.c_str(), 0777) != 0) return Unprivileged::CannotDrop;
  const pid_t pid = fork();
  if (pid < 0) return Unprivileged::CannotDrop;
  if (pid == 0) {
    // The temporary folder may lie where an unprivileged user cannot reach.
    if (setgid(65534) != 0 || setuid(65534) != 0 || access(dir.c_str(), W_OK | X_OK) != 0) {
      // _exit leaves without running the parent's destructors and exit handlers in the copy. The
      // status 3 is kept for this case and read below as CannotDrop.
      _exit(3);
    }
    return Unprivileged::InChild;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 3) return Unprivileged::CannotDrop;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the unprivileged checks failed (status " << status << ")";
  return Unprivileged::Done;
}

TEST_F(FileIoTest, RefusesWhatTheUserMayNotWrite) {
  const Unprivileged how = RunUnprivileged(dir_);
  if (how == Unprivileged::CannotDrop) GTEST_SKIP() << "cannot run without root's rights";
  if (how == Unprivileged::Done) return;
  // A child ends here, with what it found, and never runs the teardown.
  struct EndChild {
    bool active;
    // Runs on every way out of the test, a failed ASSERT included, and turns the child's findings
    // into the exit status the parent waits for. In the other processes active is false and it
    // does nothing.
    ~EndChild() {
      if (active) _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
  } endChild{how == Unprivileged::InChild};
  const fs::path locked = dir_ / "locked";
  fs::create_directory(locked);
  Put(locked / "district.txt", "old\r\n");
  // Without write permission on the folder, no file can be made in it or renamed there, though the
  // old file itself is writable.
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  const FileWriteResult inLocked =
      WriteFileAtomically((locked / "district.txt").string(), "new\r\n");
  EXPECT_FALSE(inLocked.Ok);
  EXPECT_NE(inLocked.Reason.find("Permission denied"), std::string::npos) << inLocked.Reason;
  EXPECT_EQ(Slurp(locked / "district.txt"), "old\r\n");
  EXPECT_EQ(Entries(locked), std::set<std::string>{"district.txt"});

  // A read-only file in a writable folder is not replaced either.
  const fs::path readOnly = dir_ / "read_only.txt";
  Put(readOnly, "old\r\n");
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  // Renaming over a file needs write permission on the folder alone, so the system would allow
  // this replacement. The refusal has to come from a check of the file itself.
  const FileWriteResult onReadOnly = WriteFileAtomically(readOnly.string(), "new\r\n");
  EXPECT_FALSE(onReadOnly.Ok);
  EXPECT_NE(onReadOnly.Reason.find("Permission denied"), std::string::npos) << onReadOnly.Reason;
  EXPECT_EQ(Slurp(readOnly), "old\r\n");
  EXPECT_EQ(ModeOf(readOnly), 0444u);
}

}  // namespace
}  // namespace quorvin
