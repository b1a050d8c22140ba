// The editor's command line: --help and --version answered on standard
// output without a window or a display, a mistake in one line on standard
// error with exit status 2, and a file name kept for the window to open.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "app/command_line.h"

namespace quorvin {
namespace {

struct EditorRun {
  // The value -1 stands for a run that timed out or crashed, and it matches neither of the
  // statuses 0 and 2 that the tests expect.
  int ExitCode = -1;
  QString Out;
  QString Err;
};

// The program with no display at all: what it answers here it answers
// without a window.
EditorRun RunEditor(const QStringList& arguments) {
  QProcess process;
  // The rest of the environment is kept so that the program still finds its libraries.
  // QT_QPA_PLATFORM goes too, because a value such as offscreen would let a window be made without
  // a display and hide the mistake.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    environment.remove(QLatin1String(name));
  }
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(QUORVIN_EDITOR_PROGRAM), arguments);
  EditorRun run;
  // A program that could not be started also ends up here, as waitForFinished returns false for it
  // as well.
  if (!process.waitForFinished(30000)) {
    process.kill();
    // The killed process is waited for, so that the QProcess is not destroyed while its child
    // still runs. The run returned keeps status -1 and empty output.
    process.waitForFinished();
    ADD_FAILURE() << "quorvin-editor did not end";
    return run;
  }
  // exitCode() means something only after a normal exit, so a crash is turned into -1.
  run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.Out = QString::fromLocal8Bit(process.readAllStandardOutput());
  run.Err = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

TEST(EditorCommandLine, HelpAndVersionPrintAndExitWithoutAWindow) {
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    const EditorRun run = RunEditor({QLatin1String(option)});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.startsWith(QStringLiteral("Usage: quorvin-editor [options] [FILE]\n")))
        << run.Out.toStdString();
    for (const char* mentioned : {"--help", "--version", "FILE", "district file"}) {
      EXPECT_TRUE(run.Out.contains(QLatin1String(mentioned))) << mentioned;
    }
  }
  for (const char* option : {"--version", "-v"}) {
    SCOPED_TRACE(option);
    const EditorRun run = RunEditor({QLatin1String(option)});
    EXPECT_EQ(run.ExitCode, 0);
    // QUORVIN_VERSION is joined to its neighbours by the compiler and must be a string literal.
    // The comparison is exact: one line and nothing else.
    EXPECT_EQ(run.Out, QStringLiteral("quorvin-editor " QUORVIN_VERSION "\n"));
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
  }
}

TEST(EditorCommandLine, AMistakeIsOneLineOnStandardErrorAndStatusTwo) {
  // Says is a part of the message that must name the mistake. Two files are each acceptable alone;
  // it is the second that makes the error.
  const struct {
    const char* Name;
    QStringList Arguments;
    const char* Says;
  } cases[] = {
      {"unknown long option", {QStringLiteral("--frobnicate")}, "frobnicate"},
      {"unknown short option", {QStringLiteral("-x")}, "x"},
      {"two files", {QStringLiteral("a.txt"), QStringLiteral("b.txt")}, "one district file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const EditorRun run = RunEditor(c.Arguments);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
    EXPECT_TRUE(run.Err.startsWith(QStringLiteral("quorvin-editor: "))) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QLatin1String(c.Says))) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.endsWith(QLatin1Char('\n')));
    // One line break in all, together with the one required at the end, means exactly one line.
    EXPECT_EQ(run.Err.count(QLatin1Char('\n')), 1) << run.Err.toStdString();
  }
}

TEST(EditorCommandLine, AFileIsKeptForTheWindowToOpen) {
  // These cases are parsed inside the test and no editor is started, so the files named need not
  // exist.
  const struct {
    const char* Name;
    QStringList Arguments;
    QStringList Files;
  } cases[] = {
      {"nothing", {}, {}},
      {"a file", {QStringLiteral("districts.txt")}, {QStringLiteral("districts.txt")}},
      {"a path with spaces",
       {QStringLiteral("/data/my files/districts.txt")},
       {QStringLiteral("/data/my files/districts.txt")}},
      // After "--" a name that looks like an option is a file.
      {"a file named like an option",
       {QStringLiteral("--"), QStringLiteral("--help")},
       {QStringLiteral("--help")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The program's name goes first, as in the arguments a program receives. The case without
    // arguments shows that it is not taken for a file.
    const EditorCommandLine parsed =
        ParseEditorCommandLine(QStringList{QStringLiteral("quorvin-editor")} + c.Arguments);
    // Exit would mean that the command line was answered without a window; its output is printed
    // to explain a failure.
    EXPECT_FALSE(parsed.Exit) << parsed.Output.toStdString();
    EXPECT_EQ(parsed.Files, c.Files);
  }
}

}  // namespace
}  // namespace quorvin
