#pragma once
// The id of the desktop entry that starts a program of the suite: the entry's file name without
// ".desktop", the folders between "applications" and it joined with "-". Desktops match a window,
// its entry and the media controls by it. A program that runs from a folder the installer made
// (its uninstaller lies beside it) is started by the installer's menu entry "voxliro/LINK.desktop";
// one installed with the system (`cmake --install`, the package) by SYSTEM_ID.desktop.

#include <QString>

QString DesktopEntryId(const QString& programFolder, const QString& systemId,
                       const QString& linkName);
