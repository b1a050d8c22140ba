#include "core/file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/stale_temporaries.h"

namespace quorvin {

namespace {

std::string Reason(const std::string& sWhat, const std::string& sPath, int error) {
  return sWhat + " " + sPath + ": " + std::strerror(error);
}

std::string FolderOf(const std::string& sPath) {
  const size_t slash = sPath.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return sPath.substr(0, slash);
}

// Follows a chain of symbolic links to the file they name, so that the link
// itself survives the save and its target gets the new contents. A dangling
// link yields the path it points at, which the save then creates.
bool ResolveLinks(const std::string& sPath, std::string& resolved, std::string& reason) {
  resolved = sPath;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (lstat(resolved.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(resolved.c_str(), target.data(), target.size());
    if (length < 0) {
      reason = Reason("cannot follow the link", resolved, errno);
      return false;
    }
    target.resize(static_cast<size_t>(length));
    if (target.empty() || target[0] != '/') target = FolderOf(resolved) + "/" + target;
    resolved = target;
  }
  reason = Reason("cannot follow the link", sPath, ELOOP);
  return false;
}

// The failure a test has put in the writer's way, if any.
InjectedWriteFailure* activeFailure = nullptr;

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    size_t count = bytes.size() - done;
    if (activeFailure != nullptr &&
        activeFailure->FailingStep == InjectedWriteFailure::Step::Write) {
      if (done >= activeFailure->AfterBytes) {
        errno = activeFailure->Error;
        return false;
      }
      count = std::min(count, activeFailure->AfterBytes - done);
    }
    const ssize_t written = write(fd, bytes.data() + done, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}

bool SyncToDisk(int fd) {
  if (activeFailure != nullptr && activeFailure->FailingStep == InjectedWriteFailure::Step::Sync) {
    errno = activeFailure->Error;
    return false;
  }
  return fsync(fd) == 0;
}

// A file-size limit would otherwise end the program with SIGXFSZ in the middle
// of a save, leaving the temporary file behind. Ignored, the write fails with
// EFBIG like any other. A handler the program installed is left alone.
void IgnoreFileSizeSignal() {
  struct sigaction current;
  if (sigaction(SIGXFSZ, nullptr, &current) != 0) return;
  if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
  }
}

// The new file is the writer's; where the user may, it gets the old file's
// owner and group back (root saving someone else's file, or a user who
// belongs to the file's group). Where not, it stays the user's, as a new file.
void KeepOwner(int fd, const struct stat& old) {
  if (old.st_uid == geteuid() && old.st_gid == getegid()) return;
  if (fchown(fd, old.st_uid, old.st_gid) == 0) return;
  // Not allowed to give the file away: the group alone may be one of the user's.
  const int groupKept = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  (void)groupKept;
}

std::string KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

mode_t NewFileMode() {
  // A file that did not exist gets the mode an ordinary create would give it.
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

namespace {

// The mappings of files alive, for the handler of SIGBUS to tell a page of
// one of them from any other fault. Only atomics are read there; a slot is
// taken and given back under guardedLock. Begin is set last and cleared
// first, so that a slot with a Begin has its other fields.
struct GuardedMapping {
  std::atomic<uintptr_t> Begin{0};
  std::atomic<uintptr_t> End{0};
  std::atomic<const char*> Line{nullptr};
  std::atomic<size_t> LineSize{0};
};
constexpr size_t GuardedMappingCount = 16;
GuardedMapping guarded[GuardedMappingCount];
bool guardedTaken[GuardedMappingCount] = {};
std::mutex guardedLock;
// Set by EndWhenAMappedFileIsCutShort, once the handler is in place.
bool cutShortEnds = false;
std::string cutShortProgram;
std::string cutShortWhat;
std::atomic<int> cutShortStatus{0};
struct sigaction busBefore {};

void WriteToStandardError(const char* text, size_t size) {
  while (size > 0) {
    const ssize_t written = write(STDERR_FILENO, text, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    size -= static_cast<size_t>(written);
  }
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
  for (const GuardedMapping& mapping : guarded) {
    const uintptr_t begin = mapping.Begin.load(std::memory_order_acquire);
    if (begin != 0 && address >= begin && address < mapping.End.load()) {
      WriteToStandardError(mapping.Line.load(), mapping.LineSize.load());
      _exit(cutShortStatus.load());
    }
  }
  // Not a page of a mapped file: handled as it was before. Returning with
  // the default action back in place reads the page again, and that ends
  // the process as it would have.
  if ((busBefore.sa_flags & SA_SIGINFO) != 0 && busBefore.sa_sigaction != nullptr) {
    busBefore.sa_sigaction(signal, info, context);
  } else if (busBefore.sa_handler != SIG_DFL && busBefore.sa_handler != SIG_IGN) {
    busBefore.sa_handler(signal);
  } else {
    sigaction(SIGBUS, &busBefore, nullptr);
  }
}

}  // namespace

// A file mapped read-only, its pages read in at once, known to the handler
// of SIGBUS while it lives.
class FileMapping {
 public:
  // The whole of fd, size bytes, mapped; nothing when it cannot be, or when
  // the handler is not in place or has no slot left.
  static FileMapping* Make(int fd, size_t size, const std::string& sPath) {
    const std::lock_guard<std::mutex> hold(guardedLock);
    if (!cutShortEnds) return nullptr;
    size_t slot = 0;
    while (slot < GuardedMappingCount && guardedTaken[slot]) ++slot;
    if (slot == GuardedMappingCount) return nullptr;
    void* address = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (address == MAP_FAILED) return nullptr;
    auto* mapping = new (std::nothrow) FileMapping();
    if (mapping == nullptr) {
      munmap(address, size);
      return nullptr;
    }
    mapping->address_ = address;
    mapping->size_ = size;
    mapping->slot_ = slot;
    mapping->line_ = cutShortProgram + ": " + sPath + ": " + cutShortWhat + "\n";
    GuardedMapping& entry = guarded[slot];
    guardedTaken[slot] = true;
    entry.Line.store(mapping->line_.data());
    entry.LineSize.store(mapping->line_.size());
    // The handler takes the pages of the whole mapping, the last one's
    // tail past the end included.
    entry.End.store(reinterpret_cast<uintptr_t>(address) + size);
    entry.Begin.store(reinterpret_cast<uintptr_t>(address), std::memory_order_release);
    return mapping;
  }
  ~FileMapping() {
    const std::lock_guard<std::mutex> hold(guardedLock);
    GuardedMapping& entry = guarded[slot_];
    entry.Begin.store(0, std::memory_order_release);
    entry.End.store(0);
    munmap(address_, size_);
    guardedTaken[slot_] = false;
  }
  // Makes text the mapping's bytes, owned by it from now on.
  void HandTo(FileText& text) {
    FileText().swap(text);
    text.mapping_ = this;
    text.data_ = static_cast<const char*>(address_);
    text.size_ = size_;
  }

 private:
  FileMapping() = default;
  void* address_ = nullptr;
  size_t size_ = 0;
  size_t slot_ = 0;
  std::string line_;
};

void EndWhenAMappedFileIsCutShort(const std::string& sProgram, const std::string& sWhat,
                                  int status) {
  const std::lock_guard<std::mutex> hold(guardedLock);
  cutShortProgram = sProgram;
  cutShortWhat = sWhat;
  cutShortStatus.store(status);
  if (cutShortEnds) return;
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGBUS, &action, &busBefore) == 0) cutShortEnds = true;
}

FileText::FileText(std::string_view bytes) { Append(bytes); }

FileText::~FileText() {
  if (mapping_ != nullptr) {
    delete mapping_;
  } else if (growing_) {
    std::free(block_);
  } else if (block_ != nullptr) {
    TouchedAllocator<char>().deallocate(block_, capacity_);
  }
}

void FileText::swap(FileText& other) noexcept {
  std::swap(block_, other.block_);
  std::swap(capacity_, other.capacity_);
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(mapping_, other.mapping_);
  std::swap(growing_, other.growing_);
}

void FileText::Reserve(size_t capacity) {
  if (growing_) return ReserveGrowing(capacity);
  if (capacity <= capacity_) return;
  char* block = TouchedAllocator<char>().allocate(capacity);
  if (size_ > 0) std::memcpy(block, data_, size_);
  if (block_ != nullptr) TouchedAllocator<char>().deallocate(block_, capacity_);
  block_ = block;
  capacity_ = capacity;
  data_ = block_;
}

void FileText::ReserveGrowing(size_t capacity) {
  if (capacity <= capacity_) return;
  // A block this large is mapped apart by the heap, so growing it remaps
  // its pages in place of a copy.
  void* block = std::realloc(growing_ ? block_ : nullptr, capacity);
  if (block == nullptr) throw std::bad_alloc();
  block_ = static_cast<char*>(block);
  growing_ = true;
  capacity_ = capacity;
  data_ = block_;
}

void FileText::Append(std::string_view bytes) {
  if (bytes.empty()) return;
  if (Room() < bytes.size()) Reserve(std::max(size_ + bytes.size(), 2 * capacity_));
  std::memcpy(End(), bytes.data(), bytes.size());
  Grew(bytes.size());
}

namespace {

// A stream's first room, and the pipe's size asked for it.
constexpr size_t StreamPieceBytes = size_t{1} << 20;

// Reads a regular file straight into the room the size known beforehand
// leaves in bytes, so that its bytes are copied once; a file that grows
// while it is read is read to its new end.
bool ReadStraight(int fd, const std::string& sPath, size_t sizeHint, FileText& bytes,
                  std::string& reason) {
  bytes.Reserve(sizeHint);
  // Once the room is full, whether more comes is asked with a small buffer,
  // so that a file of the size known is never moved.
  char more[65536];
  for (;;) {
    const bool full = bytes.Room() == 0;
    char* into = full ? more : bytes.End();
    const size_t room = full ? sizeof more : bytes.Room();
    const ssize_t got = read(fd, into, room);
    if (got < 0) {
      if (errno == EINTR) continue;
      reason = Reason("cannot read", sPath, errno);
      return false;
    }
    if (got == 0) return true;
    if (full) {
      bytes.Append(std::string_view(more, static_cast<size_t>(got)));
    } else {
      bytes.Grew(static_cast<size_t>(got));
    }
  }
}

std::string StreamTooLongReason(const std::string& sPath) {
  return "cannot read " + sPath + ": more than " + std::to_string(StreamLimitBytes >> 20) +
         " MB from a stream; give the file by its name";
}

// Reads a stream to its end straight into bytes, which grow as it comes:
// each byte is copied once, and no page is cleared twice.
bool ReadStreamStraight(int fd, const std::string& sPath, std::string_view start,
                        FileText& bytes, std::string& reason) {
  bytes.ReserveGrowing(std::max(StreamPieceBytes, 2 * start.size()));
  bytes.Append(start);
  for (;;) {
    if (bytes.Room() == 0) bytes.ReserveGrowing(2 * bytes.size());
    const ssize_t got = read(fd, bytes.End(), bytes.Room());
    if (got < 0) {
      if (errno == EINTR) continue;
      reason = Reason("cannot read", sPath, errno);
      return false;
    }
    if (got == 0) return true;
    bytes.Grew(static_cast<size_t>(got));
    if (bytes.size() > StreamLimitBytes) {
      reason = StreamTooLongReason(sPath);
      return false;
    }
  }
}

// Reads fd to its end into bytes; false, with the reason, when it cannot.
// sizeHint: the size known beforehand (0: none, a stream).
// A stream's first bytes, read before: start.
template <typename Text>
bool ReadAll(int fd, const std::string& sPath, size_t sizeHint, std::string_view start, Text& bytes,
             std::string& reason) {
  try {
    if constexpr (std::is_same_v<Text, FileText>) {
      if (sizeHint > 0) return ReadStraight(fd, sPath, sizeHint, bytes, reason);
      return ReadStreamStraight(fd, sPath, start, bytes, reason);
    } else {
      // A small file's bytes: the size known now is reserved at once, so the
      // text does not grow by copies; a file that grows while it is read is
      // read to its new end, one of no known size up to the stream's limit.
      bytes.reserve(sizeHint);
      bytes.append(start);
      char buffer[65536];
      for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
          if (errno == EINTR) continue;
          reason = Reason("cannot read", sPath, errno);
          return false;
        }
        if (got == 0) return true;
        bytes.append(buffer, static_cast<size_t>(got));
        if (sizeHint == 0 && bytes.size() > StreamLimitBytes) {
          reason = StreamTooLongReason(sPath);
          return false;
        }
      }
    }
  } catch (const std::bad_alloc&) {
    reason = NoMemoryReason(sPath);
    return false;
  } catch (const std::length_error&) {
    reason = NoMemoryReason(sPath);
    return false;
  }
  return true;
}

// Reads sPath (or standard input) whole into bytes; false, with the reason,
// when it cannot.
template <typename Text>
bool ReadInto(const std::string& sPath, ReadSource source, [[maybe_unused]] FileHolding holding,
              Text& bytes, std::string& reason) {
  const bool standardInput = source == ReadSource::StandardInput;
  // Opened without blocking: a named pipe that nobody writes to would hold
  // open() for ever. What is opened is checked before a byte is read.
  const int fd =
      standardInput ? 0 : open(sPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    reason = Reason("cannot open", sPath, errno);
    return false;
  }
  const auto fail = [&](std::string sReason) {
    if (!standardInput) close(fd);
    Text().swap(bytes);
    reason = std::move(sReason);
    return false;
  };
  struct stat info;
  if (fstat(fd, &info) != 0) return fail(Reason("cannot read", sPath, errno));
  // A device such as /dev/zero never ends, and a pipe may never deliver.
  if (S_ISDIR(info.st_mode)) return fail(Reason("cannot read", sPath, EISDIR));
  const bool stream = S_ISFIFO(info.st_mode) && source != ReadSource::RegularFile;
  if (!S_ISREG(info.st_mode) && !stream && !standardInput) {
    return fail("cannot read " + sPath + ": it is " + KindOf(info.st_mode) +
                ", not a regular file");
  }
  // A named pipe that nobody writes to ends at once, and is refused as before
  // rather than read as an empty file; one with a writer is read to its end.
  char first[4096];
  size_t firstSize = 0;
  if (stream && !standardInput) {
    ssize_t got = -1;
    do {
      got = read(fd, first, sizeof first);
    } while (got < 0 && errno == EINTR);
    if (got == 0) {
      return fail("cannot read " + sPath + ": it is " + KindOf(info.st_mode) +
                  ", not a regular file");
    }
    if (got < 0 && errno != EAGAIN) return fail(Reason("cannot read", sPath, errno));
    firstSize = got > 0 ? static_cast<size_t>(got) : 0;
  }
  if (!standardInput) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
#ifdef F_SETPIPE_SZ
  // A larger pipe lets the writer run further ahead between reads.
  if (stream) fcntl(fd, F_SETPIPE_SZ, static_cast<int>(StreamPieceBytes));
#endif
  const size_t sizeHint = S_ISREG(info.st_mode) ? static_cast<size_t>(info.st_size) : 0;
  if constexpr (std::is_same_v<Text, FileText>) {
    if (holding == FileHolding::MappedWhereAble && !standardInput && sizeHint > 0) {
      if (FileMapping* mapping = FileMapping::Make(fd, sizeHint, sPath)) {
        mapping->HandTo(bytes);
        close(fd);
        return true;
      }
    }
  }
  std::string why;
  if (!ReadAll(fd, sPath, sizeHint, std::string_view(first, firstSize), bytes, why)) {
    return fail(std::move(why));
  }
  if (!standardInput) close(fd);
  return true;
}

}  // namespace

FileReadResult ReadFileBytes(const std::string& sPath) {
  FileReadResult result;
  result.Ok = ReadInto(sPath, ReadSource::RegularFile, FileHolding::InMemory, result.Bytes,
                       result.Reason);
  return result;
}

LargeFileReadResult ReadLargeFileBytes(const std::string& sPath, ReadSource source,
                                       FileHolding holding) {
  LargeFileReadResult result;
  result.Ok = ReadInto(sPath, source, holding, result.Bytes, result.Reason);
  return result;
}

std::string NoMemoryReason(const std::string& sPath) {
  return "cannot read " + sPath + ": not enough memory to hold it";
}

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(bytes, start, i - start);
      i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < bytes.size()) lines.emplace_back(bytes, start, bytes.size() - start);
  return lines;
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
  std::string bytes;
  size_t total = 0;
  for (const std::string& line : lines) total += line.size() + 2;
  bytes.reserve(total);
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

FileWriteResult WriteFileAtomically(const std::string& sPath, const std::string& bytes) {
  FileWriteResult result;
  std::string target;
  if (!ResolveLinks(sPath, target, result.Reason)) return result;

  mode_t mode = NewFileMode();
  struct stat existing;
  const bool replacing = stat(target.c_str(), &existing) == 0;
  if (replacing) {
    if (S_ISDIR(existing.st_mode)) {
      result.Reason = Reason("cannot write", sPath, EISDIR);
      return result;
    }
    // A rename over a device or a pipe would put a plain file in its place.
    if (!S_ISREG(existing.st_mode)) {
      result.Reason =
          "cannot write " + sPath + ": it is " + KindOf(existing.st_mode) + ", not a regular file";
      return result;
    }
    // Replacing by rename would succeed on a file the user may not write;
    // refuse it as writing in place would.
    if (access(target.c_str(), W_OK) != 0) {
      result.Reason = Reason("cannot write", sPath, errno);
      return result;
    }
    mode = existing.st_mode & 07777;
  }

  IgnoreFileSizeSignal();
  const std::string folder = FolderOf(target);
  const size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = TemporaryTemplate(folder, base);
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    result.Reason = Reason("cannot create a file in", folder, errno);
    return result;
  }

  const auto fail = [&](const std::string& sWhat, int error) {
    close(fd);
    unlink(temp.c_str());
    result.Reason = Reason(sWhat, sPath, error);
    return result;
  };
  if (!WriteAll(fd, bytes)) return fail("cannot write", errno);
  if (replacing) KeepOwner(fd, existing);
  // After the owner, which clears the set-id bits.
  if (fchmod(fd, mode) != 0) return fail("cannot set the permissions of", errno);
  if (!SyncToDisk(fd)) return fail("cannot write", errno);
  if (close(fd) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    result.Reason = Reason("cannot write", sPath, error);
    return result;
  }
  if (rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    result.Reason = Reason("cannot replace", sPath, error);
    return result;
  }

  // The new contents are in place; making the rename itself durable is best
  // effort, as some file systems cannot sync a folder.
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    fsync(folderFd);
    close(folderFd);
  }
  // What an earlier write that was killed part-way left behind.
  RemoveStaleTemporaries(folder, base);
  result.Ok = true;
  return result;
}

InjectedWriteFailure::InjectedWriteFailure(Step step, size_t afterBytes, int error)
    : FailingStep(step), AfterBytes(afterBytes), Error(error), previous_(activeFailure) {
  activeFailure = this;
}

InjectedWriteFailure::~InjectedWriteFailure() { activeFailure = previous_; }

}  // namespace quorvin
