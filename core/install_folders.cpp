/*
 * Works out where the word list is read from and which folder to propose for the user's files,
 * from the program's folder and the configured install folders. FindWordList takes the candidates
 * of WordListFolders in order and stops at the first that holds the list; ProposedUserFolder
 * relies on IsInstalledBinFolder before it tests for write access. Paths are built through Joined,
 * so a program folder given as "" means the root throughout. The disk is looked at afresh on each
 * call; only the configured folders are kept.
 */
#include "core/install_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

// Set by the build for this file only, from the install folders it was
// configured with.
#ifndef QUORVIN_INSTALL_BINDIR
#define QUORVIN_INSTALL_BINDIR "/usr/local/bin"
#endif
#ifndef QUORVIN_INSTALL_DATADIR
#define QUORVIN_INSTALL_DATADIR "/usr/local/share/quorvin"
#endif
#ifndef QUORVIN_DATADIR_FROM_BINDIR
#define QUORVIN_DATADIR_FROM_BINDIR "../share/quorvin"
#endif

namespace quorvin {

namespace {

namespace fs = std::filesystem;

bool IsReadableFile(const std::string& sPath) {
  struct stat info {};
  return stat(sPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         access(sPath.c_str(), R_OK) == 0;
}

bool IsFolder(const std::string& sPath) {
  struct stat info {};
  return stat(sPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The same folder however it is written ("bin/../share", a trailing slash, a
// link): resolved where it exists, only tidied where it does not.
std::string Normalised(const std::string& sFolder) {
  std::error_code error;
  // Resolves links and ".." in the part that exists and tidies the rest, so a folder not yet
  // created still gets a key to compare.
  const fs::path canonical = fs::weakly_canonical(sFolder, error);
  fs::path path = error ? fs::path(sFolder).lexically_normal() : canonical;
  std::string text = path.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The programs give the root folder as "" (so that folder + "/" + name works).
std::string Folder(const std::string& sFolder) {
  return sFolder.empty() ? std::string("/") : sFolder;
}

// Adds a slash only where none ends the folder: "" with "qv_lower.txt" gives "/qv_lower.txt", not
// "//qv_lower.txt".
std::string Joined(const std::string& sFolder, std::string_view name) {
  const std::string folder = Folder(sFolder);
  if (folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

}  // namespace

const InstallFolders& ConfiguredInstallFolders() {
  static const InstallFolders folders{QUORVIN_INSTALL_BINDIR, QUORVIN_INSTALL_DATADIR,
                                      QUORVIN_DATADIR_FROM_BINDIR};
  return folders;
}

std::vector<std::string> WordListFolders(const std::string& sProgramFolder,
                                         const InstallFolders& folders) {
  std::vector<std::string> result;
  std::vector<std::string> seen;
  auto add = [&](const std::string& sFolder) {
    if (sFolder.empty()) return;
    // Only the key is normalised; the result keeps the folder as it was given.
    const std::string key = Normalised(sFolder);
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) return;
    seen.push_back(key);
    result.push_back(sFolder);
  };
  add(Folder(sProgramFolder));
  // With "../share/quorvin", a program in /opt/q/bin adds /opt/q/share/quorvin, links aside.
  if (!folders.DataFromBin.empty()) add(Normalised(Joined(sProgramFolder, folders.DataFromBin)));
  add(folders.DataFolder);
  return result;
}

std::string FindWordList(const std::string& sProgramFolder, const InstallFolders& folders) {
  for (const std::string& folder : WordListFolders(sProgramFolder, folders)) {
    const std::string path = Joined(folder, WordListFileName);
    if (IsReadableFile(path)) return path;
  }
  return Joined(sProgramFolder, WordListFileName);
}

bool IsInstalledBinFolder(const std::string& sFolder, const InstallFolders& folders) {
  if (!folders.BinFolder.empty() && Normalised(Folder(sFolder)) == Normalised(folders.BinFolder)) {
    return true;
  }
  // Recognises an install moved to another prefix, which the configured bin folder would not
  // match.
  return !folders.DataFromBin.empty() && IsFolder(Joined(sFolder, folders.DataFromBin));
}

std::string ProposedUserFolder(const std::string& sProgramFolder, const std::string& sHomeFolder,
                               const InstallFolders& folders) {
  if (sHomeFolder.empty()) return sProgramFolder;
  if (IsInstalledBinFolder(sProgramFolder, folders)) return sHomeFolder;
  // Folder is needed here: access fails on an empty path, so the root would count as unwritable
  // even where it is not.
  if (access(Folder(sProgramFolder).c_str(), W_OK) != 0) return sHomeFolder;
  return sProgramFolder;
}

}  // namespace quorvin
