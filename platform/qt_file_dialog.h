#pragma once
// The open and save dialogs as QFileDialog, with the flags mapped to its
// options.

#include <QString>

#include "platform/file_dialog.h"
#include "platform/message_box.h"

namespace quorvin {

class QtFileDialog : public FileDialogService {
 public:
  // A refused choice (a read-only file where the flags forbid one) is
  // explained through the message box before the dialog shows again.
  explicit QtFileDialog(MessageBoxService& messages) : messages_(messages) {}

  std::optional<QString> GetOpenFileName(const FileDialogRequest& request) override;
  std::optional<QString> GetSaveFileName(const FileDialogRequest& request) override;

  // The message shown when a read-only file is refused.
  static QString ReadOnlyMessage(const QString& path);

 private:
  std::optional<QString> Show(const FileDialogRequest& request, bool save);

  MessageBoxService& messages_;
  QString lastFolder_;  // where a request without a folder opens
};

}  // namespace quorvin
