#include "core/file_stamp.h"

#include <sys/stat.h>

#include <functional>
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

}  // namespace

uint64_t ContentHash(std::string_view bytes) {
  // A large file is hashed in blocks on the cores, then the blocks' hashes
  // in their order: the same bytes give the same hash at any thread count.
  if (bytes.size() <= ContentHashBlock) return std::hash<std::string_view>{}(bytes);
  const size_t blocks = (bytes.size() + ContentHashBlock - 1) / ContentHashBlock;
  std::vector<size_t> hashes(blocks);
  ForEachPart(blocks, 1, [&](size_t, size_t begin, size_t end) {
    for (size_t b = begin; b < end; ++b) {
      hashes[b] =
          std::hash<std::string_view>{}(bytes.substr(b * ContentHashBlock, ContentHashBlock));
    }
  });
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(hashes.data()), blocks * sizeof(size_t)));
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
