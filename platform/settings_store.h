#pragma once
// The per-user settings store: string values by application, section and key.

#include <QString>

namespace quorvin {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The empty text when the entry does not exist.
  virtual QString GetSetting(const QString& appName, const QString& section,
                             const QString& key) = 0;
  virtual void SaveSetting(const QString& appName, const QString& section, const QString& key,
                           const QString& value) = 0;
};

}  // namespace quorvin
