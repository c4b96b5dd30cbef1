#pragma once
// skin.dat, the installer's list of skin files: one path a line, relative to both the
// installation source and the installation folder.

#include "platform/LinePieces.h"

#include <QByteArray>
#include <vector>

// The lines of a skin.dat without their line ends (CR LF, or LF alone). A line longer than 4095
// bytes with its line end is marked too long, never cut into pieces that would name other files;
// the lines after it still count. Names that would reach outside the folders (absolute, or with
// a ".." part) are kept; IsInsideFolder tells them apart.
std::vector<CTextLine> SkinManifestLines(const QByteArray& content);

// Whether a relative name stays inside the folder it is joined to.
bool IsInsideFolder(const QByteArray& name);
