#include "core/file_stamp.h"

#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "core/file_io.h"
#include "core/parallel_work.h"

namespace quorvin {

namespace {

bool StatOf(const std::string& sPath, FileStamp& stamp) {
  struct stat info;
  if (stat(sPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  stamp.Size = static_cast<uint64_t>(info.st_size);
  stamp.ModifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return true;
}

constexpr uint64_t HashFactor = 0x9E3779B97F4A7C15ull;  // odd: multiplying by it loses nothing

// Mixes word into state: for either fixed, a change of the other changes
// the result.
uint64_t MixIn(uint64_t state, uint64_t word) {
  state = (state ^ word) * HashFactor;
  return state ^ (state >> 29);
}

// The hash of a block: its words in four lanes at once, which a core works
// on side by side, then the lanes, the last bytes and the length together.
uint64_t BlockHash(std::string_view bytes) {
  const auto wordAt = [data = bytes.data()](size_t at) {
    uint64_t word = 0;
    std::memcpy(&word, data + at, sizeof word);
    return word;
  };
  uint64_t a = 1;
  uint64_t b = 2;
  uint64_t c = 3;
  uint64_t d = 4;
  size_t i = 0;
  for (; i + 32 <= bytes.size(); i += 32) {
    a = MixIn(a, wordAt(i));
    b = MixIn(b, wordAt(i + 8));
    c = MixIn(c, wordAt(i + 16));
    d = MixIn(d, wordAt(i + 24));
  }
  for (; i + 8 <= bytes.size(); i += 8) a = MixIn(a, wordAt(i));
  uint64_t last = 0;
  if (i < bytes.size()) std::memcpy(&last, bytes.data() + i, bytes.size() - i);
  return MixIn(MixIn(MixIn(MixIn(MixIn(bytes.size(), last), a), b), c), d);
}

}  // namespace

uint64_t ContentHash(std::string_view bytes) {
  // A large file is hashed in blocks on the cores, then the blocks' hashes
  // in their order: the same bytes give the same hash at any thread count.
  if (bytes.size() <= ContentHashBlock) return BlockHash(bytes);
  const size_t blocks = (bytes.size() + ContentHashBlock - 1) / ContentHashBlock;
  std::vector<uint64_t> hashes(blocks);
  ForEachPart(blocks, 1, [&](size_t, size_t begin, size_t end) {
    for (size_t b = begin; b < end; ++b) {
      hashes[b] = BlockHash(bytes.substr(b * ContentHashBlock, ContentHashBlock));
    }
  });
  return BlockHash(
      std::string_view(reinterpret_cast<const char*>(hashes.data()), blocks * sizeof(uint64_t)));
}

FileStamp StampOf(const std::string& sPath, std::string_view bytes) {
  FileStamp stamp;
  if (!StatOf(sPath, stamp)) return stamp;
  stamp.Hash = ContentHash(bytes);
  stamp.Known = true;
  return stamp;
}

FileStamp ReadStamp(const std::string& sPath) {
  const FileReadResult read = ReadFileBytes(sPath);
  if (!read.Ok) return FileStamp{};
  return StampOf(sPath, read.Bytes);
}

bool ChangedSince(FileStamp& opened, const std::string& sPath) {
  if (!opened.Known) return false;
  FileStamp now;
  if (!StatOf(sPath, now)) return false;
  if (now.Size != opened.Size) return true;
  if (now.ModifiedNs == opened.ModifiedNs) return false;
  const FileReadResult read = ReadFileBytes(sPath);
  // A file that can no longer be read is not the one that was opened.
  if (!read.Ok) return true;
  if (ContentHash(read.Bytes) != opened.Hash) return true;
  opened.ModifiedNs = now.ModifiedNs;
  return false;
}

}  // namespace quorvin
