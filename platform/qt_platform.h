#pragma once
// The real platform: one Qt implementation of each service, owned together.

#include "platform/platform.h"
#include "platform/qt_file_dialog.h"
#include "platform/qt_input_box.h"
#include "platform/qt_message_box.h"
#include "platform/qt_modal_runner.h"
#include "platform/qt_printer.h"
#include "platform/qt_settings_store.h"

namespace quorvin {

class QtPlatform {
 public:
  QtPlatform() = default;
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  // The services, valid while this object lives. Needs the QCoreApplication
  // for the program's folder.
  Platform platform();

 private:
  QtMessageBox messages_;
  QtInputBox input_;
  QtFileDialog files_{messages_};
  QtSettingsStore settings_;
  QtPrinter printer_{messages_, files_};
  QtModalRunner modals_;
};

}  // namespace quorvin
