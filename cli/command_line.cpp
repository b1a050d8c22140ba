/*
 * Turns the program's arguments into one CommandLine, or into one that carries only the reason for
 * refusing them. ParseCommandLine walks the arguments once from left to right: options are looked
 * up in a table whose rows store their values into the line, and the rest become files or texts
 * depending on the command chosen so far. Rules that need the whole line, such as which options go
 * together, are checked after the walk. An empty string means success throughout, and the first
 * complaint ends the parse. The version and usage texts are made here too.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "cli/finding_formatter.h"
#include "core/code_page.h"
#include "core/parallel_work.h"

namespace quorvin {

namespace {

// Starts from a new CommandLine, so nothing parsed before the complaint reaches the caller beside
// UsageError.
CommandLine Refused(std::string sWhy) {
  CommandLine line;
  line.UsageError = std::move(sWhy);
  return line;
}

// One option of the command line. Options may stand anywhere, before or
// after the files and texts; "--" ends them. A new option is one more row of
// the table below.
struct OptionEntry {
  // Compared whole, dashes included: a shortened spelling such as --form is unknown.
  const char* Name;
  const char* Alias;  // another spelling, or nullptr
  // How many arguments after it belong to it; the first may also follow the
  // name after "=", as in --format=json.
  int Values;
  // Left empty in rows that take no values: they want 0 arguments, which is never more than
  // remain, so it is not shown.
  const char* Missing;  // the complaint when fewer follow
  // Applies the option; returns why it cannot, or "".
  std::string (*Apply)(CommandLine& line, const std::vector<std::string>& values);
};

// "a", "a or b", "a, b or c".
std::string NamesInWords(const std::vector<std::string>& names) {
  std::string words;
  for (size_t k = 0; k < names.size(); ++k) {
    // With three names, k = 1 puts ", " and k = 2, the last, puts " or "; with two, k = 1 is
    // already the last.
    if (k > 0) words += k + 1 == names.size() ? " or " : ", ";
    words += names[k];
  }
  return words;
}

// Check stands for no command chosen yet. The first of the three options sets its command, the
// same one again passes, and a different one is refused, whichever came first.
std::string SetCommand(CommandLine& line, CheckerCommand command, const char* name) {
  if (line.Command != CheckerCommand::Check && line.Command != command) {
    return std::string(name) + " cannot be combined with --validate, --rewrite or --diff";
  }
  line.Command = command;
  return {};
}

// Cannot fail; it returns the empty string so that a row can set its flag and report success in
// one statement.
std::string Flag(bool& flag) {
  flag = true;
  return {};
}

// The order of the rows does not matter, as names are matched whole. ParseCommandLine calls Apply
// with exactly Values elements, so a row may index values up to that count without checking. The
// lambdas capture nothing, which is what lets them convert to the plain function pointer.
const OptionEntry kOptions[] = {
    {"--help", "-h", 0, "",
     [](CommandLine& line, const std::vector<std::string>&) { return Flag(line.Help); }},
    {"--version", nullptr, 0, "",
     [](CommandLine& line, const std::vector<std::string>&) { return Flag(line.Version); }},
    {"--words", nullptr, 1, "--words needs a file",
     [](CommandLine& line, const std::vector<std::string>& values) {
       // A repeated option overwrites the earlier value, so the last --words counts.
       line.WordsFile = values[0];
       return std::string();
     }},
    {"--no-cross", nullptr, 0, "",
     [](CommandLine& line, const std::vector<std::string>&) {
       line.CrossCheck = false;
       return std::string();
     }},
    // The texts are the arguments that are not options from here on.
    {"--validate", nullptr, 0, "",
     [](CommandLine& line, const std::vector<std::string>&) {
       // Takes effect from its place in the line: in "a.txt --validate b", a.txt has already gone
       // to Files, and the check after the walk refuses the line for it.
       return SetCommand(line, CheckerCommand::Validate, "--validate");
     }},
    {"--rewrite", nullptr, 2, "--rewrite needs an input and an output file",
     [](CommandLine& line, const std::vector<std::string>& values) {
       // The paths are stored before SetCommand may refuse; in that case Refused returns a new
       // line without them.
       line.RewriteIn = values[0];
       line.RewriteOut = values[1];
       return SetCommand(line, CheckerCommand::Rewrite, "--rewrite");
     }},
    {"--quiet", "-q", 0, "",
     [](CommandLine& line, const std::vector<std::string>&) { return Flag(line.Quiet); }},
    {"--similar", nullptr, 0, "",
     [](CommandLine& line, const std::vector<std::string>&) { return Flag(line.Similar); }},
    {"--diff", nullptr, 2, "--diff needs an old and a new file",
     [](CommandLine& line, const std::vector<std::string>& values) {
       line.DiffOld = values[0];
       line.DiffNew = values[1];
       return SetCommand(line, CheckerCommand::Diff, "--diff");
     }},
    {"--threads", nullptr, 1, "--threads needs a count",
     [](CommandLine& line, const std::vector<std::string>& values) {
       // No value means the text was not an acceptable count; the complaint then repeats it beside
       // the highest count allowed.
       const std::optional<unsigned> count = ParseThreadCount(values[0]);
       if (!count) {
         return "--threads needs a count from 1 to " + std::to_string(kMostThreadsAsked) +
                ", not " + values[0];
       }
       line.Threads = *count;
       return std::string();
     }},
    {"--format", nullptr, 1, "--format needs text, json or sarif",
     [](CommandLine& line, const std::vector<std::string>& values) {
       // The accepted names come from FormatNames, but this row's complaint for a missing value
       // and the usage text spell them out by hand, so a new format has to be added there as well.
       const std::vector<std::string> names = FormatNames();
       if (std::find(names.begin(), names.end(), values[0]) == names.end()) {
         return "unknown format " + values[0] + " (" + NamesInWords(names) + ")";
       }
       line.Format = values[0];
       return std::string();
     }},
};

// The pointer is into the static table, so it stays valid for the whole run; nullptr means no row
// matches.
const OptionEntry* FindOption(std::string_view arg) {
  for (const OptionEntry& option : kOptions) {
    // The alias is tested for nullptr first because comparing a string_view with a null char
    // pointer would read through it.
    if (arg == option.Name || (option.Alias != nullptr && arg == option.Alias)) return &option;
  }
  return nullptr;
}

// "-" alone is a file name: standard input.
bool LooksLikeOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// "U+0141", as characters are named.
std::string CodePointName(char32_t codePoint) {
  // Room for "U+", the eight hex digits a 32-bit value can need and the final zero: 11 bytes.
  char digits[16];
  std::snprintf(digits, sizeof digits, "U+%04X", static_cast<unsigned>(codePoint));
  return digits;
}

// A text as the terminal gave it (UTF-8) in the file's code page, or why
// it cannot be.
std::string TextInCodePage(const std::string& arg, std::string& text) {
  // text is written only when the conversion succeeds; on either complaint it keeps what it had.
  const CodePageConversion converted = ConvertUtf8ToCodePage(arg);
  if (converted.Ok) {
    text = converted.Text;
    return {};
  }
  // The offset counts from 0 and the message from 1, so a bad first byte is told as byte 1.
  if (converted.InvalidUtf8) {
    return "the text \"" + arg + "\" is not UTF-8 (byte " +
           std::to_string(converted.BadOffset + 1) + ")";
  }
  return "the text \"" + arg + "\" holds " + converted.Lacking + " (" +
         CodePointName(converted.LackingCodePoint) + "), which Windows-1252 does not have";
}

// An argument that is no option: a text once --validate has been seen,
// else a district file.
std::string AddOperand(CommandLine& line, const std::string& arg) {
  // Goes by the command at this point of the walk, not the final one. The files of --rewrite and
  // --diff do not come here, as they are taken as those options' values.
  if (line.Command != CheckerCommand::Validate) {
    line.Files.push_back(arg);
    return {};
  }
  std::string text;
  const std::string why = TextInCodePage(arg, text);
  if (why.empty()) line.Texts.push_back(std::move(text));
  return why;
}

}  // namespace

// Parsing starts at element 0, so args must not include the program's name. A wrong argument is
// refused even beside --help, because the walk ends before --help is looked at.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument and "-" count as operands too, and after "--" so does anything that starts
    // with a dash.
    if (optionsEnded || !LooksLikeOption(arg)) {
      const std::string why = AddOperand(line, arg);
      if (!why.empty()) return Refused(why);
      continue;
    }
    // Only the first "--" gets here; a second one is an operand, as optionsEnded is tested before
    // it.
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // --name=value gives the first value in the same argument.
    const size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    // For --format=json, equals is 8 and the name is the first 8 characters; without "=", npos
    // makes substr keep the whole argument. Only arguments starting with "--" are split, so -q=1
    // is looked up whole and is unknown.
    const std::string_view name = std::string_view(arg).substr(0, equals);
    const OptionEntry* option = FindOption(name);
    if (option == nullptr) return Refused("unknown option " + std::string(name));
    std::vector<std::string> values;
    if (equals != std::string::npos) {
      if (option->Values == 0) return Refused(std::string(name) + " takes no value");
      // Only the first "=" divides: --words=a=b gives "a=b". An empty value, as in --words=, still
      // counts as given.
      values.push_back(arg.substr(equals + 1));
    }
    // Cannot wrap below zero: a value is present only if the option takes at least one. --diff=old
    // wants 2 - 1 = 1 more argument.
    const size_t wanted = static_cast<size_t>(option->Values) - values.size();
    // i is below args.size(), so the subtraction does not wrap; at the last argument it leaves 0.
    if (wanted > args.size() - i - 1) return Refused(option->Missing);
    // Values are taken as they stand, even with a leading dash: "--words --quiet" reads a file
    // named --quiet. Moving i on keeps the walk from seeing them again as operands.
    for (size_t k = 0; k < wanted; ++k) values.push_back(args[++i]);
    const std::string why = option->Apply(line, values);
    if (!why.empty()) return Refused(why);
  }

  // Help wins over version, and both replace any other command. Returning here skips the checks
  // below, so --help needs no file.
  if (line.Help || line.Version) {
    line.Command = line.Help ? CheckerCommand::Help : CheckerCommand::Version;
    return line;
  }
  // Checked only now because --quiet may stand before the --rewrite it belongs to.
  if (line.Quiet && line.Command != CheckerCommand::Rewrite) {
    return Refused("--quiet goes only with --rewrite");
  }
  switch (line.Command) {
    case CheckerCommand::Check:
      if (line.Files.empty()) return Refused("no district file given");
      break;
    case CheckerCommand::Validate:
    case CheckerCommand::Rewrite:
    case CheckerCommand::Diff: {
      // The spelling the complaints below use for the command.
      const char* name = line.Command == CheckerCommand::Validate  ? "--validate"
                         : line.Command == CheckerCommand::Rewrite ? "--rewrite"
                                                                   : "--diff";
      // Catches a third file after --diff OLD NEW, and files given before --validate.
      if (!line.Files.empty()) {
        return Refused(std::string(name) + " takes no district files besides its own");
      }
      if (line.Command == CheckerCommand::Validate && line.Texts.empty()) {
        return Refused("--validate needs at least one text");
      }
      // The notes belong to a file's check; a diff or a grade has none.
      if (line.Similar) return Refused(std::string("--similar cannot be combined with ") + name);
      break;
    }
    // Both have already returned above; they are listed because the switch has no default.
    case CheckerCommand::Help:
    case CheckerCommand::Version:
      break;
  }
  return line;
}

std::string VersionText() {
  // Ends with its own newline, as the usage text does.
  return std::string("quorvin-check (Quorvin Editor) ") + QUORVIN_VERSION + "\n";
}

std::string UsageText() {
  // A raw string, printed exactly as laid out here. It ends at the first closing parenthesis
  // directly followed by a double quote, so the text must not contain that pair. It is not built
  // from kOptions: a new row there needs its lines here too.
  return R"(Usage: quorvin-check [--words FILE] [--no-cross] [--similar] [--format F] FILE...
       quorvin-check [--format F] --validate TEXT...
       quorvin-check [--format F] --diff OLD NEW
       quorvin-check [--quiet] --rewrite IN OUT
       quorvin-check --help | --version
Options may stand in any order, before or after the files and texts; "--"
ends them. An option's value may follow it as --format=json. A FILE (or IN)
of "-" is standard input, an OUT of "-" standard output; a named pipe is
read to its end.

Checks district files as the editor does when it opens them, and prints one
line per finding:
  FILE:LINE: error|warning: ...   what the reader reports, and every variation
                                  the editor colours, with the reason it gives
  FILE:LINE: warning: ...         district names that occur twice, at the
                                  later line; duplicates across the whole
                                  file, the other's line after them
  FILE:LINE: note: ...            with --similar: clusters of spellings one
                                  edit apart across districts
  FILE: D districts, ...          a summary
Files are read and written in Windows-1252; output is UTF-8, and texts given
on the command line are taken as UTF-8.

Options:
  --words FILE     the lowercase word list (default: qv_lower.txt beside
                   the program, else in the installed data folder)
  --no-cross       skip the duplicate check across the whole file
  --similar        also report clusters of names and variations in
                   different districts whose cores (at least 5 bytes) are
                   one edit apart: a byte inserted, deleted or replaced, or
                   two neighbouring bytes swapped, where the duplicate
                   rule's markers and years would let them be duplicates.
                   A cluster holds the spellings linked so, directly or
                   through others, and is printed once, one note per
                   district in it, its size on the first, e.g.
                     FILE:3: note: "Smithton" in District Ashby is one edit
                     from "Smithson" (line 9): a cluster of 2 spellings in
                     2 districts
                   naming up to three of the district's spellings (with
                   their slots where a text is there twice) and the first
                   one edit from them ("and others" if there are more).
                   The summary gains ", S similar pairs in C clusters";
                   notes never change the exit status.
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
  --format F       text (the default), json or sarif. json: JSON Lines, one
                   object per finding with file, line, severity (error,
                   warning, note), kind (read, variation, duplicated-name,
                   duplicate-pair, similar, grade, change), district,
                   variation (0 for a name), text and reason, and other for
                   the second entry of a pair (a note's also cluster,
                   members, more_others, and on a cluster's first note
                   cluster_members); then one object with the summary
                   counts, e.g.
                     {"file":"d.txt","line":3,"severity":"warning",...}
                   sarif: one SARIF 2.1.0 document for code scanning, a
                   rule per kind, a result per finding with file and line
  --validate TEXT  grade each variation text as the reader does: prints
                   valid, warning: ..., invalid: ... or null
  --rewrite IN OUT read IN and write it to OUT as the editor saves it; each
                   change to a line (blank and lone-tab variations removed,
                   spaces trimmed) is told on standard error as
                     IN:LINE: warning: ...
  --quiet, -q      with --rewrite: tell no changes
  --threads N      work on at most N threads (default: the CPUs the program
                   may use, at most 16; or QUORVIN_THREADS); the output is
                   the same for every N
  --help, -h       print this text
  --version        print the program's name and version

Exit status:
  0  nothing wrong (--validate: every text valid or only a warning;
     --rewrite: written; --diff: the same districts and variations)
  1  an error line was printed (--validate: a text is invalid or null;
     --diff: districts or variations differ)
  2  wrong arguments (one line on standard error, then "Try 'quorvin-check
     --help'."), or a file that cannot be read or written
)";
}

}  // namespace quorvin
