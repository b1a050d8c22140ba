// Files made to hurt the editor, opened from the window as a user would (Open
// File, the command line's FILE, Process File): each ends in a clear state,
// and what cannot be read is named with the reason, the files on disk as
// they were. Saves that fail say why and leave the old file whole.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

#include "core/change_file.h"
#include "core/district_file.h"
#include "core/file_io.h"
#include "core/variation_rules.h"
#include "platform/message_box.h"
#include "tests/core_support/hostile_files.h"
#include "tests/support/widget_helpers.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/dialogs/repair_variation.h"
#include "ui/main_window/window_text.h"

namespace quorvin {
namespace {

using testing::ClickButton;
using testing::ClickDistrict;
using testing::ExampleFile;
using testing::ListRow;
using testing::MainWindowFixture;
using testing::ReadTestFile;
using testing::RowAt;
using testing::RowCount;
using testing::RowTexts;
using testing::WriteTestFile;

// What the reader will ask and show for a file, found by reading it in core
// first, so that the window test can script exactly those answers.
class CountingFeedback : public ReadFeedback {
 public:
  void ShowReadMessage(const ReadMessage& message) override {
    ++Messages;
    if (message.RetainsIncompleteLine) ++Retained;
  }
  bool OffersRepair() const override { return true; }
  RepairAnswer RepairVariation(const DistrictRecord& record, const RepairJoins& joins,
                               int32_t j) override {
    (void)record, (void)joins, (void)j;
    ++Repairs;
    return RepairAnswer{RepairRemove, {}};
  }
  int Messages = 0;
  int Retained = 0;  // of them, incomplete lines kept
  int Repairs = 0;
};

struct Expected {
  int Messages = 0;  // boxes the window shows
  int Repairs = 0;
  bool Report = false;  // the read results window comes up
  int Districts = 0;    // rows of the district list
  int Lines = 0;        // records, one per line
};

Expected Predict(const std::string& bytes) {
  DistrictDocument state;
  state.LowercaseWords = LoadLowercaseWords(ExampleFile("qv_lower.txt").toStdString()).Words;
  CountingFeedback feedback;
  const ReadResults results = ReadDistrictBytes(state, bytes, feedback);
  // Incomplete lines beyond the first few are counted in one box.
  const int shown = WindowReadFeedback::IncompleteLinesShown;
  const int boxes = feedback.Messages - feedback.Retained + std::min(feedback.Retained, shown) +
                    (feedback.Retained > shown ? 1 : 0);
  Expected expected{boxes, feedback.Repairs,
                    !results.ResultLines.empty() || results.CapitalsTotal > 0, 0,
                    state.DistrictCount()};
  for (int32_t N = 1; N <= state.DistrictCount(); ++N) {
    if (!state.District(N).IsRetainedLine) ++expected.Districts;
  }
  return expected;
}

// Presses the button of a dialog that has this caption.
bool Press(QDialog& dialog, const QString& caption) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->isVisible() && button->isEnabled() && button->text() == caption) {
      button->click();
      return true;
    }
  }
  return false;
}

std::vector<QString> EnabledButtons(Form1& w) {
  std::vector<QString> enabled;
  for (QPushButton* button : w.findChildren<QPushButton*>()) {
    if (button->isEnabled() && button != Ctl<QPushButton>(w, "cbUndo"))
      enabled.push_back(button->objectName());
  }
  return enabled;
}

std::set<std::string> Entries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

const std::string kDistricts =
    "Bakewell+Derbyshire+x+1837+3+9999+0+19+7b|Bakewell|Bakwell|Bakewel\r\n"
    "Chorlton+Lancashire+x+1837+3+1869+4+20+8c|Chorlton upon Medlock\r\n";

class HostileFilesWindow : public ::testing::Test {
 protected:
  Form1& W() { return f.W(); }

  // A small district file, open, with Bakewell chosen.
  void OpenDistricts() {
    districtPath = WriteTestFile(folder, "districts.txt", kDistricts);
    f.Scripted.AnswerOpenFile(districtPath);
    ASSERT_TRUE(ClickButton(W(), QStringLiteral("cbOpen")));
    ASSERT_EQ(W().State().EditMode, ModeFileOpen);
    ASSERT_TRUE(ClickDistrict(W(), QStringLiteral("Bakewell")));
    ASSERT_EQ(W().State().EditMode, ModeDistrict);
  }

  // The paths that are no file to read, with the reason each gives.
  struct Unreadable {
    const char* name;
    QString path;
    QString reason;
  };
  std::vector<Unreadable> UnreadablePaths() {
    const std::string pipe = (folder.Path() / "pipe").string();
    if (mkfifo(pipe.c_str(), 0600) != 0 && errno != EEXIST) ADD_FAILURE() << "no pipe";
    const std::string dir = folder.Path().string();
    std::vector<Unreadable> paths = {
        {"folder", PathText(dir), PathText("cannot read " + dir + ": Is a directory")},
        {"named pipe without a writer", PathText(pipe),
         PathText("cannot read " + pipe + ": it is a named pipe, not a regular file")},
        {"endless device", QStringLiteral("/dev/zero"),
         QStringLiteral("cannot read /dev/zero: it is a character device, not a regular file")},
    };
    // Permission bits do not stop root; the checker's tests cover it there.
    if (geteuid() != 0) {
      const QString locked = WriteTestFile(folder, "locked.txt", kDistricts);
      chmod(locked.toStdString().c_str(), 0);
      paths.push_back(
          {"unreadable file", locked,
           QStringLiteral("cannot open ") + locked + QStringLiteral(": Permission denied")});
    }
    return paths;
  }

  ScratchFolder folder;
  MainWindowFixture f;
  QString districtPath;
};

TEST_F(HostileFilesWindow, EachHostileFileOpensToAClearState) {
  for (const HostileFile& file : HostileFiles()) {
    SCOPED_TRACE(file.Name);
    MainWindowFixture window;
    const QString path = WriteTestFile(folder, "hostile.txt", file.Bytes);
    const Expected expected = Predict(file.Bytes);
    window.Scripted.AnswerOpenFile(path);
    for (int i = 0; i < expected.Messages; ++i) window.Scripted.AnswerMsgBox(MsgResultOk);
    for (int i = 0; i < expected.Repairs; ++i) {
      window.Scripted.AnswerModal(
          [](QDialog& box) { EXPECT_TRUE(Press(box, QStringLiteral("Remove"))); });
    }
    if (expected.Report) window.Scripted.AnswerModal([](QDialog& report) { report.accept(); });
    ASSERT_TRUE(ClickButton(window.W(), QStringLiteral("cbOpen")));
    window.Scripted.VerifyAllAnswersUsed();

    Form1& w = window.W();
    EXPECT_EQ(w.DistrictRows().rowCount(), expected.Districts);
    // A file of lines, districts or not, is open; only an empty one is not.
    if (expected.Lines > 0) {
      EXPECT_EQ(w.State().EditMode, ModeFileOpen);
      EXPECT_EQ(w.Document().DistrictCount(), expected.Lines);
    } else {
      EXPECT_EQ(w.State().EditMode, ModeNoFile);
      EXPECT_EQ(EnabledButtons(w), std::vector<QString>{QStringLiteral("cbOpen")});
    }
    if (expected.Districts > 0) {
      // The first district's variations, drawn with their texts cut.
      ASSERT_TRUE(ClickDistrict(w, w.DistrictRows().CellText(0, DistrictListModel::ColName)));
      EXPECT_EQ(w.State().EditMode, ModeDistrict);
      QStyleOptionViewItem option;
      option.initFrom(Ctl<QTreeView>(w, "lvVariations"));
      for (int row = 0; row < RowCount(*Ctl<QTreeView>(w, "lvVariations")); ++row) {
        const QModelIndex index = Ctl<QTreeView>(w, "lvVariations")->model()->index(row, 0);
        ASSERT_LT(
            Ctl<QTreeView>(w, "lvVariations")->itemDelegate()->sizeHint(option, index).width(),
            20000)
            << row;
      }
      (void)w.grab();
    }
    EXPECT_EQ(ReadTestFile(path), file.Bytes);
  }
}

// A file of many incomplete lines: the first twenty come one box each, as
// the reader words them, the rest are counted in one box after the read;
// other messages still come one by one, and every line is kept as read.
TEST_F(HostileFilesWindow, ManyIncompleteLinesAreCountedInOneBox) {
  std::vector<std::string> lines;
  for (int k = 1; k <= 26; ++k) {
    lines.push_back(k == 23 ? "Ashby+Kent+x+1837+1+9999+5+7a+|Ashby"
                            : "Short+line+" + std::to_string(k));
  }
  lines.push_back("|Only+bar");
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  const QString path = WriteTestFile(folder, "incomplete.txt", bytes);
  f.Scripted.AnswerOpenFile(path);
  for (int i = 0; i < 20 + 2 + 1; ++i) f.Scripted.AnswerMsgBox(MsgResultOk);
  ASSERT_TRUE(ClickButton(W(), QStringLiteral("cbOpen")));
  f.Scripted.VerifyAllAnswersUsed();

  const QStringList texts = f.Scripted.MessageTexts();
  ASSERT_EQ(texts.size(), 23);
  for (int k = 1; k <= 20; ++k) {
    EXPECT_EQ(texts[k - 1], QStringLiteral("Line %1 is incomplete but has been retained in the "
                                           "file.  It will not be available for editing.\r\n")
                                    .arg(k) +
                                ToQString(lines[static_cast<size_t>(k) - 1]));
  }
  EXPECT_EQ(texts[20], QStringLiteral("District Ashby has a abandoned Quarter of 5 with a "
                                      "non-abandoned year"));
  EXPECT_EQ(texts[21], QStringLiteral("Entry found with no variations at line 27\r\n|Only+bar"));
  // Its incomplete line is one of those counted.
  EXPECT_EQ(texts[22], QStringLiteral("There were 6 more lines that are incomplete but have been "
                                      "retained in the file.  They will not be available for "
                                      "editing."));
  EXPECT_EQ(f.Scripted.Prompts().back().Style, MsgExclamation + MsgOkOnly);
  EXPECT_EQ(W().State().EditMode, ModeFileOpen);
  EXPECT_EQ(DistrictFileLines(W().Document()), lines);
}

TEST_F(HostileFilesWindow, EachHostileFileReadAsAChangeFileFillsTheChangeList) {
  OpenDistricts();
  for (const HostileFile& file : HostileFiles()) {
    SCOPED_TRACE(file.Name);
    const QString path = WriteTestFile(folder, "changes.txt", file.Bytes);
    const size_t rows = ReadChangeRows(SplitLines(file.Bytes)).Rows.size();
    f.Scripted.AnswerOpenFile(path);
    ASSERT_TRUE(ClickButton(W(), QStringLiteral("btnProcess")));
    EXPECT_EQ(static_cast<size_t>(RowCount(*Ctl<QTreeView>(W(), "LvChanges"))), rows);
    EXPECT_EQ(W().State().EditMode, ModeDistrict);
    // Drawn as a user would see it, the longest rows included.
    // Each row is drawn with its text cut: a row of a 50 MB line would be
    // millions of pixels wide and take a minute to draw.
    QStyleOptionViewItem option;
    option.initFrom(Ctl<QTreeView>(W(), "LvChanges"));
    for (int row = 0; row < RowCount(*Ctl<QTreeView>(W(), "LvChanges")); ++row) {
      const QModelIndex index = Ctl<QTreeView>(W(), "LvChanges")->model()->index(row, 0);
      ASSERT_LT(Ctl<QTreeView>(W(), "LvChanges")->itemDelegate()->sizeHint(option, index).width(),
                20000)
          << row;
    }
    (void)W().grab();
  }
  f.Scripted.VerifyAllAnswersUsed();
}

TEST_F(HostileFilesWindow, WhatIsNoFileToReadIsNamedWithTheReason) {
  OpenDistricts();
  for (const Unreadable& c : UnreadablePaths()) {
    SCOPED_TRACE(c.name);
    // Process File: the district and its records stay as they were.
    const int rows = W().DistrictRows().rowCount();
    f.Scripted.AnswerOpenFile(c.path);
    f.Scripted.AnswerMsgBox(MsgResultOk);
    ASSERT_TRUE(ClickButton(W(), QStringLiteral("btnProcess")));
    EXPECT_EQ(f.Scripted.Prompts().back().Text, QStringLiteral("The change file ") + c.path +
                                                    QStringLiteral(" could not be read.\r\n") +
                                                    c.reason);
    EXPECT_EQ(W().DistrictRows().rowCount(), rows);
    EXPECT_EQ(W().State().EditMode, ModeDistrict);
  }
  for (const Unreadable& c : UnreadablePaths()) {
    SCOPED_TRACE(c.name);
    // Open File and the command line's FILE: the window is left with no file.
    for (const bool fromCommandLine : {false, true}) {
      f.Scripted.AnswerMsgBox(MsgResultOk);
      if (fromCommandLine) {
        W().OpenFileAtStart(c.path);
      } else {
        f.Scripted.AnswerOpenFile(c.path);
        ASSERT_TRUE(ClickButton(W(), QStringLiteral("cbOpen")));
      }
      const testing::RecordedPrompt& message = f.Scripted.Prompts().back();
      EXPECT_EQ(message.Text, QStringLiteral("The file ") + c.path +
                                  QStringLiteral(" could not be read.\r\n") + c.reason);
      EXPECT_EQ(message.Style, MsgCritical + MsgOkOnly);
      EXPECT_EQ(W().State().EditMode, ModeNoFile);
      EXPECT_EQ(EnabledButtons(W()), std::vector<QString>{QStringLiteral("cbOpen")});
    }
  }
  EXPECT_EQ(ReadTestFile(districtPath), kDistricts);
}

// Each save of the window onto a device that fails: the old file stays byte
// for byte, no temporary file is left, the message says why, and the
// changes stay flagged.
TEST_F(HostileFilesWindow, SavesThatFailSayWhyAndLeaveTheOldFileWhole) {
  using Step = InjectedWriteFailure::Step;
  enum class Kind { Injected, FileSizeLimit, ReadOnlyFile, ReadOnlyFolder };
  struct Fault {
    const char* name;
    Kind kind;
    Step step;
    size_t afterBytes;
    int error;
    QString reason;
  };
  std::vector<Fault> faults = {
      {"full disk", Kind::Injected, Step::Write, 0, ENOSPC,
       QStringLiteral("No space left on device")},
      {"device failing part-way", Kind::Injected, Step::Write, 10, EIO,
       QStringLiteral("Input/output error")},
      {"flush to disk fails", Kind::Injected, Step::Sync, 0, ENOSPC,
       QStringLiteral("No space left on device")},
      {"file-size limit", Kind::FileSizeLimit, Step::Write, 0, 0, QStringLiteral("File too large")},
  };
  // Permission bits do not stop root; the core tests check these in a child
  // that has given up root's rights.
  if (geteuid() != 0) {
    faults.push_back({"read-only file", Kind::ReadOnlyFile, Step::Write, 0, 0,
                      QStringLiteral("Permission denied")});
    faults.push_back({"read-only folder", Kind::ReadOnlyFolder, Step::Write, 0, 0,
                      QStringLiteral("Permission denied")});
  }
  OpenDistricts();
  Form1& w = W();
  ASSERT_TRUE(w.Document().DeleteVariation(1, 3));
  w.Document().FileChanged = true;
  w.RefreshControls();
  const std::string old = "an older file, never to be lost\r\n";
  const QString target = WriteTestFile(folder, "target.txt", old);
  const std::set<std::string> before = Entries(folder.Path());

  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    std::optional<InjectedWriteFailure> failure;
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    switch (fault.kind) {
      case Kind::Injected:
        failure.emplace(fault.step, fault.afterBytes, fault.error);
        break;
      case Kind::FileSizeLimit: {
        struct rlimit small = saved;
        small.rlim_cur = 8;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        break;
      }
      case Kind::ReadOnlyFile:
        ASSERT_EQ(chmod(target.toStdString().c_str(), 0444), 0);
        break;
      case Kind::ReadOnlyFolder:
        ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
        break;
    }
    const QString because =
        fault.kind == Kind::ReadOnlyFolder
            ? QStringLiteral("\r\ncannot create a file in ") + PathText(folder.Path().string()) +
                  QStringLiteral(": ") + fault.reason
            : QStringLiteral("\r\ncannot write ") + target + QStringLiteral(": ") + fault.reason;

    // The district file.
    f.Scripted.AnswerSaveFile(target);
    f.Scripted.AnswerMsgBox(MsgResultOk);
    ASSERT_TRUE(ClickButton(w, QStringLiteral("cbSave")));
    EXPECT_EQ(f.Scripted.Prompts().back().Text,
              QStringLiteral("The district file could not be saved to ") + target + because);
    EXPECT_TRUE(w.Document().FileChanged);

    // The duplicate report, from the complete check's window.
    f.Scripted.AnswerModal([&](QDialog& report) {
      f.Scripted.AnswerSaveFile(target);
      f.Scripted.AnswerMsgBox(MsgResultOk);
      EXPECT_TRUE(ClickButton(report, QStringLiteral("cbSave")));
      EXPECT_EQ(f.Scripted.Prompts().back().Text,
                QStringLiteral("The report could not be saved to ") + target + because);
      report.accept();
    });
    ASSERT_TRUE(ClickButton(w, QStringLiteral("cbCompleteCheck")));
    ASSERT_TRUE(ClickDistrict(w, QStringLiteral("Bakewell")));

    // The selected variations.
    ASSERT_TRUE(testing::ClickVariation(w, QStringLiteral("Bakewell")));
    ASSERT_TRUE(testing::ClickVariation(w, QStringLiteral("Bakwell"), Qt::ControlModifier));
    ASSERT_TRUE(Ctl<QPushButton>(w, "cbSaveVariations")->isEnabled());
    f.Scripted.AnswerSaveFile(target);
    f.Scripted.AnswerMsgBox(MsgResultOk);
    ASSERT_TRUE(ClickButton(w, QStringLiteral("cbSaveVariations")));
    EXPECT_EQ(f.Scripted.Prompts().back().Text,
              QStringLiteral("The variations could not be saved to ") + target + because);

    setrlimit(RLIMIT_FSIZE, &saved);
    chmod(folder.Path().c_str(), 0700);
    chmod(target.toStdString().c_str(), 0600);
    EXPECT_EQ(ReadTestFile(target), old);
    EXPECT_EQ(Entries(folder.Path()), before);
    EXPECT_TRUE(w.Document().FileChanged);
    ASSERT_TRUE(ClickDistrict(w, QStringLiteral("Bakewell")));
  }
  f.Scripted.VerifyAllAnswersUsed();
}

}  // namespace
}  // namespace quorvin
