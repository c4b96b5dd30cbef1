#pragma once
// skin.dat, the installer's list of skin files: one path a line, relative to both the
// installation source and the installation folder.

#include <QByteArray>
#include <vector>

// The names in a skin.dat as the installer has always read them: lines of at most 4095 bytes
// (a longer line is read in pieces), each with every CR LF pair removed. A line that ends in a
// line feed alone keeps it, so it names no file. Lines that would reach outside the folders
// (absolute, or with a ".." part) are kept too; IsInsideFolder tells them apart.
std::vector<QByteArray> SkinManifestNames(const QByteArray& content);

// Whether a relative name stays inside the folder it is joined to.
bool IsInsideFolder(const QByteArray& name);
