#pragma once
// The main window on the scripted platform, with the example word list in its
// program folder, shown as a user would see it.

#include <QFile>
#include <QString>
#include <QtTest/QTest>
#include <memory>

#include "tests/support/scripted_platform.h"
#include "ui/main_window/main_window.h"

namespace quorvin::testing {

inline QString ExampleFile(const char* name) {
  return QStringLiteral(QUORVIN_SOURCE_DIR "/examples/") + QLatin1String(name);
}

// Declared in this order so the window goes before the platform it uses.
struct MainWindowFixture {
  ScriptedPlatform Scripted;
  std::unique_ptr<Form1> Window;

  explicit MainWindowFixture(bool withWordList = true) {
    if (withWordList) {
      QFile::copy(ExampleFile("qv_lower.txt"),
                  Scripted.ProgramFolder() + QStringLiteral("/qv_lower.txt"));
    }
    Window = std::make_unique<Form1>(Scripted.platform());
    Window->show();
    (void)QTest::qWaitForWindowExposed(Window.get());
  }
  Form1& W() { return *Window; }
};

}  // namespace quorvin::testing
