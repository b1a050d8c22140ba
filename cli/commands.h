#pragma once
// What each form of the checker's command line does.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/finding_formatter.h"

namespace quorvin {

inline constexpr int ExitClean = 0;
inline constexpr int ExitFindings = 1;  // an error line, an invalid or null text, two files differ
inline constexpr int ExitTrouble = 2;   // wrong arguments, or a file that cannot be used

struct QuietRead;

// The file name that stands for standard input (and for --rewrite's output,
// standard output).
inline constexpr const char* StandardStreamName = "-";

// Runs the command the arguments name, its report to out, its complaints to
// err; returns the exit status. sProgramFolder is where the default word
// list is looked for first. With lastRead, the records of the last file
// checked are handed to the caller instead of given back here.
int RunChecker(const std::vector<std::string>& args, const std::string& sProgramFolder,
               std::ostream& out, std::ostream& err,
               std::unique_ptr<QuietRead>* lastRead = nullptr);

int CheckFiles(const CommandLine& line, const std::string& sProgramFolder,
               FindingFormatter& formatter, std::ostream& err,
               std::unique_ptr<QuietRead>* lastRead = nullptr);
int ValidateTexts(const std::vector<std::string>& texts, FindingFormatter& formatter);
// ExitClean when both files hold the same districts and variations,
// ExitFindings when they differ.
int DiffFiles(const std::string& sOld, const std::string& sNew, FindingFormatter& formatter,
              std::ostream& err);
// Writes IN as the editor saves it to OUT ("-": to out), then tells err
// each change it made to a line unless quiet.
int RewriteFile(const std::string& sIn, const std::string& sOut, bool quiet, std::ostream& out,
                std::ostream& err);

}  // namespace quorvin
