/*
 * Runs a dialog until it is closed and drops its result.
 */
#include "platform/qt_modal_runner.h"

#include <QDialog>

namespace quorvin {

void QtModalRunner::RunModal(QDialog& dialog) { dialog.exec(); }

}  // namespace quorvin
