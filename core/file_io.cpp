#include "core/file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>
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

// A stream's bytes in pieces of this size, joined once its end is known,
// so that the whole is copied once rather than at every doubling.
constexpr size_t StreamPieceBytes = size_t{1} << 20;

// Reads fd to its end into bytes; false, with the reason, when it cannot.
// sizeHint: the size known beforehand (0: none, a stream).
// A stream's first bytes, read before: start.
template <typename Text>
bool ReadAll(int fd, const std::string& sPath, size_t sizeHint, std::string_view start, Text& bytes,
             std::string& reason) {
  try {
    if (sizeHint > 0) {
      // The size known now is reserved at once, so the text does not grow by
      // copies; a file that grows while it is read is read to its new end.
      bytes.reserve(sizeHint);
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
      }
    }
    std::vector<std::string> pieces(1, std::string(start));
    pieces.back().reserve(StreamPieceBytes);
    size_t total = start.size();
    for (;;) {
      if (pieces.empty() || pieces.back().size() == StreamPieceBytes) {
        pieces.emplace_back();
        pieces.back().reserve(StreamPieceBytes);
      }
      std::string& piece = pieces.back();
      const size_t used = piece.size();
      piece.resize(StreamPieceBytes);
      const ssize_t got = read(fd, piece.data() + used, StreamPieceBytes - used);
      piece.resize(used + static_cast<size_t>(std::max<ssize_t>(got, 0)));
      if (got < 0) {
        if (errno == EINTR) continue;
        reason = Reason("cannot read", sPath, errno);
        return false;
      }
      if (got == 0) break;
      total += static_cast<size_t>(got);
      if (total > StreamLimitBytes) {
        reason = "cannot read " + sPath + ": more than " + std::to_string(StreamLimitBytes >> 20) +
                 " MB from a stream; give the file by its name";
        return false;
      }
    }
    bytes.reserve(total);
    for (std::string& piece : pieces) {
      bytes.append(piece);
      std::string().swap(piece);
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
bool ReadInto(const std::string& sPath, ReadSource source, Text& bytes, std::string& reason) {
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
  result.Ok = ReadInto(sPath, ReadSource::RegularFile, result.Bytes, result.Reason);
  return result;
}

LargeFileReadResult ReadLargeFileBytes(const std::string& sPath, ReadSource source) {
  LargeFileReadResult result;
  result.Ok = ReadInto(sPath, source, result.Bytes, result.Reason);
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
