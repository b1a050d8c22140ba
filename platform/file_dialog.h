#pragma once
// The open and save file dialog. A window keeps one FileDialog, whose settings
// (file name, folder, title, extension, flags) persist between uses.

#include <QString>
#include <optional>

namespace quorvin {

enum FileDialogFlags : int {
  FileOverwritePrompt = 0x2,
  FileHideReadOnly = 0x4,
  FileMustExist = 0x1000,
  FileNoReadOnlyReturn = 0x8000,
  FileExplorerStyle = 0x80000,
};

struct FileDialogRequest {
  QString FileName;    // proposed name, or a full path
  QString InitialDir;  // empty: wherever the dialog was last
  QString DialogTitle;
  QString DefaultExt;  // added when the chosen name has no extension
  int Flags = 0;
};

class FileDialogService {
 public:
  virtual ~FileDialogService() = default;
  // The full path chosen, or nothing when the user cancelled.
  virtual std::optional<QString> GetOpenFileName(const FileDialogRequest& request) = 0;
  virtual std::optional<QString> GetSaveFileName(const FileDialogRequest& request) = 0;
};

// One window's dialog: its settings stay between uses, and after a show the
// file name holds the full path chosen.
class FileDialog {
 public:
  explicit FileDialog(FileDialogService& service) : service_(service) {}

  QString FileName;
  QString InitDir;
  QString DialogTitle;
  QString DefaultExt;
  int Flags = 0;

  // False when the user cancelled; FileName is then unchanged.
  bool ShowOpen();
  bool ShowSave();

 private:
  FileDialogRequest Request() const;
  FileDialogService& service_;
};

}  // namespace quorvin
