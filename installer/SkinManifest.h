#pragma once
// skin.dat, the installer's list of skin files: one path a line, relative to both the
// installation source and the installation folder.

#include <QByteArray>
#include <vector>

// The names in a skin.dat: its lines of at most 4095 bytes with their line ends (a longer line
// names no file and is left out). Lines that would reach outside the folders (absolute, or with a
// ".." part) are kept; IsInsideFolder tells them apart.
std::vector<QByteArray> SkinManifestNames(const QByteArray& content);

// Whether a relative name stays inside the folder it is joined to.
bool IsInsideFolder(const QByteArray& name);
