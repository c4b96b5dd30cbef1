#pragma once
// The uninstaller's two stages without their questions and messages. The first stage, run from
// the installation folder, writes uninstall.dat there and copies itself and the list into the
// Templates folder; the second, run there, removes what the list names, but only what the
// installer made: the list lies in a folder other programs can write, so its word alone is not
// taken.

#include "uninstaller/RemovalList.h"

#include <QString>
#include <QStringList>

// What the second stage may remove, known apart from the list's own claims: the desktop entry,
// the library and the menu folder where this user's folders put them, and the installation
// folder: a folder the list names that holds the same program as the Templates folder and the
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

    // Whether a program working in currentFolder is the second stage: that folder is the
    // Templates folder, both with their links resolved.
    static bool IsSecondStage(const QString& currentFolder, const QString& templates);

    // First stage: writes uninstall.dat into installFolder and copies the program and the list
    // into templates. False when the list could not be written or copied, or when the
    // installation folder is the Templates folder itself.
    static bool WriteRemovalList(const QString& installFolder, const QString& templates);
    // Starts the copy in templates, with templates as working folder.
    static bool StartSecondStage(const QString& templates);

    struct Result {
        bool listFound = false;
        int entries = 0;     // entries the list holds
        QStringList refused; // entries and lines not removed, each with the reason
        QStringList failed;  // entries that are still there after their removal
    };
    // Second stage: removes what uninstall.dat in folder names, then deletes the list.
    static Result RemoveListed(const QString& folder);
};
