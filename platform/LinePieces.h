#pragma once
// Text files of the suite (skin.dat, uninstall.dat, pl.dat) are read as a line reader with a
// fixed buffer reads them: a line longer than the buffer comes in pieces, and every piece keeps
// its line feed, if it has one.

#include <QByteArray>
#include <vector>

// The pieces of content, in order: each up to and including a line feed, and at most limit bytes
// long (limit > 0). Their concatenation is content.
std::vector<QByteArray> LinePieces(const QByteArray& content, qsizetype limit);
