#pragma once
// The editor's command line: an optional district file to open, --help and
// --version. Parsed before any window or display exists.

#include <QString>
#include <QStringList>

namespace quorvin {

struct EditorCommandLine {
  bool Exit = false;  // answered without a window: print Output, return ExitCode
  int ExitCode = 0;   // 0 after --help and --version (Output to stdout), 2 on a mistake (stderr)
  QString Output;
  QStringList Files;  // at most one: the district file to open at start
};

// arguments as QCoreApplication::arguments() gives them, the program first.
EditorCommandLine ParseEditorCommandLine(const QStringList& arguments);

}  // namespace quorvin
