#include "platform/SettingsStore.h"

CSettingsStore::CSettingsStore(const QString& registryKey, const QString& application)
    : m_settings(QSettings::IniFormat, QSettings::UserScope, registryKey, application) {}

QString CSettingsStore::Key(const QString& section, const QString& name) {
    return section + QLatin1Char('/') + name;
}

QVariant CSettingsStore::Value(const QString& section, const QString& name,
                               const QVariant& fallback) const {
    return m_settings.value(Key(section, name), fallback);
}

void CSettingsStore::SetValue(const QString& section, const QString& name, const QVariant& value) {
    m_settings.setValue(Key(section, name), value);
}

void CSettingsStore::Remove(const QString& section, const QString& name) {
    m_settings.remove(Key(section, name));
}

bool CSettingsStore::Sync() {
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}
