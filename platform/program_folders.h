#pragma once
// The editor's side of core/install_folders.h: the word list it reads, and
// the folder its dialogs propose, from the program's own folder.

#include <QString>

namespace quorvin {

// "qv_lower.txt" beside the program, else in the install's data folder; the
// path beside the program when there is none.
QString WordListPath(const QString& sProgramFolder);

// The folder proposed for the user's files when nothing is remembered: the
// program's own folder, or the home folder when the program runs from an
// install or its folder cannot be written.
QString UserFilesFolder(const QString& sProgramFolder);

}  // namespace quorvin
