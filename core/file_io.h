#pragma once
// Reading text files as bytes, and writing them whole or not at all.

#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

#include "core/fast/touched_allocator.h"

namespace quorvin {

struct FileReadResult {
  bool Ok = false;
  std::string Bytes;
  std::string Reason;  // why it could not be read, for the user
};
// Reads a regular file whole. Anything else (a folder, a named pipe, a
// device) is refused before a byte is read, with the reason; so is a file too
// large for the memory left.
FileReadResult ReadFileBytes(const std::string& sPath);
// The same into a block whose pages are mapped on several cores at once,
// for the district file, which may be large.
struct LargeFileReadResult {
  bool Ok = false;
  LargeText Bytes;
  std::string Reason;
};
LargeFileReadResult ReadLargeFileBytes(const std::string& sPath);
// The reason given when a file, or what is made of it, does not fit in memory.
std::string NoMemoryReason(const std::string& sPath);

// Lines ended by CR LF, LF alone or CR alone; a last line without an end is a
// line too. An empty text has no lines.
std::vector<std::string> SplitLines(const std::string& bytes);
// Every line followed by CR LF.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

struct FileWriteResult {
  bool Ok = false;
  std::string Reason;  // why it could not be written, for the user
};
// Writes a temporary file beside the target, flushes it to disk and renames it
// over the target, so a failure at any point leaves the old file whole. The
// new file keeps the old one's permissions, and its owner and group where the
// user may set them; a symbolic link is written through to its target. Only a
// regular file is replaced. A file-size limit makes the write fail with a
// reason instead of ending the program.
FileWriteResult WriteFileAtomically(const std::string& sPath, const std::string& bytes);

// A test seam standing for a full disk or a failing device. While one is
// alive, the atomic writer fails with Error: at Step::Write once AfterBytes
// bytes have gone into its temporary file (0: the first write), at
// Step::Sync when it flushes the file to disk.
class InjectedWriteFailure {
 public:
  enum class Step { Write, Sync };
  explicit InjectedWriteFailure(Step step, size_t afterBytes = 0, int error = ENOSPC);
  ~InjectedWriteFailure();
  InjectedWriteFailure(const InjectedWriteFailure&) = delete;
  InjectedWriteFailure& operator=(const InjectedWriteFailure&) = delete;

  const Step FailingStep;
  const size_t AfterBytes;
  const int Error;

 private:
  InjectedWriteFailure* previous_;
};

}  // namespace quorvin
