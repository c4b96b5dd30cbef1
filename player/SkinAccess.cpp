/*
 * Translates between local paths and the pane's own addresses, and decides which of those
 * addresses may be read. Allows turns an address back into a path with PathOf, resolves it to its
 * real location, and accepts it if it lies under the Skins folder or was registered through
 * AllowFile.
 */
#include "player/SkinAccess.h"

#include <QFileInfo>
#include <QWebEngineUrlScheme>

const QByteArray CSkinAccess::Scheme = QByteArrayLiteral("voxskin");

CSkinAccess::CSkinAccess(const QString& skinsFolder) : m_folder(skinsFolder) {}

void CSkinAccess::RegisterScheme() {
    // Both the process preparation and each pane's constructor come here; the flag makes later
    // calls do nothing.
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    QWebEngineUrlScheme scheme(Scheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Local: no remote page may load it, and it is not a place to send anything.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl CSkinAccess::UrlOf(const QString& path) {
    QUrl url;
    url.setScheme(QString::fromLatin1(Scheme));
    url.setPath(QFileInfo(path).absoluteFilePath());
    return url;
}

QString CSkinAccess::PathOf(const QUrl& url) {
    if (url.scheme() != QLatin1String(Scheme) || !url.host().isEmpty()) {
        return QString();
    }
    return url.path();
}

void CSkinAccess::AllowFile(const QString& path) {
    // The canonical path is empty for a missing file, so the file must exist by the time it is
    // allowed.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (!real.isEmpty() && !m_files.contains(real)) {
        m_files.append(real);
    }
}

bool CSkinAccess::Allows(const QUrl& url) const {
    const QString path = PathOf(url);
    if (path.isEmpty()) {
        return false;
    }
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty()) {
        return false;
    }
    const QString folder = QFileInfo(m_folder).canonicalFilePath();
    // The added slash keeps a sibling such as "Skins2" from passing as part of "Skins".
    return (!folder.isEmpty() && real.startsWith(folder + QLatin1Char('/'))) ||
           m_files.contains(real);
}
