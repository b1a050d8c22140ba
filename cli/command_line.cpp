#include "cli/command_line.h"

#include <algorithm>
#include <optional>

#include "cli/finding_formatter.h"
#include "core/parallel_work.h"

namespace quorvin {

namespace {

CommandLine Refused(std::string sWhy) {
  CommandLine line;
  line.UsageError = std::move(sWhy);
  return line;
}

// One option of the command line. Options may stand anywhere, before or
// after the files; a new option is one more row of the table below.
struct OptionEntry {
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

// "a", "a or b", "a, b or c".
std::string NamesInWords(const std::vector<std::string>& names) {
  std::string words;
  for (size_t k = 0; k < names.size(); ++k) {
    if (k > 0) words += k + 1 == names.size() ? " or " : ", ";
    words += names[k];
  }
  return words;
}

std::string SetCommand(CommandLine& line, CheckerCommand command, const char* name) {
  if (line.Command != CheckerCommand::Check && line.Command != command) {
    return std::string(name) + " cannot be combined with --validate, --rewrite or --diff";
  }
  line.Command = command;
  return {};
}

const OptionEntry kOptions[] = {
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
    {"--similar", nullptr, 0, "",
     [](CommandLine& line, const std::vector<std::string>&) {
       line.Similar = true;
       return std::string();
     }},
    {"--diff", nullptr, 2, "--diff needs an old and a new file",
     [](CommandLine& line, const std::vector<std::string>& values) {
       line.DiffOld = values[0];
       line.DiffNew = values[1];
       return SetCommand(line, CheckerCommand::Diff, "--diff");
     }},
    {"--threads", nullptr, 1, "--threads needs a count",
     [](CommandLine& line, const std::vector<std::string>& values) {
       const std::optional<unsigned> count = ParseThreadCount(values[0]);
       if (!count) {
         return "--threads needs a count from 1 to " + std::to_string(kMostThreadsAsked) +
                ", not " + values[0];
       }
       line.Threads = *count;
       return std::string();
     }},
    {"--format", nullptr, 1, "--format needs text or json",
     [](CommandLine& line, const std::vector<std::string>& values) {
       const std::vector<std::string> names = FormatNames();
       if (std::find(names.begin(), names.end(), values[0]) == names.end()) {
         return "unknown format " + values[0] + " (" + NamesInWords(names) + ")";
       }
       line.Format = values[0];
       return std::string();
     }},
};

const OptionEntry* FindOption(const std::string& arg) {
  for (const OptionEntry& option : kOptions) {
    if (arg == option.Name || (option.Alias != nullptr && arg == option.Alias)) return &option;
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
    const OptionEntry* option = FindOption(arg);
    if (option == nullptr) return Refused("unknown option " + arg);
    const size_t left = args.size() - i - 1;
    const size_t count =
        option->Values == TakesTheRest ? left : static_cast<size_t>(option->Values);
    if (count > left || (option->Values == TakesTheRest && count == 0)) {
      return Refused(option->Missing);
    }
    const std::vector<std::string> values(
        args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
        args.begin() + static_cast<std::ptrdiff_t>(i + count) + 1);
    i += count;
    const std::string why = option->Apply(line, values);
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
    case CheckerCommand::Diff: {
      const char* name = line.Command == CheckerCommand::Validate  ? "--validate"
                         : line.Command == CheckerCommand::Rewrite ? "--rewrite"
                                                                   : "--diff";
      if (!line.Files.empty()) {
        return Refused(std::string(name) + " takes no district files besides its own");
      }
      // The notes belong to a file's check; a diff or a grade has none.
      if (line.Similar) return Refused(std::string("--similar cannot be combined with ") + name);
      break;
    }
    case CheckerCommand::Help:
      break;
  }
  return line;
}

std::string UsageText() {
  return R"(Usage: quorvin-check [--words FILE] [--no-cross] [--similar] [--format F] FILE...
       quorvin-check [--format F] --validate TEXT...
       quorvin-check [--format F] --diff OLD NEW
       quorvin-check --rewrite IN OUT
       quorvin-check --help
Options may stand in any order, before or after the files; "--" ends them.

Checks district files as the editor does when it opens them, and prints one
line per finding:
  FILE:LINE: error|warning: ...   what the reader reports, and every variation
                                  the editor colours, with the reason it gives
  FILE: warning: ...              district names that occur twice
  FILE: duplicate: ...            duplicates across the whole file
  FILE:LINE: note: ...            with --similar: spellings one edit apart in
                                  two districts
  FILE: D districts, ...          a summary
Texts are read and written in Windows-1252; output is UTF-8.

Options:
  --words FILE     the lowercase word list (default: qv_lower.txt beside
                   the program, else in the installed data folder)
  --no-cross       skip the duplicate check across the whole file
  --similar        also report pairs of names and variations in different
                   districts whose cores (at least 5 bytes) are one edit
                   apart: a byte inserted, deleted or replaced, or two
                   neighbouring bytes swapped, where the duplicate rule's
                   markers and years would let them be duplicates, e.g.
                     FILE:3: note: "Smithton" in District Ashby is one edit
                     from "Smithson" in District Brent (line 9)
                   The summary gains ", S similar pairs"; notes never change
                   the exit status.
  --diff OLD NEW   what changed from OLD to NEW: districts are matched by
                   their line before the first variation, variations and
                   comment, blank and incomplete lines compared as stored;
                   a district without a match is added or removed with its
                   variations. Lines such as
                     NEW:4: added: District Ashby "Ashbie"
                     OLD:7: removed district: Dalby
                     OLD:9: removed line: # old note
                   then OLD -> NEW: A added, R removed, D districts added,
                   E districts removed
  --format F       text (the default) or json: JSON Lines, one object per
                   finding with file, line, severity (error, warning, note,
                   duplicate), district, variation (0 for a name), text and
                   reason, and other for the second entry of a pair; then
                   one object with the summary counts, e.g.
                     {"file":"d.txt","line":3,"severity":"warning",...}
  --validate TEXT  grade each variation text as the reader does: prints
                   valid, warning: ..., invalid: ... or null
  --rewrite IN OUT read IN and write it to OUT as the editor saves it
  --threads N      work on at most N threads (default: the CPUs the program
                   may use, at most 16; or QUORVIN_THREADS); the output is
                   the same for every N
  --help           print this text

Exit status:
  0  nothing wrong (--validate: every text valid or only a warning;
     --rewrite: written; --diff: the same districts and variations)
  1  an error line was printed (--validate: a text is invalid or null;
     --diff: districts or variations differ)
  2  wrong arguments, or a file that cannot be read or written
)";
}

}  // namespace quorvin
