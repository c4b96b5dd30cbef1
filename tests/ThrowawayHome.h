#pragma once
// For tests that install into a home: points HOME and the XDG folders into a temporary folder and
// writes files there.

#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

// Makes home the user's home, with the data and config folders in it and the desktop's user
// folders as userDirs gives them (lines of user-dirs.dirs). Installs as a user even when run as
// root.
inline void UseThrowawayHome(const QString& home, const QByteArray& userDirs) {
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    CSpecialFolders::SetSystemWide(false);
    QDir().mkpath(home + "/.config");
    QFile file(home + "/.config/user-dirs.dirs");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(userDirs);
}

// Writes a file, making its folders.
inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
