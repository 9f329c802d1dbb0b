#pragma once
// The raw SQLite connection behind a DocumentDatabase, for the tests and
// benchmarks that compare with bare SQLite or check the file itself. Null
// when the database is closed or not an SQLite one.

#include "db/document_database.h"

#include <sqlite3.h>

namespace mx {

sqlite3* SqliteHandle(const DocumentDatabase& db);

}  // namespace mx
