#include "platform/qt_settings_store.h"

#include <QSettings>

namespace quorvin {

namespace {
// The application names both the organisation and the program, so that
// "VEVuro" lives in <config>/VEVuro/VEVuro.ini.
constexpr auto kFormat = QSettings::IniFormat;
constexpr auto kScope = QSettings::UserScope;

QString KeyOf(const QString& section, const QString& key) {
  return section + QLatin1Char('/') + key;
}
}  // namespace

QString QtSettingsStore::GetSetting(const QString& appName, const QString& section,
                                    const QString& key) {
  QSettings settings(kFormat, kScope, appName, appName);
  return settings.value(KeyOf(section, key)).toString();
}

void QtSettingsStore::SaveSetting(const QString& appName, const QString& section,
                                  const QString& key, const QString& value) {
  QSettings settings(kFormat, kScope, appName, appName);
  settings.setValue(KeyOf(section, key), value);
  settings.sync();  // on disk before the command ends, not at some later exit
}

}  // namespace quorvin
