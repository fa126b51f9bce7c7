#include "platform/core/SettingsStore.h"

#include <QSettings>
#include <QStandardPaths>

namespace zrx {

QString settingsFilePath(const QString& app) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/ZRX-store/") + app + QStringLiteral(".ini");
}

// A fresh QSettings per call: another process (the menu) may have written the file since.
QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue) {
    QSettings store(settingsFilePath(app), QSettings::IniFormat);
    return store.value(section + QLatin1Char('/') + key, defaultValue).toString();
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
    QSettings store(settingsFilePath(app), QSettings::IniFormat);
    store.setValue(section + QLatin1Char('/') + key, value);
    store.sync();
}

} // namespace zrx
