#pragma once
// The uninstaller's two stages without their questions and messages. The first stage, run from
// the installation folder, writes uninstall.dat there and copies itself and the list into the
// stage folder (a folder of the user's alone, CSpecialFolders::UninstallStage); the second, run
// there, removes what the list names, but only what the installer made, then its own copy and
// the stage folder. The list's word alone is not taken: it could have been changed before.

#include "uninstaller/RemovalList.h"

#include <QString>
#include <QStringList>

// What the second stage may remove, known apart from the list's own claims: the desktop entry,
// the library and the menu folder where this user's folders put them, and the installation
// folder: a folder the list names that holds the same program as the stage folder and the
// list the first stage wrote there, which names that folder itself. Paths are resolved: every
// folder in them with its links followed.
struct CInstalledPlaces {
    QString installFolder; // empty when no entry is such a folder
    QString desktopEntry, engineLibrary, menuFolder;

    static CInstalledPlaces Find(const std::vector<CRemovalEntry>& entries,
                                 const QString& listFolder);
    // Why an entry is not removed, or an empty text when it may be.
    QString Refusal(const CRemovalEntry& entry) const;
};

class CUninstallation {
public:
    // Asks the player once and the editor until none is left to close, each by its title.
    static void CloseRunningPrograms();

    // Whether a program working in currentFolder is the second stage: that folder is the stage
    // folder, both with their links resolved.
    static bool IsSecondStage(const QString& currentFolder, const QString& stage);

    // First stage: writes uninstall.dat into installFolder and copies the program and the list
    // into stage, made the user's alone first. False when the stage folder is not the user's
    // alone, when the list could not be written or copied, or when the installation folder is
    // the stage folder itself.
    static bool WriteRemovalList(const QString& installFolder, const QString& stage);
    // Starts the copy in stage, with stage as working folder.
    static bool StartSecondStage(const QString& stage);

    struct Result {
        bool listFound = false;
        int entries = 0;     // entries the list holds
        QStringList refused; // entries and lines not removed, each with the reason
        QStringList failed;  // entries that are still there after their removal
    };
    // Second stage: removes what uninstall.dat in folder names, then deletes the list, the
    // program's copy beside it and the folder when nothing else is left in it.
    static Result RemoveListed(const QString& folder);
};
