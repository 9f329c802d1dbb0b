#pragma once
// The contents of the files on PostgreSQL: every row of wj keeps its bytes
// as a large object named by wjnr(id, wj oid), keyed by the row's id, so
// that scans and updates of wj never read or rewrite them and the bytes are
// streamed in and out in chunks. The statements keep their forms for the
// code that issues them; here they are mapped onto the two tables:
//   insert into wj(..., wj) values (..., X)  -> the row, then wjnr(id, lo of X)
//   insert into wj(..., wj) select ..., wj from ... -> the rows with ids drawn
//                                               first, then copies of their
//                                               contents
//   update wj set ..., wj=X where C           -> wjnr of the rows C names :=
//                                               lo of X, then the rest
//   select ... wj ... from wj ...             -> wj left join wjnr using(id),
//                                               wj read as mx_contents(wjnr.id)
//                                               ("wj is null" reads no bytes)
// A byte set of a given size (ZeroBlob) is a large object of that size made
// by mx_lo_sized, filled afterwards by WriteBlob; bytes are made into one by
// mx_lo_from_bytea (PostgresBackend::BlobFunctions). A deleted row takes its
// contents with it (a foreign key), and a trigger unlinks a large object
// that no row names any more. The statements are cut into their parts by
// db/contents_statement.h, shared with SQLite.

#include "db/postgres/pg_dialect.h"

#include <QStringList>

#include <vector>

namespace mx::postgres {

// The statements that stand for one statement (in PostgreSQL's dialect,
// "?" still in place); the statement itself when it names no contents.
std::vector<PgStep> MapContents(const QString& sql, const std::vector<ParamKind>& kinds);

// The functions the contents need (mx_lo_sized, the trigger's function).
QStringList ContentsFunctions();
// The contents table, the digests' table and their triggers.
QStringList ContentsDefinitions();
// The recycle bin's and the versions' tables (db/recycle_tables.h), and the
// delete trigger of wj that leaves a binned row's contents in place.
QStringList RecycleDefinitions();

}  // namespace mx::postgres
