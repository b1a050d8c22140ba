#pragma once
// What each form of the checker's command line does.

#include <ostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/findings.h"

namespace quorvin {

inline constexpr int ExitClean = 0;
inline constexpr int ExitFindings = 1;  // an error line, an invalid or null text, two files differ
inline constexpr int ExitTrouble = 2;   // wrong arguments, or a file that cannot be used

// sProgramFolder is where the default word list is looked for first.
int RunChecker(const std::vector<std::string>& args, const std::string& sProgramFolder,
               std::ostream& out, std::ostream& err);

int CheckFiles(const CommandLine& line, const std::string& sProgramFolder, FindingSink& sink,
               std::ostream& err);
int ValidateTexts(const std::vector<std::string>& texts, FindingSink& sink);
// ExitClean when both files hold the same districts and variations,
// ExitFindings when they differ.
int DiffFiles(const std::string& sOld, const std::string& sNew, FindingSink& sink,
              std::ostream& err);
int RewriteFile(const std::string& sIn, const std::string& sOut, std::ostream& err);

}  // namespace quorvin
