// Renders the main window to PNG files for a reader to look at.

#include <gtest/gtest.h>

#include <QFileInfo>

#include "tests/support/widget_helpers.h"
#include "tests/ui/main_window_fixture.h"

namespace quorvin {
namespace {

const QString kFolder = QStringLiteral(QUORVIN_SCREENSHOT_DIR);

void Shoot(QWidget& widget, const QString& name) {
  ASSERT_TRUE(testing::SaveScreenshot(widget, kFolder, name));
  EXPECT_TRUE(QFileInfo::exists(kFolder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

TEST(Screenshots, MainWindowEmpty) {
  testing::MainWindowFixture f;
  Shoot(f.W(), QStringLiteral("main_window_empty"));
}

}  // namespace
}  // namespace quorvin
