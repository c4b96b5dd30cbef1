/*
 * Works out folder paths from environment variables, the desktop's user-dirs.dirs file and one
 * process-wide flag. No path is cached: each is worked out anew when asked for, so a changed
 * variable, file or flag shows in the next answer. The flag switches the applications, library and
 * install folders between shared and personal places, and IsStandardFolder builds its list from
 * these answers, so it follows the flag too.
 */
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <unistd.h>

namespace {

QString FromEnvironment(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    // An unset, empty or relative value gives the fallback. Cleaning turns "/data/" into "/data",
    // the form IsStandardFolder compares.
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
}

} // namespace

namespace {
// Root installs for every user unless VOXLIRO_SYSTEM_WIDE=0 asks for its own home only (a root
// shell in a container, or a throwaway home).
bool systemWide = ::geteuid() == 0 && qEnvironmentVariable("VOXLIRO_SYSTEM_WIDE") != "0";
} // namespace

bool CSpecialFolders::SystemWide() {
    return systemWide;
}

// Affects later calls only; paths already handed out keep their old place.
void CSpecialFolders::SetSystemWide(bool value) {
    systemWide = value;
}

QString CSpecialFolders::Home() {
    return QDir::cleanPath(QDir::homePath());
}

QString CSpecialFolders::DataHome() {
    return FromEnvironment("XDG_DATA_HOME", Home() + "/.local/share");
}

QString CSpecialFolders::ConfigHome() {
    return FromEnvironment("XDG_CONFIG_HOME", Home() + "/.config");
}

QString CSpecialFolders::UninstallStage() {
    return FromEnvironment("XDG_CACHE_HOME", Home() + "/.cache") + "/voxliro-uninstall";
}

// Reads a line such as XDG_DESKTOP_DIR="$HOME/Desktop" from user-dirs.dirs, the file the desktop
// keeps these folders in.
QString CSpecialFolders::UserDir(const char* key, const QString& fallbackName) {
    QFile file(ConfigHome() + "/user-dirs.dirs");
    QString folder;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray prefix = QByteArray(key) + "=";
        // Reads to the end instead of stopping at the first match, so the last line with a usable
        // value wins.
        while (!file.atEnd()) {
            QByteArray line = file.readLine().trimmed();
            if (!line.startsWith(prefix))
                continue;
            line = line.mid(prefix.size());
            // The size check keeps a lone quote, which both starts and ends the line, from
            // counting as a pair.
            if (line.size() >= 2 && line.startsWith('"') && line.endsWith('"'))
                line = line.mid(1, line.size() - 2);
            QString value = QString::fromLocal8Bit(line);
            // With home /home/u, "$HOME/Desktop" loses its first five characters and becomes
            // "/home/u/Desktop". Other variables are not expanded, so such a value fails the
            // absolute-path test below and is ignored.
            if (value.startsWith("$HOME"))
                value = Home() + value.mid(5);
            if (QDir::isAbsolutePath(value))
                folder = QDir::cleanPath(value);
        }
    }
    // A value of "$HOME/" was cleaned to the home itself and so ends here as the fallback, as does
    // a missing file or key.
    return folder.isEmpty() || folder == Home() ? Home() + "/" + fallbackName : folder;
}

QString CSpecialFolders::Desktop() {
    return UserDir("XDG_DESKTOP_DIR", QStringLiteral("Desktop"));
}

QString CSpecialFolders::Templates() {
    return UserDir("XDG_TEMPLATES_DIR", QStringLiteral("Templates"));
}

QString CSpecialFolders::Applications() {
    return SystemWide() ? QStringLiteral("/usr/local/share/applications")
                        : DataHome() + "/applications";
}

QString CSpecialFolders::SystemLibraries() {
    return SystemWide() ? QStringLiteral("/usr/local/lib") : Home() + "/.local/lib";
}

QString CSpecialFolders::DefaultInstallFolder() {
    return SystemWide() ? QStringLiteral("/opt/voxliro") : DataHome() + "/voxliro";
}

bool CSpecialFolders::IsStandardFolder(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    const QString home = Home();
    // Only whole paths match: "/opt/" is cleaned to "/opt" and found, while "/opt/voxliro" is not.
    const QStringList fixed = {
        "/",
        "/bin",
        "/boot",
        "/etc",
        "/home",
        "/lib",
        "/lib64",
        "/opt",
        "/root",
        "/sbin",
        "/srv",
        "/tmp",
        "/usr",
        "/usr/bin",
        "/usr/lib",
        "/usr/local",
        "/usr/share",
        "/var",
        "/usr/local/lib",
        "/usr/local/share",
        "/usr/local/share/applications",
        home,
        home + "/.local",
        home + "/.local/lib",
        DataHome(),
        ConfigHome(),
        home + "/.cache",
        Applications(),
        Desktop(),
        Templates(),
        UserDir("XDG_DOCUMENTS_DIR", "Documents"),
        UserDir("XDG_DOWNLOAD_DIR", "Downloads"),
        UserDir("XDG_MUSIC_DIR", "Music"),
        UserDir("XDG_PICTURES_DIR", "Pictures"),
        UserDir("XDG_VIDEOS_DIR", "Videos"),
        UserDir("XDG_PUBLICSHARE_DIR", "Public"),
    };
    return fixed.contains(clean);
}
