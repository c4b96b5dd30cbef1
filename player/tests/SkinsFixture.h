#pragma once
// A throwaway player folder to run the lyrics and skin windows in: its own Skins folder with
// small templates, made the working folder while the fixture lives; the main window's side of
// the companion windows' calls, counted.

#include "player/lyricspane/WebBrowser2.h"
#include "player/session/PlayerSession.h"
#include "player/tests/NoOperations.h"
#include "player/windows/LyricsDlg.h"
#include "tests/CopyFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

struct CountingOperations : CNoOperations {
    int hideLyrics = 0, hideSkinList = 0, toggleSkinList = 0;
    QStringList applied; // the skins applied, in turn
    void HideLyrics() override { ++hideLyrics; }
    void HideSkinList() override { ++hideSkinList; }
    void ToggleSkinList() override { ++toggleSkinList; }
    void ApplySkin(const QString& path) override { applied << path; }
};

// A lyrics window of the working folder, with the main window's side and the session it shows.
struct CLyricsWindow {
    CountingOperations operations;
    CPlayerSession session;
    CLyricsDlg lyrics{operations, session, nullptr};
};

class CSkinsFixture {
public:
    CSkinsFixture() : m_before(QDir::currentPath()) {
        QDir(m_dir.path()).mkpath(QStringLiteral("Skins/Image"));
        QDir::setCurrent(m_dir.path());
        Write("main.htm", "<html><body><p>idle</p></body></html>\n");
        Write("basic.htm", "<html><body><h5>VOXLIRO</h5></body></html>\n");
    }
    ~CSkinsFixture() { QDir::setCurrent(m_before); }

    QString Folder() const { return m_dir.path(); }
    QString Skins() const { return m_dir.path() + QStringLiteral("/Skins"); }
    QString SkinPath(const char* name) const { return Skins() + '/' + QLatin1String(name); }

    void Write(const char* name, const QByteArray& bytes) const {
        QFile file(SkinPath(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // A square picture of the given width, in the file's format (by its extension).
    void WritePicture(const char* name, int width) const {
        QImage picture(width, width, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(SkinPath(name)));
    }
    QByteArray Read(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The Skins folder becomes a copy of the one at `shipped` (the set the suite installs).
    bool UseSkins(const QString& shipped) const {
        return QDir(Skins()).removeRecursively() && CopyFolder(shipped, Skins());
    }

private:
    QString m_before;
    QTemporaryDir m_dir;
};
