#pragma once
// The size a resizable window of the program's own had when it was last
// closed, kept in the settings store under its name.

#include <QString>

#include "platform/settings_store.h"

class QWidget;

namespace quorvin {

// Resizes window to the size kept under key, when one is kept and sound.
void RestoreWindowSize(SettingsStore& settings, const QString& key, QWidget& window);
// Keeps window's size (its normal size when maximised) under key.
void KeepWindowSize(SettingsStore& settings, const QString& key, const QWidget& window);

}  // namespace quorvin
