#include "cli/commands.h"

#include <memory>

#include "cli/check_report.h"
#include "cli/collecting_feedback.h"
#include "cli/diff_report.h"
#include "cli/finding_formatter.h"
#include "cli/rewrite_report.h"
#include "core/code_page.h"
#include "core/district_diff.h"
#include "core/install_folders.h"
#include "core/parallel_work.h"
#include "core/variation_rules.h"

namespace quorvin {

namespace {

constexpr const char* ProgramName = "quorvin-check";
constexpr const char* CutShortReason = "the file was cut short while it was being checked";

// "-" reads standard input; any other name a file, or a named pipe as a
// stream.
ReadSource SourceOf(const std::string& sPath) {
  return sPath == StandardStreamName ? ReadSource::StandardInput : ReadSource::FileOrPipe;
}

// The reasons of the file layer name the file already; say it only when not.
void ReportFileTrouble(std::ostream& err, const std::string& sPath, const std::string& sReason) {
  err << ProgramName << ": ";
  if (sReason.find(sPath) == std::string::npos) err << sPath << ": ";
  err << sReason << '\n';
}

// A report that never reached its reader must not pass for a clean one.
int Delivered(int status, std::ostream& out, std::ostream& err) {
  out.flush();
  if (out) return status;
  err << ProgramName << ": cannot write to standard output\n";
  return ExitTrouble;
}

// The command's findings through the formatter the command line names, the
// formatter finished once the command is done.
template <typename Command>
int Formatted(const CommandLine& line, std::ostream& out, const Command& command) {
  const std::unique_ptr<FindingFormatter> formatter = MakeFormatter(line.Format, out);
  const int status = command(*formatter);
  formatter->Finish();
  return status;
}

}  // namespace

int RunChecker(const std::vector<std::string>& args, const std::string& sProgramFolder,
               std::ostream& out, std::ostream& err, std::unique_ptr<QuietRead>* lastRead) {
  const CommandLine line = ParseCommandLine(args);
  if (!line.UsageError.empty()) {
    // One line, as other tools of the command line give it; --help has the rest.
    err << ProgramName << ": " << line.UsageError << '\n' << TryHelpLine << '\n';
    return ExitTrouble;
  }
  if (line.Threads > 0) SetThreadCount(line.Threads);
  int status = ExitClean;
  switch (line.Command) {
    case CheckerCommand::Help:
      out << UsageText();
      break;
    case CheckerCommand::Version:
      out << VersionText();
      break;
    case CheckerCommand::Validate:
      status = Formatted(line, out, [&](FindingFormatter& formatter) {
        return ValidateTexts(line.Texts, formatter);
      });
      break;
    case CheckerCommand::Diff:
      status = Formatted(line, out, [&](FindingFormatter& formatter) {
        return DiffFiles(line.DiffOld, line.DiffNew, formatter, err);
      });
      break;
    case CheckerCommand::Rewrite:
      status = RewriteFile(line.RewriteIn, line.RewriteOut, line.Quiet, out, err);
      if (line.RewriteOut != StandardStreamName) return status;
      break;
    case CheckerCommand::Check:
      status = Formatted(line, out, [&](FindingFormatter& formatter) {
        return CheckFiles(line, sProgramFolder, formatter, err, lastRead);
      });
      break;
  }
  return Delivered(status, out, err);
}

int CheckFiles(const CommandLine& line, const std::string& sProgramFolder,
               FindingFormatter& formatter, std::ostream& err,
               std::unique_ptr<QuietRead>* lastRead) {
  const std::string wordsPath =
      line.WordsFile.empty() ? FindWordList(sProgramFolder) : line.WordsFile;
  // A folder or an unreadable file in the list's place counts as no list.
  const LowercaseWordsResult words = LoadLowercaseWords(wordsPath);
  if (!words.Found) {
    err << ProgramName << ": " << NoLowercaseFileMessage << " (" << wordsPath << ")\n";
  }

  // A file named is mapped rather than read into memory: the check reads
  // it once and nothing writes to its bytes. One cut short under the check
  // ends it with that said.
  EndWhenAMappedFileIsCutShort(ProgramName, CutShortReason, ExitTrouble);
  int status = ExitClean;
  for (size_t k = 0; k < line.Files.size(); ++k) {
    const std::string& file = line.Files[k];
    // Nothing changes the records between the read and the check across
    // the file, which takes the core forms the read found.
    auto held = std::make_unique<QuietRead>(ReadQuietly(
        file, words.Words, SourceOf(file), line.CrossCheck, FileHolding::MappedWhereAble));
    const QuietRead& read = *held;
    if (!read.Results.Opened) {
      ReportFileTrouble(err, file, read.Results.FailureReason);
      status = ExitTrouble;
      continue;
    }
    CheckOptions options;
    options.CrossCheck = line.CrossCheck;
    options.Similar = line.Similar;
    const FileCheckReport report = BuildCheckReport(file, read.State, read.Results, read.Messages,
                                                    options, formatter, std::move(held->Cores));
    if (report.Errors > 0 && status == ExitClean) status = ExitFindings;
    if (k + 1 < line.Files.size()) {
      held->State.Districts.Clear();  // on all cores, before the next file
    } else if (lastRead != nullptr) {
      *lastRead = std::move(held);
    }
  }
  return status;
}

int ValidateTexts(const std::vector<std::string>& texts, FindingFormatter& formatter) {
  int status = ExitClean;
  Finding finding;
  finding.Kind = FindingKinds::Grade;
  Summary summary;
  int64_t valid = 0;
  int64_t warnings = 0;
  int64_t invalid = 0;
  int64_t nulls = 0;
  for (const std::string& text : texts) {
    // Graded as while a file is read, so a text without a name part is null.
    const ValidationResult result = ValidateVariation(text, NullWording::FlagForRepair);
    finding.Item.Text = CodePageToUtf8(text);
    if (result.NullFlag) {
      finding.Severity = "error";
      finding.Reason = "null";
      finding.TextLine = "null";
      ++nulls;
      status = ExitFindings;
    } else if (!result.Valid) {
      finding.Severity = "error";
      finding.Reason = CodePageToUtf8(result.ErrorText);
      finding.TextLine = "invalid: " + finding.Reason;
      ++invalid;
      status = ExitFindings;
    } else if (result.WarningFlag) {
      finding.Severity = "warning";
      finding.Reason = CodePageToUtf8(result.WarningText);
      finding.TextLine = "warning: " + finding.Reason;
      ++warnings;
    } else {
      finding.Severity = "note";
      finding.Reason = "valid";
      finding.TextLine = "valid";
      ++valid;
    }
    formatter.Report(finding);
  }
  // The text output has no summary line; JSON ends with the counts.
  summary.Counts = {{"texts", static_cast<int64_t>(texts.size())},
                    {"valid", valid},
                    {"warnings", warnings},
                    {"invalid", invalid},
                    {"null", nulls}};
  formatter.Report(summary);
  return status;
}

int DiffFiles(const std::string& sOld, const std::string& sNew, FindingFormatter& formatter,
              std::ostream& err) {
  // Nothing is graded, so no word list.
  const QuietRead oldRead = ReadQuietly(sOld, {}, SourceOf(sOld));
  if (!oldRead.Results.Opened) {
    ReportFileTrouble(err, sOld, oldRead.Results.FailureReason);
    return ExitTrouble;
  }
  const QuietRead newRead = ReadQuietly(sNew, {}, SourceOf(sNew));
  if (!newRead.Results.Opened) {
    ReportFileTrouble(err, sNew, newRead.Results.FailureReason);
    return ExitTrouble;
  }
  const DistrictDiff diff = DiffDistrictFiles(oldRead.State, newRead.State);
  ReportDiff(sOld, sNew, diff, formatter);
  return diff.Differ() ? ExitFindings : ExitClean;
}

int RewriteFile(const std::string& sIn, const std::string& sOut, bool quiet, std::ostream& out,
                std::ostream& err) {
  // The capitalisation check changes nothing that is written, so no word list.
  const QuietRead read = ReadQuietly(sIn, {}, SourceOf(sIn));
  if (!read.Results.Opened) {
    ReportFileTrouble(err, sIn, read.Results.FailureReason);
    return ExitTrouble;
  }
  if (sOut == StandardStreamName) {
    const std::string bytes = DistrictFileBytes(read.State);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  } else {
    const FileWriteResult written = SaveDistrictFile(read.State, sOut);
    if (!written.Ok) {
      ReportFileTrouble(err, sOut, written.Reason);
      return ExitTrouble;
    }
  }
  // What the written lines lost against the read ones, by the input's lines.
  if (!quiet) {
    for (const RewriteChange& change : RewriteChanges(read.State)) {
      err << sIn << ':' << change.Line << ": warning: " << change.Text << '\n';
    }
  }
  return ExitClean;
}

}  // namespace quorvin
