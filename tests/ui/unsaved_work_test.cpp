// Nothing lost: the recovery file of unsaved changes (written, offered at Open
// and at start-up, removed after Save and a discard), a kill of the editor
// process, and a district file changed by another program while it is open.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest/QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/district_file.h"
#include "core/recovery_file.h"
#include "tests/support/widget_helpers.h"
#include "tests/ui/editing_fixture.h"
#include "ui/main_window/changed_file_watch.h"
#include "ui/main_window/recovery_keeper.h"

namespace quorvin {
namespace {

using testing::EditingWindow;
using testing::FileBytes;
using testing::MainWindowFixture;
using testing::ReadBytes;

// What a modal window of the program's own showed.
struct Shown {
  QString Title;
  QString Prompt;
  QStringList Buttons;
};

// Notes what the dialog shows before pressing, since the click may close it. The caption must
// match exactly, and a hidden button does not count. The ASSERT ends this helper alone, so the
// calling test goes on, and with no matching button the dialog is left unpressed and a failure is
// recorded.
void PressCaption(QDialog& dialog, const QString& caption, Shown* shown = nullptr) {
  if (shown != nullptr) {
    shown->Title = dialog.windowTitle();
    // A dialog without this label leaves Prompt empty instead of stopping the test.
    if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("lblCaption")))
      shown->Prompt = label->text();
    shown->Buttons = testing::VisibleButtonCaptions(dialog);
  }
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    // findChildren also returns hidden buttons and those of nested widgets, hence the visibility
    // check before the captions are compared.
    if (button->isVisible() && button->text() == caption) {
      ASSERT_TRUE(button->isEnabled());
      button->click();
      return;
    }
  }
  ADD_FAILURE() << "no button " << caption.toStdString();
}

// The tests compare this as a whole list, so the order of the buttons counts as well as their
// captions.
const QStringList kRecoveryButtons = {QStringLiteral("Recover"), QStringLiteral("Discard"),
                                      QStringLiteral("Decide Later")};

// The window with the editing file open and its recovery kept in a folder of
// the test's own, written a moment after each change.
struct RecoveringWindow : EditingWindow {
  ScratchFolder Store;
  QString Folder;
  RecoveringWindow() {
    // The subfolder is named here but not created, so the later check of its permissions sees the
    // folder as the program made it.
    Folder = QString::fromStdString((Store.Path() / "recovery").string());
    W().Recovery().SetFolder(Folder);
    W().Recovery().SetDelay(50);
  }
  std::string RecoveryPath() const {
    // The name is derived from the district file's path, so the recoveries of different files can
    // share one folder.
    return Folder.toStdString() + "/" + RecoveryFileName(FilePath);
  }
  std::optional<RecoveryRecord> Kept() const {
    // Reads the disk anew at each call, so a QTRY check on it polls for a write that has yet to
    // happen. It is empty while there is no recovery to read.
    return ReadRecoveryFile(Folder.toStdString(), FilePath);
  }
  // A recovery of the file holding bytes, written after the file was.
  RecoveryRecord PutRecovery(const std::string& bytes) {
    RecoveryRecord record;
    record.DistrictPath = FilePath;
    record.Bytes = bytes;
    // The path must be set before this call, because the stamp is given nothing but the record to
    // find the district file by.
    StampDistrictFile(record);
    // EXPECT rather than ASSERT, as an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(WriteRecoveryFile(Folder.toStdString(), record).Ok);
    return record;
  }
  void OpenAgain() {
    // The answer has to be queued before the press, because the file dialog comes up while the
    // press is still being handled.
    Scripted.AnswerOpenFile(QString::fromStdString(FilePath));
    Press("cbOpen");
  }
};

std::vector<std::string> LinesWithExtra(const std::string& extra) {
  std::vector<std::string> lines = testing::EditingLines();
  // With "Alfurd" the first line gains "|Alfurd" at its end, which is how the file holds one more
  // variation of its first district.
  lines[0] += "|" + extra;
  return lines;
}

TEST(UnsavedWork, TheRecoveryFollowsEachChangeAndGoesWithTheSave) {
  RecoveringWindow w;
  // Opening a file without changing it writes no recovery.
  EXPECT_FALSE(std::filesystem::exists(w.RecoveryPath()));
  w.AddVariation(1, QStringLiteral("Alfurd"));
  ASSERT_TRUE(w.Doc().FileChanged);
  // The write comes after a delay, so the check must keep the event loop running until the file is
  // there; a plain EXPECT here would look too early.
  QTRY_VERIFY(w.Kept().has_value());
  EXPECT_EQ(w.Kept()->Bytes, DistrictFileBytes(w.Doc()));
  EXPECT_EQ(w.Kept()->DistrictPath, w.FilePath);
  // The size is that of the file on disk, which the edit has not touched, and not the size of the
  // unsaved bytes kept beside it.
  EXPECT_EQ(w.Kept()->DistrictSize, std::filesystem::file_size(w.FilePath));
  // The folder is the user's alone.
  struct stat folder;
  // An ASSERT, because the structure holds nothing usable when stat fails.
  ASSERT_EQ(stat(w.Folder.toLocal8Bit().constData(), &folder), 0);
  // The mask drops the file type bits that st_mode also carries: 040700 & 0777 gives 0700, full
  // access for the owner and none for group or others.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);

  // A later change is in the recovery soon after it too.
  w.AddVariation(2, QStringLiteral("Bartun"));
  // A recovery already exists from the first change, so waiting for its presence would pass at
  // once on the old bytes. The wait is for equal contents.
  QTRY_COMPARE(w.Kept()->Bytes, DistrictFileBytes(w.Doc()));
  EXPECT_NE(w.Kept()->Bytes.find("|Bartun"), std::string::npos);

  w.Save();
  EXPECT_FALSE(w.Doc().FileChanged);
  EXPECT_FALSE(std::filesystem::exists(w.RecoveryPath()));
  // Nothing unsaved: nothing is written again.
  QTest::qWait(150);
  // The wait of 150 against a delay of 50 gives a write still pending from the edits time to bring
  // the file back, if the save had not called it off.
  EXPECT_FALSE(std::filesystem::exists(w.RecoveryPath()));
}

TEST(UnsavedWork, OpenOffersTheRecoveryOfThatFile) {
  // One answer to the question with its outcome: whether the document takes the recovered bytes,
  // and whether the recovery file outlives the answer.
  struct Case {
    QString Press;
    bool Recovered;
    bool Kept;  // the recovery file stays
  };
  // A new window for each answer gives each one an untouched district file and an empty recovery
  // folder. Recover keeps the file because the changes are still unsaved, and Decide Later keeps
  // it for the next time.
  for (const Case& c :
       {Case{QStringLiteral("Recover"), true, true}, Case{QStringLiteral("Discard"), false, false},
        Case{QStringLiteral("Decide Later"), false, true}}) {
    SCOPED_TRACE(c.Press.toStdString());
    RecoveringWindow w;
    const std::string onDisk = ReadBytes(w.FilePath);
    const std::string recovered = FileBytes(LinesWithExtra("Alfurd"));
    const RecoveryRecord record = w.PutRecovery(recovered);

    Shown shown;
    // The answer runs inside OpenAgain, while the question is up. VerifyAllAnswersUsed afterwards
    // proves that the question was asked at all.
    w.Scripted.AnswerModal([&](QDialog& dialog) { PressCaption(dialog, c.Press, &shown); });
    w.OpenAgain();
    w.Scripted.VerifyAllAnswersUsed();
    // The question is built from the time the recovery was written, which is why PutRecovery hands
    // back the stamped record.
    EXPECT_EQ(shown.Prompt, RecoveryQuestion(record.WrittenNs));
    EXPECT_TRUE(shown.Prompt.startsWith(QStringLiteral("Recover the unsaved changes of ")));
    EXPECT_EQ(shown.Buttons, kRecoveryButtons);
    EXPECT_EQ(shown.Title, QStringLiteral("districts.txt"));
    EXPECT_EQ(w.S().EditMode, ModeFileOpen);
    EXPECT_EQ(DistrictFileBytes(w.Doc()), c.Recovered ? recovered : onDisk);
    // Recovered bytes differ from those on disk, so the document counts as changed and Save
    // becomes available, although the user has typed nothing.
    EXPECT_EQ(w.Doc().FileChanged, c.Recovered);
    EXPECT_EQ(Ctl<QPushButton>(w.W(), "cbSave")->isEnabled(), c.Recovered);
    EXPECT_EQ(w.Kept().has_value(), c.Kept);
    // Whatever the answer, the district file itself stays as it was until a Save.
    EXPECT_EQ(ReadBytes(w.FilePath), onDisk);

    if (c.Recovered) {
      // Save goes to the district file, and the recovery with it.
      w.Save();
      // A save shows the file dialog and then a message box, so the dialog is the last prompt but
      // one. It must suggest the district file's own name and not that of the recovery.
      EXPECT_EQ(w.Scripted.Prompts()[w.Scripted.Prompts().size() - 2].FileRequest.FileName,
                QString::fromStdString(w.FilePath));
      EXPECT_EQ(ReadBytes(w.FilePath), recovered);
      EXPECT_FALSE(w.Kept().has_value());
    }
  }
}

TEST(UnsavedWork, NoOfferForARecoveryOlderThanTheFileOrOfAnotherFile) {
  RecoveringWindow w;
  const std::string onDisk = ReadBytes(w.FilePath);
  RecoveryRecord record = w.PutRecovery(FileBytes(LinesWithExtra("Alfurd")));
  // Written before the file last changed.
  record.WrittenNs = 1;
  ASSERT_TRUE(WriteRecoveryFile(w.Folder.toStdString(), record).Ok);
  // Another file's recovery under this file's name is not this file's.
  RecoveryRecord other = record;
  other.DistrictPath = w.FilePath + ".other";
  StampDistrictFile(other);
  // RecoveryFileBytes yields the contents alone, so a record that names another district file can
  // be put under the name belonging to this one.
  std::ofstream(w.RecoveryPath(), std::ios::binary) << RecoveryFileBytes(other);

  w.OpenAgain();  // no question: a modal window would fail the test
  EXPECT_EQ(DistrictFileBytes(w.Doc()), onDisk);
  EXPECT_FALSE(w.Doc().FileChanged);
}

TEST(UnsavedWork, ClosingDiscardsTheRecoveryOnlyWhenTheUserLetsTheChangesGo) {
  // No keeps the window open and the recovery in place; Yes closes the window and removes the
  // recovery. Each answer gets its own window, as a closed one cannot serve the next pass.
  for (const int answer : {MsgResultNo, MsgResultYes}) {
    SCOPED_TRACE(answer);
    RecoveringWindow w;
    w.AddVariation(1, QStringLiteral("Alfurd"));
    QTRY_VERIFY(w.Kept().has_value());
    w.Scripted.AnswerMsgBox(answer);
    // close() returns false when the window refuses to close, which is what the answer No must
    // lead to.
    EXPECT_EQ(w.W().close(), answer == MsgResultYes);
    EXPECT_EQ(w.Kept().has_value(), answer == MsgResultNo);
  }
}

TEST(UnsavedWork, AnOpenThatLetsTheChangesGoDiscardsTheRecovery) {
  RecoveringWindow w;
  w.AddVariation(1, QStringLiteral("Alfurd"));
  QTRY_VERIFY(w.Kept().has_value());
  w.Scripted.AnswerMsgBox(MsgResultYes);
  w.OpenAgain();
  // The same file is opened again, so a recovery left behind would have brought up the recovery
  // question, for which no answer is queued.
  EXPECT_FALSE(w.Kept().has_value());
  EXPECT_FALSE(w.Doc().FileChanged);
}

TEST(UnsavedWork, StartUpOffersTheNewestRecoveryAndOpensItsFile) {
  ScratchFolder scratch;
  const std::string folder = (scratch.Path() / "recovery").string();
  std::vector<RecoveryRecord> records;
  for (const char* name : {"older.txt", "newer.txt"}) {
    const std::string path = (scratch.Path() / name).string();
    std::ofstream(path, std::ios::binary) << FileBytes(testing::EditingLines());
    RecoveryRecord record;
    record.DistrictPath = path;
    // Each file gets a different extra name, so the bytes compared below tell which of the two
    // recoveries was restored.
    record.Bytes = FileBytes(LinesWithExtra(name[0] == 'o' ? "Olford" : "Newford"));
    StampDistrictFile(record);
    ASSERT_TRUE(WriteRecoveryFile(folder, record).Ok);
    records.push_back(record);
    // Keeps the write times of the two records apart, since the offer at start-up picks the newest
    // by them.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  // Both passes use the same stored records. That works because neither answer removes a recovery;
  // Discard would take away what the next pass needs.
  for (const QString& press : {QStringLiteral("Decide Later"), QStringLiteral("Recover")}) {
    SCOPED_TRACE(press.toStdString());
    MainWindowFixture f;
    f.W().Recovery().SetFolder(QString::fromStdString(folder));
    Shown shown;
    f.Scripted.AnswerModal([&](QDialog& dialog) { PressCaption(dialog, press, &shown); });
    f.W().OfferRecoveryAtStart();
    f.Scripted.VerifyAllAnswersUsed();
    EXPECT_EQ(shown.Title, QStringLiteral("newer.txt"));
    EXPECT_EQ(shown.Buttons, kRecoveryButtons);
    if (press == QStringLiteral("Recover")) {
      // Index 1 is newer.txt, the second one written. Its file is opened as well as its changes
      // restored, since no file was open before.
      EXPECT_EQ(f.W().Document().CurrentFileName, records[1].DistrictPath);
      EXPECT_EQ(DistrictFileBytes(f.W().Document()), records[1].Bytes);
      EXPECT_TRUE(f.W().Document().FileChanged);
      EXPECT_EQ(f.W().State().EditMode, ModeFileOpen);
    } else {
      EXPECT_EQ(f.W().State().EditMode, ModeNoFile);
      EXPECT_EQ(f.W().Document().DistrictCount(), 0);
    }
  }
  // Nothing to offer: nothing asked.
  MainWindowFixture empty;
  // This folder was never created, so a missing folder has to count as one with no recoveries.
  empty.W().Recovery().SetFolder(QString::fromStdString((scratch.Path() / "none").string()));
  empty.W().OfferRecoveryAtStart();
  EXPECT_TRUE(empty.Scripted.Prompts().empty());
}

// ---- the editor process killed after edits ----

constexpr const char* kKillFolderVariable = "QUORVIN_KILL_TEST_FOLDER";

// Run only as the child of the test below: opens the file, edits it, waits
// until the recovery holds the edits, says so, and waits to be killed.
TEST(UnsavedWorkChild, DISABLED_EditsThenWaitsToBeKilled) {
  const QString folder = qEnvironmentVariable(kKillFolderVariable);
  // Without the variable there is no folder to work in and no parent to end the endless loop
  // below, so a run of all disabled tests must skip this one.
  if (folder.isEmpty()) GTEST_SKIP() << "run by KillingTheEditorLosesNoChange only";
  MainWindowFixture f;
  Form1& w = f.W();
  w.Recovery().SetFolder(folder + QStringLiteral("/recovery"));
  w.Recovery().SetDelay(100);
  w.OpenFileAtStart(folder + QStringLiteral("/districts.txt"));
  ASSERT_EQ(w.State().EditMode, ModeFileOpen);
  // Two edits made through the real controls, so that the parent checks more than the first write
  // of the recovery.
  for (const auto& [district, text] :
       {std::pair{"Alford", "Alfurd"}, std::pair{"Dover", "Dovor"}}) {
    ASSERT_TRUE(testing::ClickDistrict(w, QString::fromLatin1(district)));
    ASSERT_TRUE(testing::ClickButton(w, QStringLiteral("cbAdd")));
    QTest::keyClicks(Ctl<QLineEdit>(w, "tbEdit"), QString::fromLatin1(text));
    ASSERT_TRUE(testing::ClickButton(w, QStringLiteral("cbOk")));
  }
  const std::string expected = DistrictFileBytes(w.Document());
  const std::string path = (folder + QStringLiteral("/districts.txt")).toStdString();
  // The whole contents are compared, so a recovery holding just the first edit does not end the
  // wait. The limit of 20 seconds lies below the parent's 30, so a child that gives up is seen by
  // the parent as ended.
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        const auto kept =
            ReadRecoveryFile((folder + QStringLiteral("/recovery")).toStdString(), path);
        return kept && kept->Bytes == expected;
      }(),
      20000);
  {
    // The temporary stream is closed at the end of this statement, so all bytes are handed over
    // before the rename.
    std::ofstream((folder + QStringLiteral("/expected.part")).toStdString(), std::ios::binary)
        << expected;
  }
  // The parent takes the appearance of this name as the signal to kill. Renaming within one folder
  // makes the file appear complete, so the parent cannot read half of it.
  std::filesystem::rename((folder + QStringLiteral("/expected.part")).toStdString(),
                          (folder + QStringLiteral("/expected")).toStdString());
  // Keeps handling events like a running editor; returning would end the process in the orderly
  // way that the parent must not see.
  for (;;) QTest::qWait(100);
}

TEST(UnsavedWork, KillingTheEditorLosesNoChange) {
  ScratchFolder scratch;
  const QString folder = QString::fromStdString(scratch.Path().string());
  const std::string path = (scratch.Path() / "districts.txt").string();
  const std::string original = FileBytes(testing::EditingLines());
  std::ofstream(path, std::ios::binary) << original;

  // Destroying a QProcess kills a child still running, so a failed ASSERT below leaves none
  // behind.
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kKillFolderVariable), folder);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  // The child is this same test program, narrowed to the one test. The second flag is needed
  // because the DISABLED_ prefix keeps that test out of ordinary runs.
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=UnsavedWorkChild.DISABLED_EditsThenWaitsToBeKilled"),
               QStringLiteral("--gtest_also_run_disabled_tests")});
  ASSERT_TRUE(child.waitForStarted());
  const std::string expectedPath = (scratch.Path() / "expected").string();
  // Also stops waiting when the child has ended, so a failure there is reported at once and not
  // after the full 30 seconds.
  QTRY_VERIFY_WITH_TIMEOUT(
      std::filesystem::exists(expectedPath) || child.state() == QProcess::NotRunning, 30000);
  ASSERT_EQ(child.state(), QProcess::Running) << "the child ended before it was killed";
  // SIGKILL cannot be caught, so no destructor or close handler of the child gets a chance to save
  // anything.
  ASSERT_EQ(kill(static_cast<pid_t>(child.processId()), SIGKILL), 0);
  ASSERT_TRUE(child.waitForFinished());
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  const std::string expected = ReadBytes(expectedPath);
  // Guards against a child that changed nothing, for which the comparisons below would prove
  // nothing. With the next check it shows that the edits exist outside the district file alone.
  ASSERT_NE(expected, original);
  EXPECT_EQ(ReadBytes(path), original);

  // The next start offers the changes and restores them byte for byte.
  MainWindowFixture f;
  f.W().Recovery().SetFolder(folder + QStringLiteral("/recovery"));
  Shown shown;
  f.Scripted.AnswerModal(
      [&](QDialog& dialog) { PressCaption(dialog, QStringLiteral("Recover"), &shown); });
  f.W().OfferRecoveryAtStart();
  f.Scripted.VerifyAllAnswersUsed();
  EXPECT_EQ(shown.Buttons, kRecoveryButtons);
  EXPECT_EQ(f.W().Document().CurrentFileName, path);
  EXPECT_EQ(DistrictFileBytes(f.W().Document()), expected);
  EXPECT_TRUE(f.W().Document().FileChanged);

  f.Scripted.AnswerSaveFile(QString::fromStdString(path));
  f.Scripted.AnswerMsgBox(MsgResultOk);
  ASSERT_TRUE(testing::ClickButton(f.W(), QStringLiteral("cbSave")));
  EXPECT_EQ(ReadBytes(path), expected);
  EXPECT_FALSE(
      std::filesystem::exists(folder.toStdString() + "/recovery/" + RecoveryFileName(path)));
}

// ---- the district file changed by another program ----

void SetModified(const std::string& path, int64_t iSecondsAgo) {
  // A positive number of seconds gives a time in the past, well away from the one the file got
  // when it was written moments ago.
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(iSecondsAgo));
}

TEST(UnsavedWork, SaveAsksBeforeOverwritingAFileChangedOnDisk) {
  struct Case {
    const char* Name;
    bool Asks;
    // Plays the other program: it alters the district file while the window has it open.
    std::function<void(const std::string& path)> Change;
  };
  const std::vector<Case> cases = {
      {"another size", true,
       [](const std::string& p) { std::ofstream(p, std::ios::app | std::ios::binary) << "x\r\n"; }},
      {"same size, other bytes", true,
       [](const std::string& p) {
         // The bytes are read before the stream is opened, because opening it for writing empties
         // the file.
         std::string bytes = ReadBytes(p);
         bytes[0] = 'B';
         std::ofstream(p, std::ios::binary) << bytes;
         // The length is unchanged, so the time is moved too; together with the case below this
         // shows that a new time leads to a question just when the bytes differ as well.
         SetModified(p, 5);
       }},
      {"touched only", false, [](const std::string& p) { SetModified(p, 7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    RecoveringWindow w;
    w.AddVariation(1, QStringLiteral("Alfurd"));
    c.Change(w.FilePath);
    // Read after the change, so that Cancel can be shown to leave the other program's bytes alone.
    const std::string theirs = ReadBytes(w.FilePath);
    if (!c.Asks) {
      w.Save();
      EXPECT_EQ(ReadBytes(w.FilePath), DistrictFileBytes(w.Doc()));
      continue;
    }
    // Cancel: nothing written, everything still unsaved.
    Shown shown;
    // The file dialog comes first and the overwrite question after it, once the chosen name is
    // known to be the opened file.
    w.Scripted.AnswerSaveFile(QString::fromStdString(w.FilePath));
    w.Scripted.AnswerModal(
        [&](QDialog& dialog) { PressCaption(dialog, QStringLiteral("Cancel"), &shown); });
    w.Press("cbSave");
    w.Scripted.VerifyAllAnswersUsed();
    EXPECT_EQ(
        shown.Prompt,
        QStringLiteral(
            "districts.txt was changed by another program since it was opened. Overwrite it?"));
    EXPECT_EQ(shown.Buttons, (QStringList{QStringLiteral("Overwrite"), QStringLiteral("Cancel")}));
    EXPECT_EQ(ReadBytes(w.FilePath), theirs);
    EXPECT_TRUE(w.Doc().FileChanged);
    EXPECT_TRUE(Ctl<QPushButton>(w.W(), "cbSave")->isEnabled());
    // The cancelled save leaves the changes unsaved, so the recovery must still be there or be
    // written soon.
    QTRY_VERIFY(w.Kept().has_value());

    // Overwrite: written, and the next Save asks nothing.
    w.Scripted.AnswerSaveFile(QString::fromStdString(w.FilePath));
    w.Scripted.AnswerModal(
        [](QDialog& dialog) { PressCaption(dialog, QStringLiteral("Overwrite")); });
    w.Scripted.AnswerMsgBox(MsgResultOk);
    w.Press("cbSave");
    EXPECT_EQ(ReadBytes(w.FilePath), DistrictFileBytes(w.Doc()));
    EXPECT_FALSE(w.Doc().FileChanged);
    // The program has to take what it has just written as the new known state; otherwise its own
    // save would look like a foreign change here.
    w.AddVariation(2, QStringLiteral("Bartun"));
    w.Save();
    EXPECT_EQ(ReadBytes(w.FilePath), DistrictFileBytes(w.Doc()));
  }
}

TEST(UnsavedWork, SavingUnderAnotherNameAsksNothingOfThatFile) {
  RecoveringWindow w;
  w.AddVariation(1, QStringLiteral("Alfurd"));
  // The opened file has changed, but the save goes elsewhere, so that change is no reason to ask.
  // Only the file dialog and the closing message have answers queued.
  std::ofstream(w.FilePath, std::ios::app | std::ios::binary) << "x\r\n";
  const std::string other = (w.Scratch.Path() / "copy.txt").string();
  std::ofstream(other, std::ios::binary) << "an older copy\r\n";
  w.Scripted.AnswerSaveFile(QString::fromStdString(other));
  w.Scripted.AnswerMsgBox(MsgResultOk);
  w.Press("cbSave");
  EXPECT_EQ(ReadBytes(other), DistrictFileBytes(w.Doc()));
}

void Activate(Form1& w) {
  // Sent straight to the window, so the test needs no real switch between windows. sendEvent
  // returns after the event is handled, and the caller can check the result on its next line.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&w, &activate);
}

TEST(UnsavedWork, TheWindowComingBackTellsOfAChangedFileOnce) {
  EditingWindow w;
  QStatusBar* bar = testing::FindWidget<QStatusBar>(w.W(), QStringLiteral("statusBar"));
  ASSERT_NE(bar, nullptr);
  // Taken before the bar first appears, to compare with the layout while it is shown.
  const QRect comments = Ctl<QTreeWidget>(w.W(), "lvComments")->geometry();
  Activate(w.W());
  EXPECT_FALSE(bar->isVisible());

  const QString notice =
      QStringLiteral("districts.txt was changed by another program since it was opened.");
  std::ofstream(w.FilePath, std::ios::app | std::ios::binary)
      << "Zeal+Shire+x+1837+3+9999+0+30+|Zeals\r\n";
  Activate(w.W());
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->currentMessage(), notice);
  // QRect::bottom() is top + height - 1 on both sides, so equal values put the bar exactly on the
  // window's lower edge.
  EXPECT_EQ(bar->geometry().bottom(), w.W().rect().bottom());
  EXPECT_EQ(bar->width(), w.W().width());
  // Beside the controls: none of them moves.
  EXPECT_EQ(Ctl<QTreeWidget>(w.W(), "lvComments")->geometry(), comments);

  // Once: the same change is not told again.
  bar->clearMessage();
  EXPECT_FALSE(bar->isVisible());
  Activate(w.W());
  EXPECT_TRUE(bar->currentMessage().isEmpty());
  // A further change is.
  std::ofstream(w.FilePath, std::ios::app | std::ios::binary)
      << "Zennor+Shire+x+1837+3+9999+0+31+|Zennors\r\n";
  Activate(w.W());
  EXPECT_EQ(bar->currentMessage(), notice);
  // Reading the file again forgets the old state.
  bar->clearMessage();
  // The document has no unsaved changes, so the file dialog is the one prompt to answer.
  w.Scripted.AnswerOpenFile(QString::fromStdString(w.FilePath));
  w.Press("cbOpen");
  Activate(w.W());
  EXPECT_TRUE(bar->currentMessage().isEmpty());
}

TEST(ScreenshotsUnsavedWork, TheRecoveryQuestionAndTheStatusBar) {
  const QString folder = QStringLiteral(QUORVIN_SCREENSHOT_DIR);
  // Without the variable the test still runs all its steps and merely leaves the pictures unsaved.
  const bool wanted = !qEnvironmentVariableIsEmpty("QUORVIN_SCREENSHOTS");
  RecoveringWindow w;
  w.PutRecovery(FileBytes(LinesWithExtra("Alfurd")));
  w.Scripted.AnswerModal([&](QDialog& dialog) {
    // The dialog is a window of its own and is missing from a grab of the main window, so it is
    // painted over the middle: a box 400 wide on a shot 1000 wide starts at x = 300.
    QPixmap shot = w.W().grab();
    const QPixmap box = dialog.grab();
    QPainter painter(&shot);
    painter.drawPixmap((shot.width() - box.width()) / 2, (shot.height() - box.height()) / 2, box);
    painter.end();
    if (wanted) {
      ASSERT_TRUE(QDir().mkpath(folder));
      EXPECT_TRUE(shot.save(folder + QStringLiteral("/recovery_question.png")));
    }
    // Pressed last, because the dialog has to be open while it is grabbed.
    PressCaption(dialog, QStringLiteral("Recover"));
  });
  w.OpenAgain();
  ASSERT_TRUE(w.Doc().FileChanged);
  std::ofstream(w.FilePath, std::ios::app | std::ios::binary) << "x\r\n";
  Activate(w.W());
  ASSERT_TRUE(Ctl<QStatusBar>(w.W(), "statusBar")->isVisible());
  if (wanted) {
    EXPECT_TRUE(testing::SaveScreenshot(w.W(), folder, QStringLiteral("changed_file_status_bar")));
  }
}

}  // namespace
}  // namespace quorvin
