#pragma once
// The checker's arguments.

#include <string>
#include <vector>

namespace quorvin {

enum class CheckerCommand { Check, Validate, Rewrite, Help };

struct CommandLine {
  CheckerCommand Command = CheckerCommand::Check;
  std::string WordsFile;  // empty: the word list beside the program
  bool CrossCheck = true;
  std::vector<std::string> Files;  // the files to check
  std::vector<std::string> Texts;  // the texts to validate
  std::string RewriteIn;           // what --rewrite reads
  std::string RewriteOut;          // and where it writes it
  bool Help = false;               // --help anywhere: the usage and nothing else
  std::string UsageError;          // set when the arguments make no sense
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

// What --help prints.
std::string UsageText();

}  // namespace quorvin
