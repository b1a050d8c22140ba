#include "cli/commands.h"

#include "cli/check_report.h"
#include "cli/collecting_feedback.h"
#include "core/code_page.h"
#include "core/install_folders.h"
#include "core/variation_rules.h"

namespace quorvin {

namespace {

constexpr const char* ProgramName = "quorvin-check";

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

}  // namespace

int RunChecker(const std::vector<std::string>& args, const std::string& sProgramFolder,
               std::ostream& out, std::ostream& err) {
  const CommandLine line = ParseCommandLine(args);
  if (!line.UsageError.empty()) {
    err << ProgramName << ": " << line.UsageError << "\n\n" << UsageText();
    return ExitTrouble;
  }
  switch (line.Command) {
    case CheckerCommand::Help:
      out << UsageText();
      return Delivered(ExitClean, out, err);
    case CheckerCommand::Validate:
      return Delivered(ValidateTexts(line.Texts, out), out, err);
    case CheckerCommand::Rewrite:
      return RewriteFile(line.RewriteIn, line.RewriteOut, err);
    case CheckerCommand::Check:
      break;
  }
  return Delivered(CheckFiles(line, sProgramFolder, out, err), out, err);
}

int CheckFiles(const CommandLine& line, const std::string& sProgramFolder, std::ostream& out,
               std::ostream& err) {
  const std::string wordsPath =
      line.WordsFile.empty() ? FindWordList(sProgramFolder) : line.WordsFile;
  // A folder or an unreadable file in the list's place counts as no list.
  const LowercaseWordsResult words = LoadLowercaseWords(wordsPath);
  if (!words.Found) {
    err << ProgramName << ": " << NoLowercaseFileMessage << " (" << wordsPath << ")\n";
  }

  int status = ExitClean;
  for (const std::string& file : line.Files) {
    const QuietRead read = ReadQuietly(file, words.Words);
    if (!read.Results.Opened) {
      ReportFileTrouble(err, file, read.Results.FailureReason);
      status = ExitTrouble;
      continue;
    }
    const FileCheckReport report =
        BuildCheckReport(file, read.State, read.Results, read.Messages, line.CrossCheck);
    for (const std::string& text : report.Lines) out << text << '\n';
    if (report.Errors > 0 && status == ExitClean) status = ExitFindings;
  }
  out.flush();
  return status;
}

int ValidateTexts(const std::vector<std::string>& texts, std::ostream& out) {
  int status = ExitClean;
  for (const std::string& text : texts) {
    // Graded as while a file is read, so a text without a name part is null.
    const ValidationResult result = ValidateVariation(text, ModeNoFile);
    if (result.NullFlag) {
      out << "null\n";
      status = ExitFindings;
    } else if (!result.Valid) {
      out << "invalid: " << CodePageToUtf8(result.ErrorText) << '\n';
      status = ExitFindings;
    } else if (result.WarningFlag) {
      out << "warning: " << CodePageToUtf8(result.WarningText) << '\n';
    } else {
      out << "valid\n";
    }
  }
  out.flush();
  return status;
}

int RewriteFile(const std::string& sIn, const std::string& sOut, std::ostream& err) {
  // The capitalisation check changes nothing that is written, so no word list.
  const QuietRead read = ReadQuietly(sIn, {});
  if (!read.Results.Opened) {
    ReportFileTrouble(err, sIn, read.Results.FailureReason);
    return ExitTrouble;
  }
  const FileWriteResult written = SaveDistrictFile(read.State, sOut);
  if (!written.Ok) {
    ReportFileTrouble(err, sOut, written.Reason);
    return ExitTrouble;
  }
  return ExitClean;
}

}  // namespace quorvin
