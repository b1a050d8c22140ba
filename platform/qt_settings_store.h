#pragma once
// The per-user settings store as QSettings: one INI file per application in
// the user's configuration folder, entries under "section/key".

#include "platform/settings_store.h"

namespace quorvin {

class QtSettingsStore : public SettingsStore {
 public:
  QString GetSetting(const QString& appName, const QString& section, const QString& key) override;
  void SaveSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& value) override;
};

}  // namespace quorvin
