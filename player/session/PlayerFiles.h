#pragma once
// Where the player finds its Skins folder and keeps the files it reads at start and writes at exit
// (pl.dat, eq.dat). The player's folder is its working folder when that holds a Skins folder (the
// installation's folder its shortcuts give), else the data folder of a system installation
// (PREFIX/share/voxliro beside PREFIX/bin, with the skins, the demo song and a first playlist),
// when there is one.
//
// The files lie in the player's folder while it is the working folder and the user may write
// there. Otherwise each user's files lie in their own data folder, $XDG_DATA_HOME/voxliro-player
// (apart from a per-user installation's own folder, $XDG_DATA_HOME/voxliro, which its uninstaller
// removes): read from there once written, and until then from the player's folder, whose files
// the installation wrote as every user's first ones.

#include <QString>

class CPlayerFiles {
public:
    // Files in one folder, the working folder, that the user may write.
    explicit CPlayerFiles(const QString& folder) : CPlayerFiles(folder, folder, true) {}
    // ownFolder: the player's folder is the working folder.
    CPlayerFiles(const QString& playerFolder, const QString& userFolder, bool filesInPlayerFolder,
                 bool ownFolder = true);
    // The working folder of the process, the installation's data folder and the user's.
    static CPlayerFiles ForThisUser();
    // The same choice for given folders.
    static CPlayerFiles For(const QString& workingFolder, const QString& installedFolder,
                            const QString& userFolder);

    // The file to read at start.
    QString ReadPath(const QString& name) const;
    // The file to write at exit; the user's folder is made when it is needed.
    QString WritePath(const QString& name) const;
    // A file of this user's own whatever folder the lists come from (the single folder, for
    // files in one folder); its folder is made when it is written.
    QString UserPath(const QString& name) const { return m_user + '/' + name; }
    QString SkinsFolder() const { return m_player + QStringLiteral("/Skins"); }
    // Whether the Skins folder is the working folder's, which takes the rendered page; an
    // installation's is shared by its users and left as it was installed.
    bool OwnSkinsFolder() const { return m_own; }

private:
    QString m_player;
    QString m_user;
    bool m_inPlayerFolder;
    bool m_own;
};
