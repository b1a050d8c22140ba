#include "platform/program_folders.h"

#include <QDir>
#include <QFile>

#include "core/install_folders.h"

namespace quorvin {

namespace {
// File names are bytes in the file system's encoding, not code-page text.
std::string Path(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString Path(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
}  // namespace

QString WordListPath(const QString& sProgramFolder) {
  return Path(FindWordList(Path(sProgramFolder)));
}

QString UserFilesFolder(const QString& sProgramFolder) {
  return Path(ProposedUserFolder(Path(sProgramFolder), Path(QDir::homePath())));
}

}  // namespace quorvin
