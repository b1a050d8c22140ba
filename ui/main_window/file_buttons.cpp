/*
 * Turns clicks on the three buttons into signals for the window and switches the buttons on or off
 * from ControlStates. The shortcut keys go through click(), so key and mouse reach the window by
 * the same signal.
 */
#include "ui/main_window/file_buttons.h"

#include <QFrame>
#include <QPushButton>
#include <QShortcut>

#include "ui/main_window/window_modes.h"
#include "ui/main_window/window_support.h"

namespace quorvin {

// The members are references bound here, so the form must already hold controls under these names:
// Form1 runs CreateControls before CreatePanels.
FileButtons::FileButtons(QWidget& form)
    : QObject(&form),
      Frame4(TakeControl<QFrame>(form, "Frame4")),
      cbOpen(TakeControl<QPushButton>(form, "cbOpen")),
      cbSave(TakeControl<QPushButton>(form, "cbSave")),
      cbCompleteCheck(TakeControl<QPushButton>(form, "cbCompleteCheck")) {
  cbOpen.setToolTip(QStringLiteral("Ctrl+O"));
  cbSave.setToolTip(QStringLiteral("Ctrl+S"));

  // Ctrl+O and Ctrl+S press their buttons, as a click would, when enabled.
  auto* openKey = new QShortcut(QKeySequence::Open, &form);
  connect(openKey, &QShortcut::activated, this, [this] {
    if (cbOpen.isEnabled()) cbOpen.click();
  });
  auto* saveKey = new QShortcut(QKeySequence::Save, &form);
  connect(saveKey, &QShortcut::activated, this, [this] {
    if (cbSave.isEnabled()) cbSave.click();
  });

  connect(&cbOpen, &QPushButton::clicked, this, [this] { emit OpenClicked(); });
  connect(&cbSave, &QPushButton::clicked, this, [this] { emit SaveClicked(); });
  connect(&cbCompleteCheck, &QPushButton::clicked, this, [this] { emit CheckClicked(); });
}

// This governs the keys too, as the shortcut handlers test isEnabled().
void FileButtons::ApplyStates(const ControlStates& states) {
  cbOpen.setEnabled(states.cbOpen);
  cbSave.setEnabled(states.cbSave);
  cbCompleteCheck.setEnabled(states.cbCompleteCheck);
}

}  // namespace quorvin
