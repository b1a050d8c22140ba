/*
 * Checks that Ctl finds a control by name and type in the given window itself, even when a dialog
 * parented to that window holds a namesake that findChild meets first. WindowWithReport builds
 * that clash, and the tests cover the hit, a wrong type and an unknown name.
 */
#include "tests/support/widget_helpers.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <memory>

namespace quorvin {
namespace {

// A window with its Save in a frame, and a report window it parents with a
// Save of its own made first, so a plain search meets the report's first.
struct WindowWithReport {
  std::unique_ptr<QMainWindow> frame;
  QWidget* window = nullptr;
  QPushButton* save = nullptr;
  QPushButton* reportSave = nullptr;

  explicit WindowWithReport(bool inFrame) {
    if (inFrame) {
      frame = std::make_unique<QMainWindow>();
      window = new QWidget(frame.get());
      frame->setCentralWidget(window);
    } else {
      owned.reset(new QWidget);
      window = owned.get();
    }
    // The dialog is a QObject child of window, so a recursive findChild descends into it too.
    auto* report = new QDialog(window);
    reportSave = new QPushButton(report);
    reportSave->setObjectName(QStringLiteral("cbSave"));
    auto* buttons = new QFrame(window);
    save = new QPushButton(buttons);
    save->setObjectName(QStringLiteral("cbSave"));
  }

 private:
  // Set only without a frame; otherwise frame deletes window as its child, so window has one owner
  // either way.
  std::unique_ptr<QWidget> owned;
};

TEST(ControlByName, IsTheWindowsOwnNeverADialogsNamesake) {
  for (const bool inFrame : {false, true}) {
    SCOPED_TRACE(inFrame ? "inside a frame" : "a window of its own");
    WindowWithReport w(inFrame);
    ASSERT_EQ(w.window->findChild<QPushButton*>(QStringLiteral("cbSave")), w.reportSave);
    EXPECT_EQ(Ctl<QPushButton>(*w.window, "cbSave"), w.save);
  }
}

TEST(ControlByName, MissingOrOfAnotherKindFailsTheTest) {
  WindowWithReport w(false);
  QLineEdit* edit = nullptr;
  EXPECT_NONFATAL_FAILURE(edit = Ctl<QLineEdit>(*w.window, "cbSave"), "no widget \"cbSave\"");
  EXPECT_EQ(edit, nullptr);
  // Starts non-null, so the null below can only come from Ctl's result.
  QPushButton* button = w.save;
  EXPECT_NONFATAL_FAILURE(button = Ctl<QPushButton>(*w.window, "cbOk"), "no widget \"cbOk\"");
  EXPECT_EQ(button, nullptr);
}

}  // namespace
}  // namespace quorvin
