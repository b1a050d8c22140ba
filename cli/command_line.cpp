#include "cli/command_line.h"

namespace quorvin {

namespace {

CommandLine Refused(std::string sWhy) {
  CommandLine line;
  line.UsageError = std::move(sWhy);
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  if (args.empty()) return Refused("no district file given");

  const std::string& first = args[0];
  if (first == "--help" || first == "-h") {
    line.Command = CheckerCommand::Help;
    return line;
  }
  if (first == "--validate") {
    // Everything after it is a text, even one that looks like an option.
    if (args.size() < 2) return Refused("--validate needs at least one text");
    line.Command = CheckerCommand::Validate;
    line.Texts.assign(args.begin() + 1, args.end());
    return line;
  }
  if (first == "--rewrite") {
    if (args.size() != 3) return Refused("--rewrite needs an input and an output file");
    line.Command = CheckerCommand::Rewrite;
    line.Files.assign(args.begin() + 1, args.end());
    return line;
  }

  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      line.Files.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      line.Command = CheckerCommand::Help;
      return line;
    } else if (arg == "--words") {
      if (i + 1 == args.size()) return Refused("--words needs a file");
      line.WordsFile = args[++i];
    } else if (arg == "--no-cross") {
      line.CrossCheck = false;
    } else if (arg == "--validate" || arg == "--rewrite") {
      return Refused(arg + " must be the first argument");
    } else {
      return Refused("unknown option " + arg);
    }
  }
  if (line.Files.empty()) return Refused("no district file given");
  return line;
}

std::string UsageText() {
  return R"(Usage: quorvin-check [--words FILE] [--no-cross] FILE...
       quorvin-check --validate TEXT...
       quorvin-check --rewrite IN OUT
       quorvin-check --help

Checks district files as the editor does when it opens them, and prints one
line per finding:
  FILE:LINE: error|warning: ...   what the reader reports, and every variation
                                  the editor colours, with the reason it gives
  FILE: warning: ...              district names that occur twice
  FILE: duplicate: ...            duplicates across the whole file
  FILE: D districts, ...          a summary
Texts are read and written in Windows-1252; output is UTF-8.

Options:
  --words FILE     the lowercase word list (default: qv_lower.txt beside
                   the program, else in the installed data folder)
  --no-cross       skip the duplicate check across the whole file
  --validate TEXT  grade each variation text as the reader does: prints
                   valid, warning: ..., invalid: ... or null
  --rewrite IN OUT read IN and write it to OUT as the editor saves it
  --help           print this text

Exit status:
  0  nothing wrong (--validate: every text valid or only a warning;
     --rewrite: written)
  1  an error line was printed (--validate: a text is invalid or null)
  2  wrong arguments, or a file that cannot be read or written
)";
}

}  // namespace quorvin
