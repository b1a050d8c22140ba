/*
 * Turns unsaved changes into a recovery file and decides which stored recoveries are still
 * offered. NoteChange records the district path and starts a single-shot timer; WriteNow, run by
 * that timer or called directly, writes the document's current bytes to the recovery folder.
 * pendingPath_ and writtenPath_ tie those files to district files, so a write under another path,
 * or Forget, can remove the right ones. Records read back are offered only if
 * IsNewerThanDistrictFile holds.
 */
#include "ui/main_window/recovery_keeper.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include "core/district_file.h"
#include "ui/dialogs/custom_message_box.h"
#include "ui/main_window/window_text.h"

namespace quorvin {

namespace {

constexpr int QuestionIcon = 32514;

std::string FolderBytes(const QString& sFolder) { return PathBytes(sFolder); }

}  // namespace

QString RecoverCaption() { return QStringLiteral("Recover"); }
QString DiscardCaption() { return QStringLiteral("Discard"); }
QString DecideLaterCaption() { return QStringLiteral("Decide Later"); }

QString RecoveryQuestion(int64_t iWrittenNs) {
  // Qt counts in milliseconds, so 1500000000 ns becomes 1500 ms; the division drops any smaller
  // part.
  const QDateTime written = QDateTime::fromMSecsSinceEpoch(iWrittenNs / 1000000);
  // The C locale keeps the month name English, like the question around it; the time follows the
  // user's own settings.
  const QString date = QLocale::c().toString(written.date(), QStringLiteral("dd MMM yyyy")) +
                       QLatin1Char(' ') +
                       QLocale::system().toString(written.time(), QLocale::ShortFormat);
  return QStringLiteral("Recover the unsaved changes of ") + date + QLatin1Char('?');
}

RecoveryKeeper::RecoveryKeeper(DistrictDocument& state, Platform& platform, QObject* parent)
    : QObject(parent), state_(state), platform_(platform), folder_(DefaultFolder()) {
  timer_.setSingleShot(true);
  timer_.setInterval(DefaultDelayMs);
  connect(&timer_, &QTimer::timeout, this, [this] { WriteNow(); });
}

QString RecoveryKeeper::DefaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
         QStringLiteral("/recovery");
}

void RecoveryKeeper::NoteChange(const QString& sDistrictPath) {
  if (!state_.FileChanged || sDistrictPath.isEmpty()) return;
  pendingPath_ = sDistrictPath;
  // A running timer is not restarted, or steady editing would keep putting the write off: with a
  // delay of 10000 ms, changes at 0 s and 9 s are both written at 10 s.
  if (!timer_.isActive()) timer_.start();
}

bool RecoveryKeeper::WriteNow() {
  timer_.stop();
  if (!state_.FileChanged || pendingPath_.isEmpty()) return true;
  RecoveryRecord record;
  record.DistrictPath = PathBytes(pendingPath_);
  record.Bytes = DistrictFileBytes(state_);
  StampDistrictFile(record);
  const FileWriteResult written = WriteRecoveryFile(FolderBytes(folder_), record);
  if (!written.Ok) {
    lastFailure_ = QString::fromStdString(written.Reason);
    emit WriteFailed(lastFailure_);
    return false;
  }
  // Saved under another name since: the older file's recovery is this one now.
  if (!writtenPath_.isEmpty() && writtenPath_ != pendingPath_) {
    // Reached only after the new file was written, so a failed write leaves the older recovery in
    // place.
    RemoveRecoveryFile(FolderBytes(folder_), PathBytes(writtenPath_));
  }
  writtenPath_ = pendingPath_;
  lastFailure_.clear();
  return true;
}

void RecoveryKeeper::Forget() {
  timer_.stop();
  // Both paths are needed: a change noted under a new path may not have been written yet.
  for (const QString& path : {writtenPath_, pendingPath_}) {
    if (!path.isEmpty()) RemoveRecoveryFile(FolderBytes(folder_), PathBytes(path));
  }
  writtenPath_.clear();
  pendingPath_.clear();
}

std::optional<RecoveryRecord> RecoveryKeeper::Offered(const QString& sDistrictPath) const {
  std::optional<RecoveryRecord> record =
      ReadRecoveryFile(FolderBytes(folder_), PathBytes(sDistrictPath));
  // An outdated recovery is withheld here, but its file is not removed.
  if (record && !IsNewerThanDistrictFile(*record)) return std::nullopt;
  return record;
}

std::vector<RecoveryRecord> RecoveryKeeper::AllOffered() const {
  std::vector<RecoveryRecord> offered;
  for (RecoveryRecord& record : ListRecoveryFiles(FolderBytes(folder_))) {
    if (IsNewerThanDistrictFile(record)) offered.push_back(std::move(record));
  }
  return offered;
}

RecoveryKeeper::Answer RecoveryKeeper::Ask(const RecoveryRecord& record, QWidget* parent) {
  (void)parent;
  // The question names no file; the title does.
  const QString title = QFileInfo(PathText(record.DistrictPath)).fileName();
  const QString pressed =
      MyMsgBox(platform_, RecoveryQuestion(record.WrittenNs), QuestionIcon, title,
               {RecoverCaption(), DiscardCaption(), DecideLaterCaption()});
  if (pressed == RecoverCaption()) return Answer::Recover;
  if (pressed == DiscardCaption()) {
    RemoveRecoveryFile(FolderBytes(folder_), record.DistrictPath);
    return Answer::Discard;
  }
  // Any result other than the two captions above counts as Later, which keeps the recovery file.
  return Answer::Later;
}

}  // namespace quorvin
