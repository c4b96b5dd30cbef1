#pragma once
// Files named by the file system's own bytes. A Linux file name is bytes, not text: a name copied
// from another system (CP949, say) is not UTF-8, and the text Qt makes of it, with U+FFFD in place
// of the bytes it cannot read, names no file. The programs keep paths as these bytes from the
// command line, dialogs and drops to the file operations, and make text of them only to show them.

#include <QByteArray>
#include <QString>

class QUrl;

// The path made absolute against the working folder and cleaned as QDir::cleanPath cleans text:
// "." parts and doubled slashes dropped, ".." taking away the part before it.
QByteArray AbsoluteLocalPath(const QByteArray& path);

// The file a local URL names, by the bytes of its percent-encoding (a dropped file's URL carries
// them whole). A URL made from text with U+FFFD in it (a file dialog's choice) names no file by
// its bytes; it is then looked up part by part among the entries of each folder, by the text Qt
// shows for them. Empty for URLs that are not local files.
QByteArray LocalPathOfUrl(const QUrl& url);

// The local URL of an absolute path, every byte of it percent-encoded where needed: bytes that are
// not UTF-8 stay in the URL as they are, where QUrl::fromLocalFile of the shown text would lose
// them.
QUrl LocalFileUrl(const QByteArray& path);

// The text shown for a path.
QString ShownLocalPath(const QByteArray& path);

// Whether the path names a regular file that can be opened for reading. A FIFO is never waited on.
bool CanReadLocalFile(const QByteArray& path);

// Whether the name ends in one of the MPEG audio extensions the programs take: "mp3", "mp2", "mp1"
// or "mpg", in any case (the last three characters, as on the system the files come from).
bool IsMpegAudioName(const QByteArray& path);
