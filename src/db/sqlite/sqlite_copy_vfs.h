#pragma once
// The VFS of a new database file that one connection writes from its first
// page to its last (the copy of a snapshot). SQLite writes such a file one
// page per system call; this VFS gathers the pages written one after
// another into blocks, which a writer thread of the file writes with one
// call each while the connection goes on copying.
//
// Only for a file nobody else opens while it is written: its locks are the
// connection's own (no other process or connection sees them). A read of a
// range still in a block, a sync, a truncation and the close write the
// blocks out first. A failed write fails every later call on the file.

#include <sqlite3.h>

namespace mx::sqlite {

// The name of the copying VFS (registered on first use).
const char* CopyVfsName();

// Writes out what the connection db (open through that VFS) has written;
// SQLITE_OK, or the code of the first write that failed. SQLite does not
// hear of a failure in closing a file, so a copy calls this before its
// connection is closed.
int WriteOutCopy(sqlite3* db);

}  // namespace mx::sqlite
