#pragma once
// The folder that is the user's alone, for what no other user may reach: the single-instance
// lock and the sockets that hand a start's files over or ask a program to close. It is
// $XDG_RUNTIME_DIR when that is the user's alone, else "voxliro-run" in the user's cache folder;
// either is made 0700 when missing. Never a shared folder such as /tmp, where another user could
// make it first. The folder is checked at every call: a link, or a folder of another user's, is
// refused; one of the user's own that lets others in is made 0700 again.

#include <QString>

// The folder's path; empty when no folder that is the user's alone can be had.
QString PrivateFolder();

// Makes the folder at path (its parents as needed) the user's alone, by the same rules: made 0700
// when missing; false for a link, a folder of another user's, or anything else.
bool MakePrivateFolder(const QString& path);

// Whether the process at the other end of a connected local socket runs as this user.
bool PeerIsThisUser(qintptr socketDescriptor);
