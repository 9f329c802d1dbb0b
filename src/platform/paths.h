#pragma once
// Places on disk: the program folder, the private temporary folder and a
// few file-system helpers.

#include <QString>
#include <QStringList>

namespace mx::platform {

// The folder of the executable (no trailing "/"). Tests point it elsewhere.
QString ProgramFolder();
void SetProgramFolder(const QString& folder);

// ProgramFolder() + "/Config.ini", rebuilt at every call.
QString ConfigPath();

// Paths kept in Config.ini. A path inside the program folder is stored
// relative to it ("Data/files.dat"), so a copied or moved folder uses its own
// files; a path elsewhere is stored as it is. Reading joins a relative value
// to the program folder and keeps an absolute one; "" stays "".
// A server address (postgresql://host/archive) is no path: both keep it.
QString StoredPath(const QString& path);
QString ResolvedPath(const QString& stored);

// Whether the text names an archive on a server (postgresql://... or
// postgres://...) rather than a database file.
bool IsServerAddress(const QString& text);

// The private temporary folder of the signed-in user, with a trailing "/":
// $XDG_RUNTIME_DIR/mxtemp/ or /tmp/mxtemp-<uid>/ (or the folder set for
// tests). It is created with mode 0700 on first use and refused (empty
// result, *error set) when it exists but belongs to someone else or is a link.
QString TempFolder(QString* error = nullptr);
void SetTempFolder(const QString& folder);  // tests
// Deletes the temporary folder with everything in it.
bool RemoveTempFolder();

// The folder named by the environment variable "temp" (else the system's).
QString EnvTempFolder();

// Creates every missing folder of the path (a path ending in "/" is a folder;
// otherwise the folder holding the file).
bool MakeSureDirectoryPathExists(const QString& path);

// Keeps the archive to its owner: the database file with its -wal and -shm
// files mode 0600, the folder holding it and its large-file folder Lf/ mode
// 0700 (what lies below them is out of others' reach with them). Returns the
// paths whose modes were tightened, for the log.
QStringList TightenDataModes(const QString& databasePath);

// 64-bit size of a file (from stat: the file is never opened, so a
// database a connection holds keeps its locks), -1 when there is none.
qint64 FileSize64(const QString& path);

}  // namespace mx::platform
