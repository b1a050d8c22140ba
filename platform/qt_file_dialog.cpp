#include "platform/qt_file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace quorvin {

namespace {

// A file counts as read-only when the user may not write it, or when its
// owner has taken away its own write permission (which a superuser could
// still override).
bool IsReadOnly(const QString& path) {
  QFileInfo info(path);
  if (!info.exists()) return false;
  return !info.isWritable() || !info.permissions().testFlag(QFileDevice::WriteOwner);
}

}  // namespace

QString QtFileDialog::ReadOnlyMessage(const QString& path) {
  return QStringLiteral("%1\nThe file is read-only. Choose another file.")
      .arg(QDir::toNativeSeparators(path));
}

std::optional<QString> QtFileDialog::GetOpenFileName(const FileDialogRequest& request) {
  return Show(request, false);
}

std::optional<QString> QtFileDialog::GetSaveFileName(const FileDialogRequest& request) {
  return Show(request, true);
}

std::optional<QString> QtFileDialog::Show(const FileDialogRequest& request, bool save) {
  QFileDialog dialog(QApplication::activeWindow(), request.DialogTitle);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(!save && (request.Flags & FileMustExist) ? QFileDialog::ExistingFile
                                                              : QFileDialog::AnyFile);
  // Hiding the read-only box and the explorer style have nothing to map to.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.Flags & FileOverwritePrompt));
  dialog.setDefaultSuffix(request.DefaultExt);

  // A full path as the proposed name opens in its own folder.
  const QString folder = request.InitialDir.isEmpty() ? lastFolder_ : request.InitialDir;
  if (!folder.isEmpty()) dialog.setDirectory(folder);
  if (!request.FileName.isEmpty()) dialog.selectFile(request.FileName);

  for (;;) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    const QString path = chosen.constFirst();
    if ((request.Flags & FileNoReadOnlyReturn) && IsReadOnly(path)) {
      messages_.MsgBox(ReadOnlyMessage(path), MsgOkOnly + MsgExclamation, request.DialogTitle);
      continue;
    }
    lastFolder_ = QFileInfo(path).absolutePath();
    return path;
  }
}

}  // namespace quorvin
