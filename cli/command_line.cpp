#include "cli/command_line.h"

namespace quorvin {

namespace {

CommandLine Refused(std::string sWhy) {
  CommandLine line;
  line.UsageError = std::move(sWhy);
  return line;
}

// One option of the command line. Options may stand anywhere, before or
// after the files; a new option is one more row of the table below.
struct OptionSpec {
  const char* Name;
  const char* Alias;  // another spelling, or nullptr
  // How many arguments after it belong to it; TakesTheRest: all of them,
  // even ones that look like options.
  int Values;
  const char* Missing;  // the complaint when fewer follow
  // Applies the option; returns why it cannot, or "".
  std::string (*Apply)(CommandLine& line, const std::vector<std::string>& values);
};

constexpr int TakesTheRest = -1;

std::string SetCommand(CommandLine& line, CheckerCommand command, const char* name) {
  if (line.Command != CheckerCommand::Check && line.Command != command) {
    return std::string(name) + " cannot be combined with --validate or --rewrite";
  }
  line.Command = command;
  return {};
}

const OptionSpec kOptions[] = {
    {"--help", "-h", 0, "",
     [](CommandLine& line, const std::vector<std::string>&) {
       line.Help = true;
       return std::string();
     }},
    {"--words", nullptr, 1, "--words needs a file",
     [](CommandLine& line, const std::vector<std::string>& values) {
       line.WordsFile = values[0];
       return std::string();
     }},
    {"--no-cross", nullptr, 0, "",
     [](CommandLine& line, const std::vector<std::string>&) {
       line.CrossCheck = false;
       return std::string();
     }},
    {"--validate", nullptr, TakesTheRest, "--validate needs at least one text",
     [](CommandLine& line, const std::vector<std::string>& values) {
       line.Texts = values;
       return SetCommand(line, CheckerCommand::Validate, "--validate");
     }},
    {"--rewrite", nullptr, 2, "--rewrite needs an input and an output file",
     [](CommandLine& line, const std::vector<std::string>& values) {
       line.RewriteIn = values[0];
       line.RewriteOut = values[1];
       return SetCommand(line, CheckerCommand::Rewrite, "--rewrite");
     }},
};

const OptionSpec* FindOption(const std::string& arg) {
  for (const OptionSpec& spec : kOptions) {
    if (arg == spec.Name || (spec.Alias != nullptr && arg == spec.Alias)) return &spec;
  }
  return nullptr;
}

bool LooksLikeOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || !LooksLikeOption(arg)) {
      line.Files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionSpec* spec = FindOption(arg);
    if (spec == nullptr) return Refused("unknown option " + arg);
    const size_t left = args.size() - i - 1;
    const size_t count = spec->Values == TakesTheRest ? left : static_cast<size_t>(spec->Values);
    if (count > left || (spec->Values == TakesTheRest && count == 0)) return Refused(spec->Missing);
    const std::vector<std::string> values(
        args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
        args.begin() + static_cast<std::ptrdiff_t>(i + count) + 1);
    i += count;
    const std::string why = spec->Apply(line, values);
    if (!why.empty()) return Refused(why);
  }

  if (line.Help) {
    line.Command = CheckerCommand::Help;
    return line;
  }
  switch (line.Command) {
    case CheckerCommand::Check:
      if (line.Files.empty()) return Refused("no district file given");
      break;
    case CheckerCommand::Validate:
    case CheckerCommand::Rewrite:
      if (!line.Files.empty()) {
        return Refused(
            std::string(line.Command == CheckerCommand::Validate ? "--validate" : "--rewrite") +
            " takes no district files besides its own");
      }
      break;
    case CheckerCommand::Help:
      break;
  }
  return line;
}

std::string UsageText() {
  return R"(Usage: quorvin-check [--words FILE] [--no-cross] FILE...
       quorvin-check --validate TEXT...
       quorvin-check --rewrite IN OUT
       quorvin-check --help
Options may stand in any order, before or after the files; "--" ends them.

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
