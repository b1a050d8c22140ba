#pragma once
// Reading text files as bytes, and writing them whole or not at all.

#include <string>
#include <vector>

namespace quorvin {

struct FileReadResult {
  bool Ok = false;
  std::string Bytes;
  std::string Reason;  // why it could not be read, for the user
};
FileReadResult ReadFileBytes(const std::string& sPath);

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
// new file keeps the old one's permissions; a symbolic link is written
// through to its target.
FileWriteResult WriteFileAtomically(const std::string& sPath, const std::string& bytes);

}  // namespace quorvin
