#pragma once
// The fragments of SQLite's dialect (db/sql_dialect.h), and the functions
// the stored Jet forms call, registered on every connection: format() and
// mid().

#include <QString>

struct sqlite3;

namespace mx {

// Registers mid(text, start[, length]) counting characters, and the two
// argument format(value, pattern) for date texts with the patterns
// 'yyyy-mm-dd' and 'yyyy-mm-dd-hh:mm:ss' (and others of their kind).
bool RegisterJetFunctions(sqlite3* db);

}  // namespace mx
