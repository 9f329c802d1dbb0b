#pragma once
// The private temporary folder is shared by every program the user runs.
// Each holds a share of it (a shared lock on its ".inuse" file) from its
// start to its end; working copies a killed program left behind are tidied
// at the next start that finds no other program holding a share, and the
// folder is removed at an exit only by the last program out.

#include <QString>

namespace mx::platform {

// Takes this program's share of TempFolder(). When no other program holds
// one, first removes what lies in the folder (and the user's fallback
// folders of earlier runs that nobody holds). True when it tidied. A second
// call in the same program does nothing (unless the folder was set anew).
bool ClaimTempFolder();

// At the end: true when no other program holds a share (the caller may
// then remove the folder); the program's own share is given up either way.
bool ReleaseTempFolder();

// Creates every missing folder of the path (a path ending in "/" is a
// folder; otherwise the folder holding the file) with mode 0700.
bool MakePrivateFolders(const QString& path);

}  // namespace mx::platform
