// The editor: the application, the real platform services, the main window.

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QIcon>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "app/command_line.h"
#include "core/process_memory.h"
#include "platform/qt_platform.h"
#include "ui/main_window/desktop_window.h"

namespace {

// Qt aborts with a backtrace when it finds no display; say it in one line.
bool HasDisplay() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
         !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  // --help, --version and a mistyped option are answered before any display
  // is needed, and without a window.
  QStringList arguments;
  {
    QCoreApplication parsing(argc, argv);
    const quorvin::EditorCommandLine commandLine =
        quorvin::ParseEditorCommandLine(QCoreApplication::arguments());
    if (commandLine.Exit) {
      std::fputs(commandLine.Output.toLocal8Bit().constData(),
                 commandLine.ExitCode == 0 ? stdout : stderr);
      return commandLine.ExitCode;
    }
    arguments = commandLine.Files;
  }
  if (!HasDisplay()) {
    std::fputs(
        "quorvin-editor: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are "
        "not set)\n",
        stderr);
    return 1;
  }
  quorvin::ReturnLargeBlocksToTheSystem();
  QApplication app(argc, argv);
  // The desktop matches the running window to its menu entry and icon by these
  // two names. On X11 the application name is the window's class (WM_CLASS
  // "quorvin-editor", "Quorvin Editor"), which the entry names in
  // StartupWMClass; on Wayland the desktop file name is the window's app id.
  // Both are set before the first window exists, which is when Qt reads them.
  QApplication::setApplicationName(QStringLiteral("Quorvin Editor"));
  QApplication::setApplicationVersion(QStringLiteral(QUORVIN_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvin.Editor"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.quorvin.Editor")));

  quorvin::QtPlatform services;
  quorvin::DesktopWindow window(services.platform());
  window.show();
  if (!arguments.isEmpty()) {
    window.Editor().OpenFileAtStart(arguments.at(0));
  } else {
    window.Editor().OfferRecoveryAtStart();
  }
  return QApplication::exec();
}
