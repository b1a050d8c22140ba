#pragma once
// Keeps the window's unsaved changes in a recovery file: written a few
// seconds after each change, offered again when the same district file is
// opened or the editor starts, removed once the changes are saved or the user
// lets them go.

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>
#include <string>

#include "core/district_document.h"
#include "core/recovery_file.h"
#include "platform/platform.h"

namespace quorvin {

// The captions of the recovery question, left to right.
QString RecoverCaption();
QString DiscardCaption();
QString DecideLaterCaption();
// "Recover the unsaved changes of DATE?", DATE the time the recovery was written.
QString RecoveryQuestion(int64_t iWrittenNs);

class RecoveryKeeper : public QObject {
  Q_OBJECT

 public:
  // How long after a change the recovery is written, at most.
  static constexpr int DefaultDelayMs = 10000;

  RecoveryKeeper(DistrictDocument& state, Platform& platform, QObject* parent = nullptr);

  // Where recovery files live: "recovery" in the user's program data folder.
  static QString DefaultFolder();
  QString Folder() const { return folder_; }
  void SetFolder(const QString& sFolder) { folder_ = sFolder; }
  void SetDelay(int iMilliseconds) { timer_.setInterval(iMilliseconds); }
  bool WritePending() const { return timer_.isActive(); }

  // An unsaved change was made to the records of sDistrictPath: the recovery
  // is written within the delay (a change while one is pending rides along).
  void NoteChange(const QString& sDistrictPath);
  // Writes it now; false when it could not be written (LastFailure says why).
  bool WriteNow();
  QString LastFailure() const { return lastFailure_; }
  // The changes were saved, or let go by the user's choice: no recovery is
  // kept for them any more.
  void Forget();

  // The recovery of sDistrictPath worth offering, if any.
  std::optional<RecoveryRecord> Offered(const QString& sDistrictPath) const;
  // Every recovery worth offering, the newest first.
  std::vector<RecoveryRecord> AllOffered() const;
  enum class Answer { Recover, Discard, Later };
  // Asks the recovery question about record; Discard removes its file.
  Answer Ask(const RecoveryRecord& record, QWidget* parent);

 signals:
  // A write failed; the window says so where the user sees it.
  void WriteFailed(const QString& sReason);

 private:
  DistrictDocument& state_;
  Platform& platform_;
  QString folder_;
  QTimer timer_;
  QString pendingPath_;  // the district file the pending write is for
  QString writtenPath_;  // the district file whose recovery was written last
  QString lastFailure_;
};

}  // namespace quorvin
