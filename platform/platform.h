#pragma once
// The platform services a window uses, passed together.

#include <QString>

#include "platform/file_dialog.h"
#include "platform/input_box.h"
#include "platform/message_box.h"
#include "platform/modal_runner.h"
#include "platform/printer.h"
#include "platform/settings_store.h"

namespace quorvin {

struct Platform {
  MessageBoxService& Messages;
  InputBoxService& Input;
  FileDialogService& Files;
  SettingsStore& Settings;
  PrinterService& Printer;
  ModalRunner& Modals;
  QString ProgramFolder;  // the program's own folder (word list, proposed save folder)
};

}  // namespace quorvin
