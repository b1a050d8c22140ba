#pragma once
// What the editor remembers of a file it opened, to tell at Save or when the
// window comes back to the front whether another program has changed it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvin {

struct FileStamp {
  bool Known = false;  // false: nothing remembered, nothing to compare
  uint64_t Size = 0;
  int64_t ModifiedNs = 0;  // modification time, nanoseconds since the epoch
  uint64_t Hash = 0;       // of the contents
};

// The hash of a file's contents that stamps compare. Not stable across
// builds: it is only ever compared within one run. Contents longer than
// ContentHashBlock are hashed a block at a time on the cores.
inline constexpr size_t ContentHashBlock = size_t{1} << 20;
uint64_t ContentHash(std::string_view bytes);

// The stamp of sPath now, with bytes as its contents (the bytes just read
// from it or written to it). Not Known when it cannot be looked at.
FileStamp StampOf(const std::string& sPath, std::string_view bytes);
// The stamp of sPath now, its contents read again.
FileStamp ReadStamp(const std::string& sPath);

// Whether sPath differs from what opened remembers: another size, or another
// modification time with other contents. A file only touched is the same
// file: its new time goes into opened, so it is not read again. A file that
// is gone has nothing left to lose: not changed.
bool ChangedSince(FileStamp& opened, const std::string& sPath);

}  // namespace quorvin
