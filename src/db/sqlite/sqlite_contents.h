#pragma once
// The contents of the files: every row of wj keeps its bytes in the table
// wjnr(id, wj), so that scans and updates of wj never read or rewrite them.
// They are kept under a key: the row's id (a binned row keeps it; a
// version's is -id). The row of wjnr holding a key's contents is the key's
// own, unless nrj(id, nr) names another for it: a version takes over the
// row of the bytes it keeps and the file's new bytes go into a fresh one
// (below kFreshKeys), so keeping a version never rewrites bytes. A deleted
// row takes its contents with it (a trigger); a key without a wjnr row
// reads as having none. A file of the older layout keeps them in the column
// wj of its rows when it cannot be brought up to date (read only), one of
// layout 1 has no nrj then. The typed operations of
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

// The contents table, its keys and its trigger on wj.
QStringList ContentsDefinitions();
// nrj and its index (made where missing).
QStringList KeyDefinitions();
// The rows of wjnr a file's key is given when a version takes over its
// own: -(g * 2^40 + id), g counting from 1 the rows the file had so (ids
// and version numbers stay below 2^40, g below 2^23), so that a fresh row
// is apart from every row's id, every version's -id and every other
// fresh row, and says whose it is.
constexpr qint64 kFreshKeys = -(qint64(1) << 40);
// The key whose contents the row stored of wjnr holds (an SQL expression
// of the row's key, as "new.id"): the file id a trigger of wjnr follows.
QString KeyOfStored(const char* stored);
// Brings an older file's contents to nrj (layout 2): the table, and the
// triggers of wjnr that take the key of what is stored dropped, to be made
// again in their present form; in the caller's transaction.
bool AddContentKeys(sqlite3* db, QString* error);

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
