#pragma once
// The contents of the files on PostgreSQL: every row of wj keeps its bytes
// as a large object named by wjnr(id, wj oid), keyed by the row's id (a
// version's by -id), so that scans and updates of wj never read or rewrite
// them and the bytes are streamed in and out in chunks. The typed
// operations of DatabaseBackend (PutContents, StoreContents, ReadContents,
// ContentsSize; pg_contents.cpp) write and read that layout with bound
// values: a byte set given whole becomes a large object at once
// (mx_lo_from_bytea), one streamed in is made of its size by mx_lo_sized and
// then filled (PostgresBackend::BlobFunctions: on an archive with its roles
// only these calls reach the objects). A deleted row takes its contents with it (wj_follow_delete),
// and a trigger unlinks a large object that no row names any more.

#include <QStringList>

struct pg_conn;
struct pg_result;

namespace mx::postgres {

// Whether r (cleared here) is a command's success; else *error says why.
bool Done(pg_result* r, pg_conn* conn, QString* error);

// The functions the contents need (mx_lo_sized, the trigger's function).
QStringList ContentsFunctions();
// The contents table, the digests' table and their triggers.
QStringList ContentsDefinitions();
// The recycle bin's and the versions' tables (db/recycle_tables.h), and the
// delete trigger of wj that leaves a binned row's contents in place.
QStringList RecycleDefinitions();

}  // namespace mx::postgres
