#include "platform/file_dialog.h"

#include <QFileInfo>

namespace quorvin {

FileDialogRequest FileDialog::Request() const {
  return FileDialogRequest{FileName, InitDir, DialogTitle, DefaultExt, Flags};
}

namespace {
// After a show the dialog holds the full path, and opens next time where the
// user last was.
bool Accept(const std::optional<QString>& chosen, QString& fileName, QString& initDir) {
  if (!chosen) return false;
  fileName = *chosen;
  initDir = QFileInfo(*chosen).absolutePath();
  return true;
}
}  // namespace

bool FileDialog::ShowOpen() {
  return Accept(service_.GetOpenFileName(Request()), FileName, InitDir);
}

bool FileDialog::ShowSave() {
  return Accept(service_.GetSaveFileName(Request()), FileName, InitDir);
}

}  // namespace quorvin
