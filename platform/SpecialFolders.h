#pragma once
// The desktop's special folders, as the suite's installer and uninstaller use them. The user's
// folders come from the XDG base and user-dirs settings; a user-dirs folder that is not set (or
// set to the home itself) falls back to its usual name under the home. Root gets the system-wide
// places instead of the user's own.

#include <QString>

class CSpecialFolders {
public:
    static QString Home();
    // $XDG_DATA_HOME, normally ~/.local/share.
    static QString DataHome();
    static QString ConfigHome();
    static QString Desktop();   // XDG_DESKTOP_DIR, ~/Desktop
    static QString Templates(); // XDG_TEMPLATES_DIR, ~/Templates
    // Where the uninstaller's second stage runs: "voxliro-uninstall" in the user's cache folder
    // ($XDG_CACHE_HOME, ~/.cache). Not the Templates folder: file managers offer what lies there
    // as templates for new documents.
    static QString UninstallStage();
    // Where desktop entries for menus go: the user's applications folder, or the local
    // system-wide one for root.
    static QString Applications();
    // The folder for shared libraries: ~/.local/lib, /usr/local/lib for root.
    static QString SystemLibraries();
    // The suggested installation folder: "voxliro" in the user's data folder, /opt/voxliro for
    // root.
    static QString DefaultInstallFolder();
    // Folders that are never a program's own: the root, the home, the XDG folders and the
    // usual system folders (every path without a trailing slash).
    static bool IsStandardFolder(const QString& path);

    // Root's installations are system-wide unless told otherwise (a root that installs into its
    // own home, or a test).
    static bool SystemWide();
    static void SetSystemWide(bool systemWide);

private:
    static QString UserDir(const char* key, const QString& fallbackName);
};
