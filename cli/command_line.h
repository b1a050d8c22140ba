#pragma once
// The checker's arguments.

#include <string>
#include <vector>

namespace quorvin {

enum class CheckerCommand { Check, Validate, Rewrite, Diff, Help };

struct CommandLine {
  CheckerCommand Command = CheckerCommand::Check;
  std::string WordsFile;  // empty: the word list beside the program
  bool CrossCheck = true;
  bool Similar = false;            // also the pairs one edit apart across districts
  std::string Format = "text";     // a name of FormatNames()
  unsigned Threads = 0;            // --threads: 0 for the default count
  std::vector<std::string> Files;  // the files to check
  std::vector<std::string> Texts;  // the texts to validate
  std::string RewriteIn;           // what --rewrite reads
  std::string RewriteOut;          // and where it writes it
  std::string DiffOld;             // the two versions --diff compares
  std::string DiffNew;
  bool Help = false;       // --help anywhere: the usage and nothing else
  std::string UsageError;  // set when the arguments make no sense
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

// What --help prints.
std::string UsageText();

}  // namespace quorvin
