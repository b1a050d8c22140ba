/*
 * Names the temporaries a write makes, and later finds and deletes the ones left behind.
 * TemporaryTemplate and OwnerOf both build the front of the name with LeadOf, so what one writes
 * the other recognises, even for a shortened base. RemoveStaleTemporaries walks the folder, reads
 * the process id from each matching name and checks the file before unlinking it.
 */
#include "core/stale_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <string_view>

namespace quorvin {

namespace {

constexpr std::string_view kMark = ".~qv";
constexpr size_t kRandomChars = 6;  // what mkstemp puts for XXXXXX

// "." + base + the mark, with base cut short where the whole name would
// pass the longest file name with the longest process id.
std::string LeadOf(const std::string& sBase) {
  constexpr size_t kLongestName = 255;
  // 1 + 4 + 10 + 1 + 6 = 22 bytes go round the base, so a base of more than 233 bytes is cut to
  // its first 233.
  constexpr size_t kRest = 1 + kMark.size() + 10 + 1 + kRandomChars;
  const std::string base =
      sBase.size() + kRest > kLongestName ? sBase.substr(0, kLongestName - kRest) : sBase;
  return "." + base + std::string(kMark);
}

// The process id in name when it is a temporary of base, else 0.
pid_t OwnerOf(std::string_view name, const std::string& sBase) {
  const std::string lead = LeadOf(sBase);
  if (!name.starts_with(lead)) return 0;
  name.remove_prefix(lead.size());
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot == 0 || name.size() - dot - 1 != kRandomChars) return 0;
  long long pid = 0;
  const auto [ptr, error] = std::from_chars(name.data(), name.data() + dot, pid);
  if (error != std::errc() || ptr != name.data() + dot || pid <= 0) return 0;
  for (const char c : name.substr(dot + 1)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return 0;
  }
  return static_cast<pid_t>(pid);
}

// Signal 0 delivers nothing and only tests for the process; a failure other than ESRCH, such as
// EPERM for another user's process, counts as still running.
bool ProcessIsGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string TemporaryTemplate(const std::string& sFolder, const std::string& sBase) {
  return sFolder + "/" + LeadOf(sBase) + std::to_string(getpid()) + ".XXXXXX";
}

int RemoveStaleTemporaries(const std::string& sFolder, const std::string& sBase) {
  DIR* folder = opendir(sFolder.c_str());
  if (folder == nullptr) return 0;
  const int folderFd = dirfd(folder);
  const time_t now = time(nullptr);
  int removed = 0;
  while (const dirent* entry = readdir(folder)) {
    const pid_t pid = OwnerOf(entry->d_name, sBase);
    if (pid == 0) continue;
    struct stat info;
    // A symbolic link is examined itself, not its target, so it fails the regular-file test below
    // and stays.
    if (fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != geteuid()) continue;
    const bool old = now - info.st_mtim.tv_sec > StaleTemporarySeconds;
    const bool orphaned = pid != getpid() && ProcessIsGone(pid);
    if (!old && !orphaned) continue;
    if (unlinkat(folderFd, entry->d_name, 0) == 0) ++removed;
  }
  closedir(folder);
  return removed;
}

}  // namespace quorvin
