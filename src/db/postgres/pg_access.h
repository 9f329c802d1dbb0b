#pragma once
// The raw libpq connection behind a DocumentDatabase, for the tests and
// benchmarks that compare with bare libpq or look at the server's tables.
// Null when the database is closed or not a PostgreSQL one.

#include "db/document_database.h"

#include <libpq-fe.h>

namespace mx {

PGconn* PostgresHandle(const DocumentDatabase& db);

}  // namespace mx
