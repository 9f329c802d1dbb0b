#pragma once
// The contents of the files: every row of wj keeps its bytes in the table
// wjnr(id, wj), keyed by the row's id (a version's by -id), so that scans
// and updates of wj never read or rewrite them. A deleted row takes its
// contents with it (a trigger); a row without a wjnr row reads as having
// none. A file of the older layout keeps them in the column wj of its rows
// when it cannot be brought up to date (read only). The typed operations of
// DatabaseBackend (PutContents, StoreContents, ReadContents, ContentsSize)
// write and read that layout with bound values (sqlite_contents.cpp).
// Everything that knows where SQLite keeps the contents is in this module:
// the table, its triggers, those operations, and the move of an older
// file's contents out of wj.

#include <QString>
#include <QStringList>
#include <sqlite3.h>

#include <initializer_list>

namespace mx::sqlite {

// Runs one statement with the integers bound in order; false with *error.
bool RunWithIds(sqlite3* db, const char* sql, std::initializer_list<qint64> ids, QString* error);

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
