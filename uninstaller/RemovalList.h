#pragma once
// uninstall.dat: what the second stage removes, one element a line, each ended by CR LF:
// "<file>path</file>" or "<dir>path</dir>".

#include <QByteArray>
#include <QStringList>
#include <vector>

struct CRemovalEntry {
    bool folder = false;
    QByteArray path;
};

struct CRemovalList {
    std::vector<CRemovalEntry> entries;
    QStringList refused; // lines refused whole, each named by its number and the reason
};

// The four lines of a suite's list: the desktop entry on the desktop, the engine library in the
// system folder, the installation folder and the menu folder.
QByteArray ComposeRemovalList(const QByteArray& desktop, const QByteArray& systemLibraries,
                              const QByteArray& installFolder, const QByteArray& applications);

// The entries up to the first line that is neither (an empty line ends the list too), each with
// its tags and line end removed. A line longer than 4095 bytes with its line end is refused
// whole, never cut into pieces that could name another path; the lines after it still count.
CRemovalList ParseRemovalList(const QByteArray& content);
