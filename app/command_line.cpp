/*
 * Turns the program's arguments into one of two outcomes: a text to print with an exit code, or
 * the list of files to open. Checks run in a fixed order, and the first that applies returns: a
 * parse error, help, version, then too many files. Nothing is printed here and the process is not
 * ended; the caller does both.
 */
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace quorvin {

EditorCommandLine ParseEditorCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Quorvin Editor: edits a district file, the list of registration districts "
                     "and the variations of their names."));
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the version and exit."));
  parser.addOption(help);
  parser.addOption(version);
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("The district file to open at start."),
                               QStringLiteral("[FILE]"));

  EditorCommandLine result;
  const QString program = QStringLiteral("quorvin-editor");
  // parse() only reports a mistake, where process() would print it and end the program itself.
  if (!parser.parse(arguments)) {
    result.Exit = true;
    result.ExitCode = 2;
    result.Output = program + QStringLiteral(": ") + parser.errorText() +
                    QStringLiteral(" (quorvin-editor --help lists the options)\n");
    return result;
  }
  // Help comes before version and before the file count, so "--help a b" still exits with 0.
  if (parser.isSet(help)) {
    result.Exit = true;
    // helpText() names the program by its path; the usage line names it as typed.
    QString text = parser.helpText();
    const qsizetype usageEnd = text.indexOf(QLatin1Char('\n'));
    // The newline at usageEnd stays, so only the first line is replaced.
    text.replace(0, usageEnd,
                 QStringLiteral("Usage: ") + program + QStringLiteral(" [options] [FILE]"));
    result.Output = text;
    return result;
  }
  if (parser.isSet(version)) {
    result.Exit = true;
    result.Output =
        program + QStringLiteral(" ") + QStringLiteral(QUORVIN_VERSION) + QStringLiteral("\n");
    return result;
  }
  const QStringList files = parser.positionalArguments();
  // For "a.txt b.txt" the size is 2 and the message ends "(2 were given)".
  if (files.size() > 1) {
    result.Exit = true;
    result.ExitCode = 2;
    result.Output = program + QStringLiteral(": one district file at most (") +
                    QString::number(files.size()) + QStringLiteral(" were given)\n");
    return result;
  }
  result.Files = files;
  return result;
}

}  // namespace quorvin
