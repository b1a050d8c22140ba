#pragma once
// Whether another program changed the district file since the editor opened
// or saved it: asked before Save overwrites it, and told once in the status
// bar when the window comes back to the front.

#include <QString>
#include <string_view>

#include "core/file_stamp.h"
#include "platform/platform.h"

namespace quorvin {

// "NAME was changed by another program since it was opened. Overwrite it?"
QString ChangedBehindQuestion(const QString& sFileName);
// What the status bar says when the window comes back to the front.
QString ChangedBehindNotice(const QString& sFileName);
QString OverwriteCaption();
QString CancelCaption();

class ChangedFileWatch {
 public:
  // The file as it is on disk now, bytes its contents (just read or written).
  void Remember(const QString& sPath, std::string_view bytes);
  // The same, its contents read again.
  void RememberFromDisk(const QString& sPath);
  void Forget();
  QString Path() const { return path_; }

  // Whether the remembered file was changed on disk since.
  bool Changed();
  // Before Save writes sPath: true to write it. When sPath is the remembered
  // file and it was changed, asks whether to overwrite it.
  bool MayOverwrite(Platform& platform, const QString& sPath);
  // When the window comes back to the front: the notice to show, once for
  // each change found; empty when there is nothing new to tell.
  QString NoticeOnReturn();

 private:
  QString path_;
  FileStamp stamp_;
  FileStamp reported_;  // the change told last, not told again
};

}  // namespace quorvin
