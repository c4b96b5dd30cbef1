/*
 * Answers reads from a private INI copy in a temporary file, and puts each change both there and
 * in an ordered list. Sync does not write that copy back as it stands: it loads the real file
 * anew, replays the list over it and replaces the real file with the result. If the first read
 * fails for a reason other than a missing file, or no copy can be made, the store never writes.
 */
#include "platform/SettingsStore.h"

#include "platform/CheckedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>

namespace {
constexpr qint64 MaxSettingsBytes = 16 * 1024 * 1024;
} // namespace

CSettingsStore::CSettingsStore(const QString& registryKey, const QString& application)
    : m_path(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
             registryKey + (application.isEmpty() ? QString() : '/' + application) +
             QStringLiteral(".ini")) {
    int error = 0;
    const std::optional<QByteArray> content =
        ReadRegularFile(QFile::encodeName(m_path), MaxSettingsBytes, &error);
    // A missing file is a fresh start with no values. Other failures, such as a file over 16 MiB,
    // block Sync for the life of this store.
    m_usable = content || error == ENOENT;
    if (!Load(content.value_or(QByteArray())))
        m_usable = false;
}

CSettingsStore::~CSettingsStore() {
    // As Qt's own settings do, changes not yet written are written now (a failure here has
    // nobody left to tell).
    Sync();
    m_settings.reset();
}

bool CSettingsStore::Load(const QByteArray& content) {
    auto copy = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/voxliro-settings-XXXXXX");
    if (!copy->open() || copy->write(content) != content.size() || !copy->flush())
        return false;
    copy->close();
    // The old QSettings is replaced before the old temporary file: it writes its pending changes
    // as it is destroyed, and that file must still be there to take them.
    m_settings = std::make_unique<QSettings>(copy->fileName(), QSettings::IniFormat);
    m_copy = std::move(copy);
    return true;
}

QString CSettingsStore::Key(const QString& section, const QString& name) {
    return section + QLatin1Char('/') + name;
}

QVariant CSettingsStore::Value(const QString& section, const QString& name,
                               const QVariant& fallback) const {
    return m_settings ? m_settings->value(Key(section, name), fallback) : fallback;
}

void CSettingsStore::SetValue(const QString& section, const QString& name, const QVariant& value) {
    // Order matters when a key comes twice: set, then removed, it ends up removed after the
    // replay.
    m_changes.emplace_back(Key(section, name), value);
    if (m_settings)
        m_settings->setValue(Key(section, name), value);
}

void CSettingsStore::Remove(const QString& section, const QString& name) {
    m_changes.emplace_back(Key(section, name), std::nullopt);
    if (m_settings)
        m_settings->remove(Key(section, name));
}

bool CSettingsStore::Sync() {
    if (!m_usable)
        return false;
    if (m_changes.empty())
        return true;
    // Another program (or another store in this one) may have written the file since it was
    // read: its values stay, and only this store's changes go over them.
    const QByteArray path = QFile::encodeName(m_path);
    int error = 0;
    const std::optional<QByteArray> current = ReadRegularFile(path, MaxSettingsBytes, &error);
    // Going on with an empty copy here would replace the values of a file that merely could not be
    // read.
    if (!current && error != ENOENT)
        return false;
    if (!Load(current.value_or(QByteArray())))
        return false;
    for (const auto& [key, value] : m_changes) {
        if (value)
            m_settings->setValue(key, *value);
        else
            m_settings->remove(key);
    }
    // The merged values must reach the temporary file before its bytes are read back below.
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        return false;
    const std::optional<QByteArray> written =
        ReadRegularFile(QFile::encodeName(m_copy->fileName()), MaxSettingsBytes);
    if (!written || !QDir().mkpath(QFileInfo(m_path).absolutePath()) ||
        !WriteFileReplacing(path, *written, 0600).Ok())
        return false;
    // The list is emptied only after the real file was replaced, so a Sync that failed earlier
    // leaves the changes for the next call.
    m_changes.clear();
    return true;
}
