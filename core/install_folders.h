#pragma once
// Where the programs find their own files and propose the user's, whether they
// run from the build folder or from an install.

#include <string>
#include <string_view>
#include <vector>

namespace quorvin {

inline constexpr std::string_view WordListFileName = "qv_lower.txt";

// The folders of an install as the build was configured.
struct InstallFolders {
  std::string BinFolder;    // absolute: where the programs are installed
  std::string DataFolder;   // absolute: where the word list and the examples are installed
  std::string DataFromBin;  // the data folder relative to the bin folder
};
const InstallFolders& ConfiguredInstallFolders();

// The folders searched for the word list, in order: the program's own folder
// (a build folder, or a list the user put beside the program), the data folder
// beside the program's (an install under any prefix, or an unpacked package),
// then the configured data folder. Each folder appears once.
std::vector<std::string> WordListFolders(
    const std::string& sProgramFolder, const InstallFolders& folders = ConfiguredInstallFolders());

// The word list to read: the first of those folders that holds it as a
// readable file. When none does, the path beside the program, so that the
// message about the missing list names the place it is first looked for.
std::string FindWordList(const std::string& sProgramFolder,
                         const InstallFolders& folders = ConfiguredInstallFolders());

// True when sFolder is where an install keeps its programs: the configured
// bin folder, or a folder with the install's data folder beside it.
bool IsInstalledBinFolder(const std::string& sFolder,
                          const InstallFolders& folders = ConfiguredInstallFolders());

// The folder proposed for the user's files when nothing is remembered: the
// program's own folder, as when it runs from its build folder, or sHomeFolder
// when the program's folder is an install's bin or cannot be written.
std::string ProposedUserFolder(const std::string& sProgramFolder, const std::string& sHomeFolder,
                               const InstallFolders& folders = ConfiguredInstallFolders());

}  // namespace quorvin
