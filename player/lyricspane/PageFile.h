#pragma once
// The rendered page is written under a name of its own beside its place and renamed over it, so
// that the pane never loads half a page. It is made again at every line change, so it is not
// flushed to the disk: after a crash the old or the new page is there, and either will do. The
// page is the player's own file: a link in its place (a skin archive may carry one) is replaced
// by the page, never written through.

#include <QByteArray>
#include <string_view>

// False, and nothing left behind, when the folder cannot be written or the write fails.
bool WritePageReplacing(const QByteArray& path, std::string_view content);
