#pragma once
// The uninstaller's two stages without their questions and messages. The first stage, run from
// the installation folder, writes uninstall.dat there and copies itself and the list into the
// Templates folder; the second, run there, removes what the list names, but only what the
// installer could have made: the list lies in a folder other programs can write.

#include "uninstaller/RemovalList.h"

#include <QString>
#include <QStringList>

class CUninstallation {
public:
    // Asks the player once and the editor until none is left to close, each by its title.
    static void CloseRunningPrograms();

    // First stage: writes uninstall.dat into installFolder and copies the program and the list
    // into templates. False when the list could not be written or copied.
    static bool WriteRemovalList(const QString& installFolder, const QString& templates);
    // Starts the copy in templates, with templates as working folder.
    static bool StartSecondStage(const QString& templates);

    struct Result {
        bool listFound = false;
        QStringList skipped; // entries refused, each with the reason
    };
    // Second stage: removes what uninstall.dat in folder names, then deletes the list.
    static Result RemoveListed(const QString& folder);

    // Why an entry is not removed, or an empty text when it may be.
    static QString Refusal(const CRemovalEntry& entry);
};
