#pragma once
// What the lyrics pane may load: files inside the Skins folder, and the rendered page wherever it
// had to be written. Addresses of pages and their pictures are local paths under a scheme of our
// own, so that nothing else (the network, other local files) can be named at all.

#include <QString>
#include <QStringList>
#include <QUrl>

class CSkinAccess {
public:
    static const QByteArray Scheme; // "voxskin"

    explicit CSkinAccess(const QString& skinsFolder);

    // The pane's address of a local file, and back (empty for any other address).
    static QUrl UrlOf(const QString& path);
    static QString PathOf(const QUrl& url);

    // One more file outside the folder that may be loaded (the rendered page's fallback).
    void AllowFile(const QString& path);
    // Whether the address names a file inside the folder, or an allowed file, after every
    // symbolic link is followed; files that do not exist are refused.
    bool Allows(const QUrl& url) const;
    // Whether a folder is the Skins folder or inside it, links followed.
    bool AllowsFolder(const QString& folder) const;

private:
    QString m_folder;
    QStringList m_files;
};
