/*
 * Turns local paths into addresses of the pane's scheme and back, and decides which paths lie in
 * the Skins folder. PathOf only unwraps an address; its empty result for a foreign one is then
 * refused by AllowedFile. Both checks resolve links anew at each call.
 */
#include "player/lyricspane/SkinAccess.h"

#include <QFileInfo>

const QByteArray CSkinAccess::Scheme = QByteArrayLiteral("voxskin");

CSkinAccess::CSkinAccess(const QString& skinsFolder) : m_folder(skinsFolder) {}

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

QString CSkinAccess::AllowedFile(const QString& path) const {
    if (path.isEmpty()) {
        return QString();
    }
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString folder = QFileInfo(m_folder).canonicalFilePath();
    // The added slash keeps a sibling out: "/a/SkinsOld/x.png" starts with "/a/Skins" but not with
    // "/a/Skins/".
    return !real.isEmpty() && !folder.isEmpty() && real.startsWith(folder + QLatin1Char('/'))
               ? real
               : QString();
}

bool CSkinAccess::AllowsFolder(const QString& folder) const {
    const QString real = QFileInfo(folder).canonicalFilePath();
    const QString skins = QFileInfo(m_folder).canonicalFilePath();
    return !real.isEmpty() && !skins.isEmpty() &&
           (real == skins || real.startsWith(skins + QLatin1Char('/')));
}
