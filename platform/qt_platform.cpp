/*
 * Bundles references to the services this object owns with the program's folder, which is read at
 * each call.
 */
#include "platform/qt_platform.h"

#include <QCoreApplication>

namespace quorvin {

Platform QtPlatform::platform() {
  return Platform{messages_,
                  input_,
                  files_,
                  settings_,
                  printer_,
                  modals_,
                  QCoreApplication::applicationDirPath()};
}

}  // namespace quorvin
