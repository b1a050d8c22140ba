#pragma once
// Reading text files as bytes, and writing them whole or not at all.

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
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
// The bytes of a large file as a reader holds them, read only: in a block of
// memory of their own (mapped on several cores at once as it is taken), or
// mapped from the file itself, so that they are the system's cached pages of
// the file and none is cleared or copied.
class FileText {
 public:
  FileText() noexcept = default;
  // A copy of bytes, in memory.
  explicit FileText(std::string_view bytes);
  FileText(FileText&& other) noexcept { swap(other); }
  FileText& operator=(FileText&& other) noexcept {
    FileText(std::move(other)).swap(*this);
    return *this;
  }
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;
  ~FileText();

  std::string_view View() const noexcept { return {data_, size_}; }
  operator std::string_view() const noexcept { return View(); }
  const char* data() const noexcept { return data_; }
  size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  // Whether the bytes are the file's own pages rather than a copy.
  bool Mapped() const noexcept { return mapping_ != nullptr; }
  void swap(FileText& other) noexcept;

  // For the reader filling a text in memory: room for at least capacity
  // bytes in all (the bytes held so far kept), then the room left after
  // them, and the bytes written there counted in.
  void Reserve(size_t capacity);
  // The same for a stream, whose size is not known: its pages are taken as
  // the bytes reach them, and growing moves the pages rather than copying
  // the bytes. Asked first of an empty text; Reserve grows it so after it.
  void ReserveGrowing(size_t capacity);
  size_t Room() const noexcept { return capacity_ - size_; }
  char* End() noexcept { return block_ + size_; }
  void Grew(size_t count) noexcept { size_ += count; }
  void Append(std::string_view bytes);

 private:
  friend class FileMapping;
  char* block_ = nullptr;  // in memory: the block, capacity_ bytes
  size_t capacity_ = 0;
  const char* data_ = nullptr;
  size_t size_ = 0;
  class FileMapping* mapping_ = nullptr;  // mapped: the mapping
  bool growing_ = false;  // the block is the heap's, grown by ReserveGrowing
};

// The same into a FileText.
struct LargeFileReadResult {
  bool Ok = false;
  FileText Bytes;
  std::string Reason;
};
// Where the bytes come from. RegularFile: sPath must name a regular file, as
// above. FileOrPipe: a named pipe is read too, as a stream to its end.
// StandardInput: what stands on standard input, a file or a stream; sPath is
// only the name the reasons give it. A stream is read into memory once and
// may be at most StreamLimitBytes.
enum class ReadSource { RegularFile, FileOrPipe, StandardInput };
inline constexpr size_t StreamLimitBytes = size_t{1} << 30;
// How the bytes are held. InMemory: read into memory, for a reader that
// keeps them while the file may change on disk. MappedWhereAble: a regular
// file named by sPath is mapped, for a program that reads it once and ends,
// once EndWhenAMappedFileIsCutShort has said how; an empty file, one that
// cannot be mapped, standard input and a stream are read into memory.
enum class FileHolding { InMemory, MappedWhereAble };
LargeFileReadResult ReadLargeFileBytes(const std::string& sPath,
                                       ReadSource source = ReadSource::RegularFile,
                                       FileHolding holding = FileHolding::InMemory);
// A mapped file that another program cuts short leaves pages past its new
// end that cannot be read: reading one raises SIGBUS. Once this is called,
// such a read writes "<sProgram>: <the file's name>: <sWhat>" and a line end
// on standard error and ends the process at once with status; a SIGBUS for
// anything else goes on as before. Until it is called nothing is mapped.
void EndWhenAMappedFileIsCutShort(const std::string& sProgram, const std::string& sWhat,
                                  int status);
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
