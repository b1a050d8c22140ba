/*
 * Notices when the open file has been altered on disk by something else. Remember or
 * RememberFromDisk records a stamp of the file, and later checks compare the disk with it:
 * MayOverwrite asks before a save, NoticeOnReturn gives a text to show. A second stamp holds the
 * last change reported, so that one change is not announced repeatedly. After the program itself
 * writes the file, the stamp must be taken anew, or its own write would count as a change.
 */
#include "ui/main_window/changed_file_watch.h"

#include <QFileInfo>

#include "ui/dialogs/custom_message_box.h"
#include "ui/main_window/window_text.h"

namespace quorvin {

namespace {

constexpr int ExclamationIcon = 32515;

}  // namespace

QString ChangedBehindQuestion(const QString& sFileName) {
  return sFileName +
         QStringLiteral(" was changed by another program since it was opened. Overwrite it?");
}

QString ChangedBehindNotice(const QString& sFileName) {
  return sFileName + QStringLiteral(" was changed by another program since it was opened.");
}

QString OverwriteCaption() { return QStringLiteral("Overwrite"); }
QString CancelCaption() { return QStringLiteral("Cancel"); }

void ChangedFileWatch::Remember(const QString& sPath, std::string_view bytes) {
  path_ = sPath;
  stamp_ = StampOf(PathBytes(sPath), bytes);
  // Forgets the last report, so the next change is announced afresh.
  reported_ = FileStamp{};
}

void ChangedFileWatch::RememberFromDisk(const QString& sPath) {
  path_ = sPath;
  stamp_ = ReadStamp(PathBytes(sPath));
  reported_ = FileStamp{};
}

void ChangedFileWatch::Forget() {
  path_.clear();
  stamp_ = FileStamp{};
  reported_ = FileStamp{};
}

bool ChangedFileWatch::Changed() {
  // With no file remembered nothing counts as changed.
  return !path_.isEmpty() && ChangedSince(stamp_, PathBytes(path_));
}

bool ChangedFileWatch::MayOverwrite(Platform& platform, const QString& sPath) {
  // Only the remembered file is guarded; saving to another path needs no question. Absolute paths
  // are compared, so a relative and a full spelling of the same path match.
  if (path_.isEmpty() || QFileInfo(sPath).absoluteFilePath() != QFileInfo(path_).absoluteFilePath())
    return true;
  if (!Changed()) return true;
  const QString pressed =
      MyMsgBox(platform, ChangedBehindQuestion(QFileInfo(path_).fileName()), ExclamationIcon,
               QString(), {OverwriteCaption(), CancelCaption()});
  // Any answer other than the overwrite button counts as a refusal.
  return pressed == OverwriteCaption();
}

QString ChangedFileWatch::NoticeOnReturn() {
  if (path_.isEmpty()) return QString();
  // Told once for each state of the file found changed; its size and time
  // tell that state apart without reading it.
  const FileStamp now = StampOf(PathBytes(path_), std::string_view());
  // Comes before Changed() so that a state already reported ends here. A first return after a
  // change gives the notice, a second with the same size and time gives an empty text, and a
  // further write with a new time is checked again.
  if (reported_.Known && now.Known && now.Size == reported_.Size &&
      now.ModifiedNs == reported_.ModifiedNs) {
    return QString();
  }
  if (!Changed()) return QString();
  reported_ = now;
  return ChangedBehindNotice(QFileInfo(path_).fileName());
}

}  // namespace quorvin
