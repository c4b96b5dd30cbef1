#pragma once
// What the lyrics pane may load: files inside the Skins folder, and the rendered page wherever it
// had to be written. Pages reach the pane under a scheme of their own, so that nothing else (the
// network, other local files) is ever asked for; the folder's own files are named by their path.

#include <QString>
#include <QStringList>
#include <QUrl>

class CSkinAccess {
public:
    static const QByteArray Scheme; // "voxskin"

    explicit CSkinAccess(const QString& skinsFolder);

    // Must run before the first browser engine object of the process exists.
    static void RegisterScheme();
    // The pane's address of a local file, and back (empty for any other address).
    static QUrl UrlOf(const QString& path);
    static QString PathOf(const QUrl& url);

    // One more file outside the folder that may be loaded (the rendered page's fallback).
    void AllowFile(const QString& path);
    // Whether the address names a file inside the folder, or an allowed file, after every
    // symbolic link is followed; files that do not exist are refused.
    bool Allows(const QUrl& url) const;

private:
    QString m_folder;
    QStringList m_files;
};
