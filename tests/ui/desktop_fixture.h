#pragma once
// The desktop frame on a scripted platform, shown, with the word list beside
// the program: what the frame's tests drive it through.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QString>
#include <QtTest/QTest>
#include <memory>

#include "tests/support/scripted_platform.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/main_window/desktop_window.h"

namespace quorvin::testing {

// The platform may outlive the frame: a second frame reads the settings the
// first one kept.
struct DesktopFrame {
  ScriptedPlatform& Scripted;
  std::unique_ptr<DesktopWindow> Window;
  explicit DesktopFrame(ScriptedPlatform& scripted) : Scripted(scripted) {
    QFile::copy(ExampleFile("qv_lower.txt"),
                Scripted.ProgramFolder() + QStringLiteral("/qv_lower.txt"));
    Window = std::make_unique<DesktopWindow>(Scripted.platform());
    Window->show();
    (void)QTest::qWaitForWindowExposed(Window.get());
  }
  Form1& F() { return Window->Editor(); }
  QAction& A(const char* name) {
    QAction* action = Window->Action(QLatin1String(name));
    EXPECT_NE(action, nullptr) << name;
    return *action;
  }
  // Opens path from the File menu, the dialog answered with it.
  void Open(const QString& path) {
    Scripted.AnswerOpenFile(path);
    A("actOpen").trigger();
  }
};

// The frame with a platform of its own.
struct OwnedPlatform {
  ScriptedPlatform OwnScripted;
};
struct Desktop : OwnedPlatform, DesktopFrame {
  Desktop() : DesktopFrame(OwnScripted) {}
};

}  // namespace quorvin::testing
