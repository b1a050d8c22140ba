#include "core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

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

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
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

mode_t NewFileMode() {
  // A file that did not exist gets the mode an ordinary create would give it.
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

FileReadResult ReadFileBytes(const std::string& sPath) {
  FileReadResult result;
  const int fd = open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.Reason = Reason("cannot open", sPath, errno);
    return result;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      result.Reason = Reason("cannot read", sPath, errno);
      result.Bytes.clear();
      close(fd);
      return result;
    }
    if (got == 0) break;
    result.Bytes.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  result.Ok = true;
  return result;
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
  if (stat(target.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) {
      result.Reason = Reason("cannot write", sPath, EISDIR);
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

  const std::string folder = FolderOf(target);
  const size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = folder + "/." + base + ".XXXXXX";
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
  if (fchmod(fd, mode) != 0) return fail("cannot set the permissions of", errno);
  if (fsync(fd) != 0) return fail("cannot write", errno);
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
  result.Ok = true;
  return result;
}

}  // namespace quorvin
