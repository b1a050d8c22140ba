// Windows reach the user's dialogs and the printer only through the platform
// services, so that tests can script every answer. This scans the window and
// program sources for the Qt classes that would bypass them.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

const QStringList& ForbiddenClasses() {
  static const QStringList classes = {QStringLiteral("QMessageBox"), QStringLiteral("QInputDialog"),
                                      QStringLiteral("QFileDialog"), QStringLiteral("QPrinter")};
  return classes;
}

// The forbidden classes that the source text names (QPrinterInfo counts as QPrinter).
QStringList ForbiddenUses(const QString& source) {
  QStringList found;
  for (const QString& name : ForbiddenClasses()) {
    const QRegularExpression word(QStringLiteral("\\b") + name);
    if (word.match(source).hasMatch()) found << name;
  }
  return found;
}

TEST(NoDirectDialogs, RecognisesTheClassesThatBypassThePlatform) {
  struct Case {
    const char* source;
    QStringList found;
  };
  const Case cases[] = {
      {"#include <QMessageBox>\n", {QStringLiteral("QMessageBox")}},
      {"auto name = QFileDialog::getSaveFileName(this);", {QStringLiteral("QFileDialog")}},
      {"QInputDialog::getText(...); QPrinterInfo::defaultPrinter();",
       {QStringLiteral("QInputDialog"), QStringLiteral("QPrinter")}},
      {"platform.Messages.MsgBox(prompt, MsgYesNo); MyQMessageBoxLike x;", {}},
      {"platform.Printer.EndDoc(); frmCustomMessageBox box;", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ForbiddenUses(QString::fromUtf8(c.source)), c.found) << c.source;
}

TEST(NoDirectDialogs, WindowsAndTheProgramUseOnlyThePlatformServices) {
  const QDir root(QStringLiteral(QUORVIN_SOURCE_DIR));
  // The window code must be there to be checked; the program's folder is
  // checked once it exists.
  ASSERT_TRUE(root.exists(QStringLiteral("ui/dialogs")));
  for (const QString& folder : {QStringLiteral("ui"), QStringLiteral("app")}) {
    if (!root.exists(folder)) continue;
    QDirIterator files(root.filePath(folder),
                       {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.hpp")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      QFile file(files.next());
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
      const QStringList found = ForbiddenUses(QString::fromUtf8(file.readAll()));
      EXPECT_TRUE(found.isEmpty()) << root.relativeFilePath(file.fileName()).toStdString()
                                   << " uses " << found.join(QStringLiteral(", ")).toStdString()
                                   << " directly instead of the platform services";
    }
  }
}

}  // namespace
