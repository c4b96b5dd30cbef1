#pragma once
// Per-user settings in place of the registry: an INI file under the user's config folder,
// "<config>/<registry key>/<application>.ini" (or "<config>/<registry key>.ini" without an
// application), with the same section and value names.
//
// The file is read once, without ever waiting on a FIFO or a device in its place, into a private
// working copy that Qt's INI code reads and writes; Sync (and the destructor) merges this store's
// changes into the file as it is then and writes it back through the checked writer. A path that is
// not a regular file is never written: its values read as unset, and Sync reports the failure.

#include <QSettings>
#include <QString>
#include <QTemporaryFile>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CSettingsStore {
public:
    CSettingsStore(const QString& registryKey, const QString& application);
    ~CSettingsStore();
    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    QVariant Value(const QString& section, const QString& name,
                   const QVariant& fallback = QVariant()) const;
    void SetValue(const QString& section, const QString& name, const QVariant& value);
    void Remove(const QString& section, const QString& name);
    // Writes pending changes to the file now; reports whether that worked.
    bool Sync();
    QString FilePath() const { return m_path; }

private:
    static QString Key(const QString& section, const QString& name);
    // A working copy holding content, or false when none can be made.
    bool Load(const QByteArray& content);

    QString m_path;
    bool m_usable = true; // false: something other than a regular file is in the way
    std::unique_ptr<QTemporaryFile> m_copy;
    std::unique_ptr<QSettings> m_settings;
    // This store's changes in order: a key and its new value, or none for a removal.
    std::vector<std::pair<QString, std::optional<QVariant>>> m_changes;
};
