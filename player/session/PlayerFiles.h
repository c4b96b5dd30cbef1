#pragma once
// Where the player keeps the files it reads at start and writes at exit (pl.dat, eq.dat). They lie
// in the player's working folder, the installation's folder its shortcuts give, while the user may
// write there. An installation the user may not write (one made by root for every user) would
// lose every change, so each user's files then lie in their own data folder,
// $XDG_DATA_HOME/voxliro-player (apart from a per-user installation's
// own folder, $XDG_DATA_HOME/voxliro, which its uninstaller removes): read from there once written,
// and until then from the working folder, whose files the installer wrote as every user's first
// ones.

#include <QString>

class CPlayerFiles {
public:
    // Files in one folder that the user may write.
    explicit CPlayerFiles(const QString& folder) : CPlayerFiles(folder, folder, true) {}
    CPlayerFiles(const QString& workingFolder, const QString& userFolder,
                 bool workingFolderWritable);
    // The working folder of the process and the user's data folder.
    static CPlayerFiles ForThisUser();

    // The file to read at start.
    QString ReadPath(const QString& name) const;
    // The file to write at exit; the user's folder is made when it is needed.
    QString WritePath(const QString& name) const;

private:
    QString m_working;
    QString m_user;
    bool m_workingWritable;
};
