#pragma once
// Per-user settings in place of the registry: an INI file under the user's config folder,
// "<config>/<registry key>/<application>.ini", with the same section and value names.

#include <QSettings>
#include <QString>
#include <QVariant>

class CSettingsStore {
public:
    CSettingsStore(const QString& registryKey, const QString& application);

    QVariant Value(const QString& section, const QString& name,
                   const QVariant& fallback = QVariant()) const;
    void SetValue(const QString& section, const QString& name, const QVariant& value);
    void Remove(const QString& section, const QString& name);
    // Writes pending changes to the file now; reports whether that worked.
    bool Sync();
    QString FilePath() const { return m_settings.fileName(); }

private:
    static QString Key(const QString& section, const QString& name);
    mutable QSettings m_settings;
};
