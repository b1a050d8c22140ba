#pragma once
// What each form of the checker's command line does.

#include <ostream>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace quorvin {

inline constexpr int ExitClean = 0;
inline constexpr int ExitFindings = 1;  // an error line, or an invalid or null text
inline constexpr int ExitTrouble = 2;   // wrong arguments, or a file that cannot be used

// sProgramFolder is where the default word list is looked for first.
int RunChecker(const std::vector<std::string>& args, const std::string& sProgramFolder,
               std::ostream& out, std::ostream& err);

int CheckFiles(const CommandLine& line, const std::string& sProgramFolder, std::ostream& out,
               std::ostream& err);
int ValidateTexts(const std::vector<std::string>& texts, std::ostream& out);
int RewriteFile(const std::string& sIn, const std::string& sOut, std::ostream& err);

}  // namespace quorvin
