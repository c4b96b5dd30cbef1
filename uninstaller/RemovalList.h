#pragma once
// uninstall.dat: what the second stage removes, one element a line, each ended by CR LF:
// "<file>path</file>" or "<dir>path</dir>".

#include <QByteArray>
#include <vector>

struct CRemovalEntry {
    bool folder = false;
    QByteArray path;
};

// The four lines of a suite's list: the desktop entry on the desktop, the engine library in the
// system folder, the installation folder and the menu folder.
QByteArray ComposeRemovalList(const QByteArray& desktop, const QByteArray& systemLibraries,
                              const QByteArray& installFolder, const QByteArray& applications);

// The entries up to the first line that is neither (an empty line ends the list too). Lines are
// at most 4095 bytes with their line end; a longer line is left out (it names no entry).
std::vector<CRemovalEntry> ParseRemovalList(const QByteArray& content);
