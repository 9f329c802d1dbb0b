#pragma once
// The contents of the files: every row of wj keeps its bytes in the table
// wjnr(id, wj), keyed by the row's id, so that scans and updates of wj never
// read or rewrite them. The statements keep their forms for the code that
// issues them; here they are mapped onto the two tables:
//   insert into wj(..., wj) values (..., X)  -> the row, then wjnr(id, X)
//   insert into wj(..., wj) select ..., X from ...  -> the rows and their
//                                               contents, in the same order
//   update wj set ..., wj=X where C           -> wjnr of the rows C names := X,
//                                               then the other columns
//   select ... wj ... from wj ...             -> wj left join wjnr using(id)
//   a deleted row takes its contents with it (a trigger).
// Streaming (BlobSize, ReadBlob, WriteBlob on wj.wj) goes to wjnr.wj. A row
// without a wjnr row reads as NULL contents.
// Everything that knows where SQLite keeps the contents is in this module:
// the table, the statements the parts of db/contents_statement.h are mapped
// onto, and the move of an older file's contents out of wj.

#include "db/contents_statement.h"

#include <QString>
#include <QStringList>
#include <sqlite3.h>

#include <vector>

namespace mx::sqlite {

// The statements that stand for one statement in SQLite's dialect with
// paramCount "?" parameters; the statement itself when it names no contents.
std::vector<ContentsStep> MapContents(const QString& sql, int paramCount);

struct BlobTarget {
    QString table;
    QString column;
};
BlobTarget ContentsBlobTarget(const QString& table, const QString& column);

// The contents table and its trigger on wj.
QStringList ContentsDefinitions();

// The digests of the contents: wjzy(id, zy), the SHA-256 of each row's
// contents (or of its outside copy) as 64 hexadecimal digits, keyed by the
// row's id and deleted with the row. Contents written by a statement take
// the row's digest away (the store writes the new one after them), so a
// digest never outlives the bytes it was taken from. Files of any layout
// get the table.
QStringList DigestDefinitions();
// Makes what DigestDefinitions lists where it is missing (the trigger on
// wjnr only where wjnr is); in the caller's transaction.
bool AddMissingDigests(sqlite3* db, QString* error);

// Moves the contents column of an older wj into wjnr, row by row in chunks
// (never a whole file in memory), and drops the column from wj. Runs in the
// caller's transaction.
bool MoveContentsOutOfRows(sqlite3* db, QString* error);

// The recycle bin's and the versions' tables (db/recycle_tables.h), and the
// delete triggers of wjnr and wjzy that leave a binned row's contents in
// place; made where missing, in the caller's transaction.
QStringList RecycleDefinitions();
bool AddRecycle(sqlite3* db, QString* error);

}  // namespace mx::sqlite
