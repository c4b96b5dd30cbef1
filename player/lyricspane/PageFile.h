#pragma once
// The rendered page is written under a name of its own beside its place and renamed over it, so
// that the pane never loads half a page. It is made again at every line change, so it is not
// flushed to the disk: after a crash the old or the new page is there, and either will do.

#include <QByteArray>
#include <string_view>

// False, and nothing left behind, when the folder cannot be written or the write fails.
bool WritePageReplacing(const QByteArray& path, std::string_view content);
