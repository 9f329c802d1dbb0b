#pragma once
// The write-ahead log a connection writes must be the file other processes
// read at the database's path + "-wal". A program that deletes or replaces
// that file (a second connection closing while it believes itself the last
// one) leaves this connection writing into a file nobody else sees, and
// every later commit vanishes with the process. The connections open their
// files through a VFS that is the system's own plus a note of each database
// and log file's identity (device and inode) taken when it is opened; the
// check compares that note with the file now at the path.

#include <QString>
#include <sqlite3.h>

namespace mx::sqlite {

// The name of the noting VFS (registered on first use).
const char* GuardedVfsName();

// True when the log the connection has open is still the file at
// databasePath + "-wal" (or no log is open yet). False with *error saying
// what happened to it.
bool LogStillInPlace(sqlite3* db, const QString& databasePath, QString* error);

}  // namespace mx::sqlite
