#pragma once

#include <QString>

namespace zrx {

// The per-user settings store, addressed by application, section and key. The program and the
// launching menu share it: one INI file per application under the user's configuration folder
// ($XDG_CONFIG_HOME/ZRX-store/<application>.ini).
QString GetSetting(const QString& app, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);

// The file that holds one application's settings.
QString settingsFilePath(const QString& app);

} // namespace zrx
