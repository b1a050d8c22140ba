// The platform layer: text at the window's edge, twips and colours, the file
// dialog's remembered settings, the settings store and the printer.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/code_page.h"
#include "platform/file_dialog.h"
#include "platform/program_folders.h"
#include "platform/qt_platform.h"
#include "platform/qt_printer.h"
#include "platform/qt_settings_store.h"
#include "platform/text_codec.h"
#include "platform/units.h"
#include "tests/support/scripted_platform.h"

namespace quorvin {
namespace {

using testing::ScriptedPlatform;

// ---- text codec

TEST(TextCodec, EveryByteSurvivesTheRoundTrip) {
  std::string bytes;
  // Byte 0 comes first, so the codec has to treat a zero as ordinary data and not as the end of
  // the text.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  const QString text = ToQString(bytes);
  ASSERT_EQ(text.size(), 256);
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(text[b].unicode(), CodePointOfByte(static_cast<char>(b))) << "byte " << b;
  // Both ways back must agree here, since each of these characters has a byte: the strict one
  // returns a filled optional and the lossy one replaces nothing.
  EXPECT_EQ(FromQString(text), std::optional<std::string>(bytes));
  EXPECT_EQ(FromQStringLossy(text), bytes);
}

TEST(TextCodec, MapsTheHighBytesToTheirCharacters) {
  struct Case {
    unsigned char byte;
    char16_t character;
  };
  // The pairs follow Windows-1252: 0x80, 0x8A and 0x9F have characters beyond Latin-1, while 0xA0
  // and 0xE9 keep their own numbers. The code page leaves 0x81 and 0x9D undefined; they become the
  // control characters of the same number, so that they can be turned back too.
  const Case cases[] = {{0x41, u'A'},      {0x80, u'\u20AC'}, {0x8A, u'\u0160'}, {0x9F, u'\u0178'},
                        {0x81, u'\u0081'}, {0x9D, u'\u009D'}, {0xA0, u'\u00A0'}, {0xE9, u'\u00E9'}};
  for (const Case& c : cases) {
    const std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(ToQString(byte), QString(QChar(c.character))) << "byte " << int(c.byte);
    EXPECT_EQ(FromQString(QString(QChar(c.character))), std::optional<std::string>(byte));
  }
}

TEST(TextCodec, RefusesCharactersWithoutAByte) {
  struct Case {
    const char* name;
    QString text;
    std::string lossy;
  };
  // One character without a byte makes the strict conversion refuse the whole text. The lossy one
  // writes a question mark per character, not per UTF-16 unit: the emoji takes two QChars but
  // gives a single mark. In the second text only the M is Latin, so five marks follow it.
  const Case cases[] = {
      {"Latin A with macron", QString::fromUtf8("Ābury"), "?bury"},
      {"Cyrillic", QString::fromUtf8("Mосква"), "M?????"},
      {"emoji (a surrogate pair)", QString::fromUtf8("a\xF0\x9F\x98\x80z"), "a?z"},
      {"a lone surrogate", QString(QChar(0xD800)) + QStringLiteral("x"), "?x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FromQString(c.text), std::nullopt) << c.name;
    EXPECT_EQ(FromQStringLossy(c.text), c.lossy) << c.name;
  }
}

// ---- twips and colours

TEST(Units, TwipsToPixelsRoundsAtTheGivenScale) {
  struct Case {
    int twips;
    double twipsPerPixel;
    int pixels;
  };
  // An inch is 1440 twips, so 15 twips per pixel means 96 dpi and 14.4 means 100. The result goes
  // to the nearest pixel: 7 / 15 = 0.47 gives 0, 8 / 15 = 0.53 gives 1, and 2370 / 14.4 = 164.6
  // gives 165.
  const Case cases[] = {
      {0, 15, 0},        {7, 15, 0},      {8, 15, 1},       {15, 15, 1},
      {1440, 15, 96},    {5625, 15, 375}, {-15, 15, -1},    {1440, 14.4, 100},
      {2370, 14.4, 165}, {1440, 10, 144}, {1365, 7.5, 182},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TwipsToPixelsAt(c.twips, c.twipsPerPixel), c.pixels)
        << c.twips << " twips at " << c.twipsPerPixel;
}

TEST(Units, TwipsToPixelsUsesTheScreensLogicalDpi) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const double dpi = screen->logicalDotsPerInchX();
  EXPECT_DOUBLE_EQ(TwipsPerPixel(), 1440.0 / dpi);
  EXPECT_EQ(TwipsToPixels(1440), qRound(dpi));
  // Ten inches show up a scale that was rounded too early: at 100 dpi, 14 twips per pixel in place
  // of 14.4 would give 1029 pixels instead of 1000.
  EXPECT_EQ(TwipsToPixels(14400), qRound(10 * dpi));
}

TEST(Units, ToQColorReadsBlueGreenRed) {
  struct Case {
    uint32_t bbggrr;
    QColor colour;
  };
  // Red sits in the lowest byte, the reverse of the usual RRGGBB: 26316 is 0x0066CC, which reads
  // as blue 0, green 0x66 and red 0xCC.
  const Case cases[] = {{236, QColor(236, 0, 0)},
                        {26316, QColor(0xCC, 0x66, 0)},
                        {0xFF0000, QColor(0, 0, 255)},
                        {32768, QColor(0, 128, 0)},
                        {0xC0C0C0, QColor(192, 192, 192)},
                        {0xFFFF00, QColor(0, 255, 255)},
                        {0, QColor(0, 0, 0)}};
  for (const Case& c : cases) EXPECT_EQ(ToQColor(c.bbggrr), c.colour) << c.bbggrr;
}

// ---- the file dialog's own settings

TEST(FileDialog, KeepsItsSettingsAndTakesTheChosenPath) {
  ScriptedPlatform scripted;
  FileDialog dialog(scripted);
  dialog.InitDir = QStringLiteral("/data/in");
  dialog.DialogTitle = QStringLiteral("Open District File");
  dialog.DefaultExt = QStringLiteral("txt");
  dialog.Flags = 0x81000;

  scripted.AnswerOpenFile(QStringLiteral("/data/in/districts.txt"));
  ASSERT_TRUE(dialog.ShowOpen());
  EXPECT_EQ(dialog.FileName, QStringLiteral("/data/in/districts.txt"));
  EXPECT_EQ(dialog.InitDir, QStringLiteral("/data/in"));

  // This file lies in another folder than InitDir, so it shows that the setting follows the chosen
  // path; the open above could not tell following from staying put.
  scripted.AnswerSaveFile(QStringLiteral("/data/out/Dupe_districts.txt"));
  ASSERT_TRUE(dialog.ShowSave());
  EXPECT_EQ(dialog.FileName, QStringLiteral("/data/out/Dupe_districts.txt"));
  EXPECT_EQ(dialog.InitDir, QStringLiteral("/data/out"));

  // Cancel is a failure and leaves the settings as they were.
  scripted.AnswerSaveFile(std::nullopt);
  EXPECT_FALSE(dialog.ShowSave());
  EXPECT_EQ(dialog.FileName, QStringLiteral("/data/out/Dupe_districts.txt"));
  EXPECT_EQ(dialog.InitDir, QStringLiteral("/data/out"));

  // Each request holds the settings as they were before its answer. The first has no file name
  // yet, the second offers the name chosen in the open dialog, and the third starts in the folder
  // of the last save. The cancelled dialog is recorded as well, hence three.
  const auto& prompts = scripted.Prompts();
  ASSERT_EQ(prompts.size(), 3u);
  EXPECT_EQ(prompts[0].Service, QStringLiteral("OpenFile"));
  EXPECT_EQ(prompts[0].FileRequest.FileName, QString());
  EXPECT_EQ(prompts[0].FileRequest.InitialDir, QStringLiteral("/data/in"));
  EXPECT_EQ(prompts[0].FileRequest.DialogTitle, QStringLiteral("Open District File"));
  EXPECT_EQ(prompts[0].FileRequest.DefaultExt, QStringLiteral("txt"));
  EXPECT_EQ(prompts[0].FileRequest.Flags, 0x81000);
  EXPECT_EQ(prompts[1].Service, QStringLiteral("SaveFile"));
  EXPECT_EQ(prompts[1].FileRequest.FileName, QStringLiteral("/data/in/districts.txt"));
  EXPECT_EQ(prompts[2].FileRequest.InitialDir, QStringLiteral("/data/out"));
}

// ---- the settings store

// Points the per-user INI files at a fresh folder for one test.
class SettingsFolder {
 public:
  // The path is global to the process and applies only to QSettings objects made afterwards, so
  // this object has to exist before the first store of a test.
  SettingsFolder() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path()); }
  ~SettingsFolder() {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  }
  QString path() const { return dir_.path(); }

 private:
  // Removed with its contents only after the destructor's body has run, so QSettings no longer
  // points here by then.
  QTemporaryDir dir_;
};

// ---- the program's folders, run from a build folder and from an install

TEST(ProgramFolders, BuildFolderStaysInstallProposesHome) {
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  // A name outside ASCII, as a user's folder may have.
  const QString root = scratch.filePath(QStringLiteral("Zo\u00EB"));
  const QString build = root + QStringLiteral("/build/app");
  const QString bin = root + QStringLiteral("/prefix/bin");
  const QString data = root + QStringLiteral("/prefix/share/quorvin");
  ASSERT_TRUE(QDir().mkpath(build) && QDir().mkpath(bin) && QDir().mkpath(data));
  // Only the build folder and the share folder get a list; bin stays without one. From bin the
  // list must therefore be found through the neighbouring share/quorvin, and the home folder is
  // proposed for the user's files. A list beside the program keeps both in the program's own
  // folder.
  for (const QString& folder : {build, data}) {
    QFile list(folder + QStringLiteral("/qv_lower.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("on, upon\r\n");
  }

  EXPECT_EQ(WordListPath(build), build + QStringLiteral("/qv_lower.txt"));
  EXPECT_EQ(UserFilesFolder(build), build);
  EXPECT_EQ(WordListPath(bin), data + QStringLiteral("/qv_lower.txt"));
  EXPECT_EQ(UserFilesFolder(bin), QDir::homePath());
  const QString empty = root + QStringLiteral("/empty");
  ASSERT_TRUE(QDir().mkpath(empty));
  // A path comes back although no file is there, so a caller cannot take the result as proof that
  // the list exists.
  EXPECT_EQ(WordListPath(empty), empty + QStringLiteral("/qv_lower.txt"))
      << "no list anywhere: the place beside the program";
}

TEST(QtSettingsStore, KeepsValuesPerUserBetweenRuns) {
  SettingsFolder folder;
  const QString app = QStringLiteral("VEVuro");
  const QString paths = QStringLiteral("Paths");
  // Characters with a meaning in an INI file: a semicolon, an equals sign, spaces, a letter
  // outside ASCII, and the backslash, which is the escape character.
  const QString values[] = {
      QStringLiteral("/home/user/districts"),
      QString::fromUtf8("/home/a b/Über; x=1 #2"),
      QStringLiteral("C:\\Data\\In"),
  };
  for (const QString& value : values) {
    QtSettingsStore store;
    EXPECT_EQ(store.GetSetting(app, paths, QStringLiteral("ProcessFile")), QString());
    store.SaveSetting(app, paths, QStringLiteral("InFile"), value);
    // A new store stands for the next run of the program.
    EXPECT_EQ(QtSettingsStore().GetSetting(app, paths, QStringLiteral("InFile")), value);
  }
  // Saved only after the loop, because each pass expects this key to be missing and to read as an
  // empty string.
  QtSettingsStore().SaveSetting(app, paths, QStringLiteral("ProcessFile"), QStringLiteral("/p"));
  EXPECT_EQ(QtSettingsStore().GetSetting(QStringLiteral("Other"), paths, QStringLiteral("InFile")),
            QString());

  QFile ini(QDir(folder.path()).filePath(QStringLiteral("VEVuro/VEVuro.ini")));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly)) << ini.fileName().toStdString();
  const QString contents = QString::fromUtf8(ini.readAll());
  EXPECT_TRUE(contents.contains(QStringLiteral("[Paths]"))) << contents.toStdString();
  // Only the key is looked for, since the last value saved has backslashes, which are escaped in
  // the file. The plain /p below can be compared whole.
  EXPECT_TRUE(contents.contains(QStringLiteral("InFile="))) << contents.toStdString();
  EXPECT_TRUE(contents.contains(QStringLiteral("ProcessFile=/p"))) << contents.toStdString();
}

// ---- the printer where no printer is installed

class PrinterWithoutPrinters : public QtPrinter {
 public:
  using QtPrinter::QtPrinter;

 protected:
  // Makes EndDoc take the PDF route on a computer that has a printer too; the rest of the class
  // under test is unchanged.
  bool PrinterInstalled() const override { return false; }
};

void PrintReport(PrinterService& printer, int lines) {
  printer.PrintLine(QStringLiteral("Duplicate Check on File /data/districts.txt"));
  printer.PrintLine(QStringLiteral("Check performed on 07 Mar 2003"), QStringLiteral(" at 10:15"));
  printer.PrintLine(QString());
  for (int i = 1; i <= lines; ++i)
    printer.PrintLine(QStringLiteral("District %1 both use the variation Smithton").arg(i));
}

int CountPdfPages(const QByteArray& pdf) {
  int pages = 0;
  // The search text also matches "/Type /Pages", the node that groups the pages. The text is 11
  // characters long, so the byte at + 11 is the one after it: an s there means the group and is
  // not counted. The search goes on from at + 1 so that the same match is not found again.
  for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
    if (pdf.mid(at + 11, 1) != "s") ++pages;
  return pages;
}

TEST(QtPrinter, DeclinedPdfWritesNothing) {
  QTemporaryDir dir;
  ScriptedPlatform scripted;
  PrinterWithoutPrinters printer(scripted, scripted);
  PrintReport(printer, 3);
  scripted.AnswerMsgBox(MsgResultNo);
  const PrintOutcome outcome = printer.EndDoc();
  EXPECT_FALSE(outcome.Printed);
  // The question said there is no printer; the user's No needs no second message.
  EXPECT_TRUE(outcome.Reason.isEmpty()) << outcome.Reason.toStdString();
  ASSERT_EQ(scripted.Prompts().size(), 1u);
  EXPECT_EQ(scripted.Prompts()[0].Text,
            QStringLiteral("No printer is installed. Save the pages as a PDF file instead?"));
  EXPECT_EQ(scripted.Prompts()[0].Style, MsgYesNo + MsgExclamation);
  EXPECT_TRUE(QDir(dir.path()).isEmpty());

  // The declined lines belong to that document, not to the next.
  EXPECT_FALSE(printer.EndDoc().Printed);
  // Still the one prompt from before: with no lines waiting, EndDoc fails without asking anything.
  EXPECT_EQ(scripted.Prompts().size(), 1u);
}

TEST(QtPrinter, CancelledPdfDialogPrintsNothing) {
  ScriptedPlatform scripted;
  PrinterWithoutPrinters printer(scripted, scripted);
  PrintReport(printer, 1);
  scripted.AnswerMsgBox(MsgResultYes);
  scripted.AnswerSaveFile(std::nullopt);
  const PrintOutcome outcome = printer.EndDoc();
  EXPECT_FALSE(outcome.Printed);
  // A cancelled file dialog ends the command quietly.
  EXPECT_TRUE(outcome.Reason.isEmpty()) << outcome.Reason.toStdString();
}

TEST(QtPrinter, WritesThePagesToThePdfChosen) {
  QTemporaryDir dir;
  const QString pdf = QDir(dir.path()).filePath(QStringLiteral("report.pdf"));
  ScriptedPlatform scripted;
  PrinterWithoutPrinters printer(scripted, scripted);
  PrintReport(printer, 150);  // more than a page holds
  scripted.AnswerMsgBox(MsgResultYes);
  scripted.AnswerSaveFile(pdf);
  const PrintOutcome outcome = printer.EndDoc();
  EXPECT_TRUE(outcome.Printed) << outcome.Reason.toStdString();
  // One script is passed for both of the printer's arguments, so the question and the file dialog
  // land in one list in the order they were asked.
  ASSERT_EQ(scripted.Prompts().size(), 2u);
  EXPECT_EQ(scripted.Prompts()[1].Service, QStringLiteral("SaveFile"));
  EXPECT_EQ(scripted.Prompts()[1].FileRequest.DefaultExt, QStringLiteral("pdf"));

  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  // A lower bound, because the lines that fit on a page depend on the font and the page size.
  EXPECT_GE(CountPdfPages(bytes), 2);
}

TEST(QtPrinter, ReportsAPdfThatCannotBeWritten) {
  QTemporaryDir dir;
  // The folder "missing" is never created, so the file cannot be opened for writing. Unlike a No
  // or a cancelled dialog, which leave Reason empty, this failure has to give the caller a text to
  // show.
  const QString pdf = QDir(dir.path()).filePath(QStringLiteral("missing/report.pdf"));
  ScriptedPlatform scripted;
  PrinterWithoutPrinters printer(scripted, scripted);
  PrintReport(printer, 1);
  scripted.AnswerMsgBox(MsgResultYes);
  scripted.AnswerSaveFile(pdf);
  const PrintOutcome outcome = printer.EndDoc();
  EXPECT_FALSE(outcome.Printed);
  EXPECT_FALSE(outcome.Reason.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(pdf));
}

// The word list and proposed save folders are found beside the program.
TEST(QtPlatform, ProgramFolderIsTheExecutablesFolder) {
  QtPlatform qt;
  EXPECT_EQ(qt.platform().ProgramFolder, QCoreApplication::applicationDirPath());
  // The folder is also checked on disk: the running test program itself has to be in it.
  EXPECT_TRUE(
      QFileInfo(qt.platform().ProgramFolder + QStringLiteral("/quorvin_ui_tests")).exists());
}

}  // namespace
}  // namespace quorvin
