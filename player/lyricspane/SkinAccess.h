#pragma once
// What the lyrics pane may load: files inside the Skins folder, wherever a link in it points.
// Addresses of pages and their pictures are local paths under a scheme of our own, so that
// nothing else (the network, other local files) can be named at all.

#include <QString>
#include <QUrl>

class CSkinAccess {
public:
    static const QByteArray Scheme; // "voxskin"

    explicit CSkinAccess(const QString& skinsFolder);

    // The pane's address of a local file, and back (empty for any other address).
    static QUrl UrlOf(const QString& path);
    static QString PathOf(const QUrl& url);

    // The canonical path of a file inside the folder after every symbolic link is followed;
    // empty for a file that does not exist or lies elsewhere.
    QString AllowedFile(const QString& path) const;
    // Whether the address names such a file.
    bool Allows(const QUrl& url) const { return !AllowedFile(PathOf(url)).isEmpty(); }
    // Whether a folder is the Skins folder or inside it, links followed.
    bool AllowsFolder(const QString& folder) const;

private:
    QString m_folder;
};
