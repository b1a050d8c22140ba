// The editor run from an install: the word list from the install's data
// folder, and the user's home folder proposed instead of the install's bin
// by Open and Process File.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest/QTest>

#include "tests/support/scripted_platform.h"
#include "tests/support/widget_helpers.h"
#include "ui/main_window/district_list_model.h"
#include "ui/main_window/main_window.h"

namespace quorvin {
namespace {

QString ExampleWordList() { return QStringLiteral(QUORVIN_SOURCE_DIR "/examples/qv_lower.txt"); }

TEST(InstalledEditor, ReadsTheInstalledWordListAndOpensInTheHomeFolder) {
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const QString build = scratch.filePath(QStringLiteral("build/app"));
  const QString bin = scratch.filePath(QStringLiteral("prefix/bin"));
  const QString data = scratch.filePath(QStringLiteral("prefix/share/quorvin"));
  ASSERT_TRUE(QDir().mkpath(build) && QDir().mkpath(bin) && QDir().mkpath(data));
  ASSERT_TRUE(QFile::copy(ExampleWordList(), build + QStringLiteral("/qv_lower.txt")));
  ASSERT_TRUE(QFile::copy(ExampleWordList(), data + QStringLiteral("/qv_lower.txt")));
  // A file whose read has nothing to report.
  const QString district = scratch.filePath(QStringLiteral("districts.txt"));
  QFile file(district);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Ashby+Leicestershire+x+1837+3+9999+0+15+3b|Ashbey|Asbie\r\n");
  file.close();

  struct Case {
    const char* name;
    QString programFolder;
    QString openFolder;  // where Open starts when nothing is remembered
  };
  for (const Case& c :
       {Case{"build folder", build, build}, Case{"install", bin, QDir::homePath()}}) {
    SCOPED_TRACE(c.name);
    testing::ScriptedPlatform scripted;
    Platform platform = scripted.platform();
    platform.ProgramFolder = c.programFolder;
    Form1 window(platform);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The list was found: no message, and its words are there.
    EXPECT_TRUE(scripted.Prompts().empty());
    EXPECT_GT(window.Document().LowercaseWords.size(), 10u);

    scripted.AnswerOpenFile(std::nullopt);
    ASSERT_TRUE(testing::ClickButton(window, QStringLiteral("cbOpen")));
    ASSERT_EQ(scripted.Prompts().size(), 1u);
    EXPECT_EQ(scripted.Prompts()[0].Service, QStringLiteral("OpenFile"));
    EXPECT_EQ(scripted.Prompts()[0].FileRequest.InitialDir, c.openFolder);

    // With a district chosen, Process File starts in the same folder.
    scripted.AnswerOpenFile(district);
    ASSERT_TRUE(testing::ClickButton(window, QStringLiteral("cbOpen")));
    ASSERT_EQ(window.State().EditMode, ModeFileOpen);
    QTreeView& districts = *Ctl<QTreeView>(window, "lvAlpha");
    QTest::mouseClick(districts.viewport(), Qt::LeftButton, {},
                      districts.visualRect(window.DistrictRows().index(0, 0)).center());
    ASSERT_EQ(window.State().EditMode, ModeDistrict);
    scripted.AnswerOpenFile(std::nullopt);
    ASSERT_TRUE(testing::ClickButton(window, QStringLiteral("btnProcess")));
    ASSERT_EQ(scripted.Prompts().size(), 3u);
    EXPECT_EQ(scripted.Prompts()[2].Service, QStringLiteral("OpenFile"));
    EXPECT_EQ(scripted.Prompts()[2].FileRequest.InitialDir, c.openFolder);
  }
}

}  // namespace
}  // namespace quorvin
