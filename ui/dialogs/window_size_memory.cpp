/*
 * Keeps a window's size in the settings as text such as 800x600 and applies it again on request.
 * KeepWindowSize writes the form that ParseSize reads, so the two must change together.
 */
#include "ui/dialogs/window_size_memory.h"

#include <QSize>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace quorvin {

namespace {

const QString kSettingsApp = QStringLiteral("VEVuro");
const QString kSettingsSection = QStringLiteral("ReportWindows");

// Accepts exactly two whole numbers from 1 to 20000 around one x. An empty text splits into a
// single part and gives nullopt, as do 800 and 0x600.
std::optional<QSize> ParseSize(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('x'));
  if (parts.size() != 2) return std::nullopt;
  bool widthOk = false;
  bool heightOk = false;
  const int width = parts[0].toInt(&widthOk);
  const int height = parts[1].toInt(&heightOk);
  // A size no screen has is a damaged entry, not a wish.
  if (!widthOk || !heightOk || width <= 0 || height <= 0 || width > 20000 || height > 20000) {
    return std::nullopt;
  }
  return QSize(width, height);
}

}  // namespace

void RestoreWindowSize(SettingsStore& settings, const QString& key, QWidget& window) {
  const std::optional<QSize> kept =
      ParseSize(settings.GetSetting(kSettingsApp, kSettingsSection, key));
  // Each side is raised to the window's minimum on its own: 300x900 with a minimum of 400x300
  // becomes 400x900.
  if (kept) window.resize(kept->expandedTo(window.minimumSize()));
}

void KeepWindowSize(SettingsStore& settings, const QString& key, const QWidget& window) {
  const QSize size = window.isMaximized() ? window.normalGeometry().size() : window.size();
  // Leaves the earlier entry in place when there is no usable size to write.
  if (!size.isValid() || size.isEmpty()) return;
  settings.SaveSetting(
      kSettingsApp, kSettingsSection, key,
      QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()));
}

}  // namespace quorvin
