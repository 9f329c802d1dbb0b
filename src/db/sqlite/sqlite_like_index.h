#pragma once
// Indexes that serve the like patterns of the lists, counts and searches on
// wj, without changing what they find:
//   * the texts of wj are in an FTS5 index with the trigram tokenizer (wjsy,
//     kept in step by triggers). "c like p" where p holds a run of three or
//     more characters between its wildcards gets the companion condition
//     "wj.id in (select rowid from wjsy where wjsy match 'c : "run"')". The
//     tokenizer folds case at least as widely as like does (like folds ASCII
//     only), so the index finds every row like finds, and the like itself
//     still decides: the rows are exactly those of the like.
//   * "fz like p" where p begins with a literal part gets a range on that
//     part over the index wj_fz_nocase (fz collate nocase, dxsz): NOCASE
//     folds ASCII as like does, so the range holds every row the like finds.
// A companion is added only to a like that is one of the top-level "and"
// terms of the where clause of a query on wj alone; everywhere else (under
// or / not, a shorter run, a pattern given as a parameter) the like scans
// as it did.

#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace mx::sqlite {

// The statement (in SQLite's dialect) with the companion conditions added.
QString UseLikeIndexes(const QString& sql);

// The indexes on wj, the substring index wjsy and its triggers.
QStringList LikeIndexDefinitions();

// Makes what LikeIndexDefinitions lists where it is missing, and fills a new
// substring index from the rows; in the caller's transaction.
bool AddMissingLikeIndexes(sqlite3* db, QString* error);

}  // namespace mx::sqlite
