// The recovery file's form, its name, where it is kept, and the stamp that
// tells whether a district file was changed behind the editor's back.

#include "core/recovery_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "core/file_stamp.h"
#include "core/parallel_work.h"
#include "tests/core_support/scratch_folder.h"

namespace quorvin {
namespace {

// Tests how district records are kept aside in a recovery file and how a change to the district
// file on disk is noticed. A record is turned into bytes and parsed back, then written to, listed
// from and removed from a folder under a name hashed from the district path. The later tests cover
// the two decisions built on this: whether a recovery is new enough to offer, judged by times, and
// whether the district file changed, judged by contents. File tests work in a scratch folder, with
// the small helpers here moving raw bytes in and out.
std::string AllBytes() {
  std::string bytes;
  // The counter is an int because a char could never reach 256 and the loop would not end.
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  return bytes;
}

// Binary mode keeps "\r\n" as two bytes on any platform. A file that cannot be opened reads as an
// empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole contents. The temporary stream closes at the end of the statement, so the
// bytes are written out before the next step looks at the file.
void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(RecoveryFile, EveryPathAndRecordComesBackExactly) {
  struct Case {
    const char* Name;
    std::string Path;
    std::string Bytes;
  };
  // Paths and records hold line breaks and text that looks like the format's own fields, so the
  // parser cannot find a field's end by searching for one. The "every byte" path leaves out the
  // zero byte, which a path cannot contain; its records do include it.
  const std::vector<Case> cases = {
      {"plain", "/home/a/districts.txt", "Ashby+L+x+1837+3+9999+0+15+3b|Ashbey\r\n"},
      {"no records", "/d.txt", ""},
      {"every byte", std::string("/a\nb\r/") + AllBytes().substr(1), AllBytes()},
      {"a field's name inside", "/x\nsize 3\n", "records 9\nwritten 1\n"},
      {"one byte", "/", "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    RecoveryRecord record;
    record.DistrictPath = c.Path;
    record.Bytes = c.Bytes;
    // The extremes of each number: the largest unsigned 64-bit size, and a negative time, which
    // must keep its sign.
    record.DistrictSize = 18446744073709551615ull;
    record.DistrictModifiedNs = -5;
    record.WrittenNs = 1766000000123456789;
    const std::optional<RecoveryRecord> back = ParseRecoveryFile(RecoveryFileBytes(record));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->DistrictPath, record.DistrictPath);
    EXPECT_EQ(back->Bytes, record.Bytes);
    EXPECT_EQ(back->DistrictSize, record.DistrictSize);
    EXPECT_EQ(back->DistrictModifiedNs, record.DistrictModifiedNs);
    EXPECT_EQ(back->WrittenNs, record.WrittenNs);
  }
}

TEST(RecoveryFile, OnlyAWholeFileIsRead) {
  RecoveryRecord record;
  record.DistrictPath = "/home/a/districts.txt";
  record.Bytes = "Ashby+L+x+1837+3+9999+0+15+3b|Ashbey\r\n";
  const std::string whole = RecoveryFileBytes(record);
  // Cut at every length: a write that stopped part-way is never taken for records.
  for (size_t n = 0; n < whole.size(); ++n) {
    EXPECT_FALSE(ParseRecoveryFile(whole.substr(0, n)).has_value()) << n;
  }
  EXPECT_FALSE(ParseRecoveryFile(whole + "x").has_value());
  std::string otherHeader = whole;
  otherHeader[0] = 'q';
  EXPECT_FALSE(ParseRecoveryFile(otherHeader).has_value());
  // The count of record bytes must agree with what follows. The records here are 38 bytes, so
  // "records 38" becomes "records 39" and the text ends one byte short.
  std::string longer = whole;
  const std::string count = "records " + std::to_string(record.Bytes.size());
  ASSERT_NE(longer.find(count), std::string::npos);
  longer.replace(longer.find(count), count.size(),
                 "records " + std::to_string(record.Bytes.size() + 1));
  EXPECT_FALSE(ParseRecoveryFile(longer).has_value());
  // A number is written after its own length, so a size of 0 appears as "size 1", a line break and
  // "0". The replacement gives length 2 with "-1", keeping the form consistent so that the minus
  // sign alone is what gets refused.
  std::string signedSize = whole;
  signedSize.replace(signedSize.find("size 1\n0"), 8, "size 2\n-1");
  EXPECT_FALSE(ParseRecoveryFile(signedSize).has_value());
}

TEST(RecoveryFile, TheNameIsAHashOfThePathNeverThePath) {
  const std::vector<std::string> paths = {"/home/a/districts.txt",
                                          "/home/a/districts.txt2",
                                          "/../../etc/passwd",
                                          "/a b/c\nd",
                                          "",
                                          "/x/.."};
  std::set<std::string> names;
  for (const std::string& path : paths) {
    const std::string name = RecoveryFileName(path);
    SCOPED_TRACE(path);
    // The name must come out the same on each call, because a recovery is found again by computing
    // it from the path.
    EXPECT_EQ(name, RecoveryFileName(path));
    EXPECT_EQ(name.size(), std::string("recovery-").size() + 16 + std::string(".qvr").size());
    EXPECT_TRUE(name.starts_with("recovery-") && name.ends_with(".qvr"));
    // Position 9 is just past "recovery-"; the 16 characters from there are lower-case hex digits.
    for (const char c : name.substr(9, 16)) EXPECT_TRUE(std::isxdigit(c) && !std::isupper(c));
    names.insert(name);
  }
  // A set drops duplicates, so equal sizes mean no two paths share a name, not even those one
  // character apart.
  EXPECT_EQ(names.size(), paths.size());
}

TEST(RecoveryFile, WrittenReadListedAndRemovedInItsFolder) {
  ScratchFolder scratch;
  // Neither folder level exists yet; writing the recovery has to create both.
  const std::string folder = (scratch.Path() / "state" / "recovery").string();
  const std::string district = (scratch.Path() / "districts.txt").string();
  Put(district, "old\r\n");
  RecoveryRecord record;
  record.DistrictPath = district;
  record.Bytes = "new\r\n";
  // Takes the district file's size and time from disk into the record: "old\r\n" is 5 bytes.
  StampDistrictFile(record);
  EXPECT_EQ(record.DistrictSize, 5u);
  ASSERT_TRUE(WriteRecoveryFile(folder, record).Ok);
  struct stat info;
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  // The mask drops the file type bits. Only the owner may enter the folder, since recoveries hold
  // the user's records.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  std::optional<RecoveryRecord> back = ReadRecoveryFile(folder, district);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Bytes, "new\r\n");
  EXPECT_FALSE(ReadRecoveryFile(folder, district + "x").has_value());

  // Another file's recovery put under this file's name is not this file's;
  // nor is a file of another form, nor one under a name not its own.
  RecoveryRecord other = record;
  other.DistrictPath = district + ".other";
  other.WrittenNs += 10;
  Put(folder + "/" + RecoveryFileName(district + ".third"), RecoveryFileBytes(other));
  Put(folder + "/recovery-0000000000000000.qvr", "not a recovery");
  Put(folder + "/notes.txt", RecoveryFileBytes(other));
  const std::vector<RecoveryRecord> listed = ListRecoveryFiles(folder);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].DistrictPath, district);

  // Newest first.
  ASSERT_TRUE(WriteRecoveryFile(folder, other).Ok);
  // The same record still lies under the ".third" name and in notes.txt, yet the count is two:
  // just the copy under its own name is added.
  const std::vector<RecoveryRecord> both = ListRecoveryFiles(folder);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].DistrictPath, other.DistrictPath);

  EXPECT_TRUE(RemoveRecoveryFile(folder, district));
  EXPECT_FALSE(ReadRecoveryFile(folder, district).has_value());
  EXPECT_TRUE(RemoveRecoveryFile(folder, district));  // none left: still true
  EXPECT_EQ(Slurp(district), "old\r\n");
}

TEST(RecoveryFile, OfferedOnlyWhenNewerThanTheDistrictFile) {
  ScratchFolder scratch;
  const std::string district = (scratch.Path() / "districts.txt").string();
  Put(district, "old\r\n");
  RecoveryRecord record;
  record.DistrictPath = district;
  StampDistrictFile(record);
  // Cases are set around the time on disk, so the comparison is tried to the nanosecond; a tie
  // counts as newer.
  const int64_t modified = record.DistrictModifiedNs;
  struct Case {
    const char* Name;
    int64_t WrittenNs;
    bool Offered;
  };
  for (const Case& c :
       {Case{"a second before", modified - 1000000000, false},
        Case{"a nanosecond before", modified - 1, false}, Case{"at the same time", modified, true},
        Case{"a nanosecond after", modified + 1, true}}) {
    SCOPED_TRACE(c.Name);
    record.WrittenNs = c.WrittenNs;
    EXPECT_EQ(IsNewerThanDistrictFile(record), c.Offered);
  }
  // The district file gone: the recovery is all there is.
  record.WrittenNs = 1;
  std::filesystem::remove(district);
  EXPECT_TRUE(IsNewerThanDistrictFile(record));
}

TEST(FileStampTest, ChangedMeansOtherContentsNotOnlyAnotherTime) {
  ScratchFolder scratch;
  const std::string path = (scratch.Path() / "districts.txt").string();
  const auto setTime = [&](int secondsAgo) {
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
  };
  struct Case {
    const char* Name;
    std::string After;  // the contents after the other program
    int SecondsAgo;     // its modification time then; 0 for now
    bool Changed;
  };
  // A SecondsAgo of -1 leaves the time to the write itself, or writes nothing when the contents
  // are unchanged. In the two same-size cases the length gives no hint, so the contents must be
  // compared.
  const std::vector<Case> cases = {
      {"untouched", "abcdef", -1, false},
      {"touched only", "abcdef", 30, false},
      {"one byte more", "abcdefg", -1, true},
      {"one byte less", "abcde", -1, true},
      {"same size, first byte", "Xbcdef", 30, true},
      {"same size, last byte", "abcdeX", 30, true},
      {"emptied", "", -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Put(path, "abcdef");
    // Dated a minute back, so that a later write or the 30 seconds of some cases gives a clearly
    // different time.
    setTime(60);
    FileStamp opened = StampOf(path, "abcdef");
    ASSERT_TRUE(opened.Known);
    if (c.SecondsAgo >= 0) {
      Put(path, c.After);
      setTime(c.SecondsAgo);
    } else if (c.After != "abcdef") {
      Put(path, c.After);
    }
    EXPECT_EQ(ChangedSince(opened, path), c.Changed);
    // Asked again, the same answer.
    EXPECT_EQ(ChangedSince(opened, path), c.Changed);
  }
  // Gone: nothing to lose. Not known: nothing to compare.
  FileStamp opened = StampOf(path, "");
  std::filesystem::remove(path);
  EXPECT_FALSE(ChangedSince(opened, path));
  FileStamp unknown;
  EXPECT_FALSE(ChangedSince(unknown, path));
  EXPECT_FALSE(StampOf(path, "").Known);
  // A folder cannot be stamped as a file.
  EXPECT_FALSE(StampOf(scratch.Path().string(), "").Known);
}

// A large file is hashed in blocks on the cores: the hash still tells every
// byte and the blocks' order, and is the same at any thread count.
TEST(FileStampTest, ContentHashTellsEveryByteAtAnyThreadCount) {
  const size_t block = ContentHashBlock;
  // Sizes around one block, plus three blocks and 5 bytes, which leaves a short fourth block.
  for (const size_t size : {size_t{0}, size_t{1}, block - 1, block, block + 1, 3 * block + 5}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    uint32_t seed = 12345;
    // Takes the top byte of each step, as the lowest byte of such a generator repeats every 256
    // steps. Blocks must differ for the swap below to mean anything.
    for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    // The result on one thread is the reference for the other counts.
    SetThreadCount(1);
    const uint64_t hash = ContentHash(bytes);
    for (const unsigned threads : {3u, 0u}) {
      SetThreadCount(threads);  // 0: the process's own count again
      EXPECT_EQ(ContentHash(std::string(bytes)), hash) << threads;
    }
    for (const size_t at : {size_t{0}, size / 2, size - 1}) {
      // For size 0, size - 1 wraps round to the largest value; this skips it along with the other
      // positions.
      if (at >= size) continue;
      std::string changed = bytes;
      changed[at] = static_cast<char>(changed[at] ^ 1);
      EXPECT_NE(ContentHash(changed), hash) << at;
    }
    // Exchanges the first two full blocks, leaving the bytes the same but their order different.
    if (size > 2 * block) {
      std::string swapped =
          bytes.substr(block, block) + bytes.substr(0, block) + bytes.substr(2 * block);
      EXPECT_NE(ContentHash(swapped), hash);
    }
  }
  // The thread count is shared by the whole process, so it is put back for the tests that follow.
  SetThreadCount(0);
}

}  // namespace
}  // namespace quorvin
