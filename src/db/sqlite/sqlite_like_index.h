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
//   * a pattern whose runs are all shorter gets, for its runs of one or two
//     Chinese characters, the same companion on the pair index wjdc (the
//     tokenizer mx_bigram, sqlite_bigram_tokenizer.h), which finds such a
//     term wherever it stands; Latin letters and digits of one or two
//     characters scan, as the pair index holds whole words only.
//   * "fz like p" where p begins with a literal part gets a range on that
//     part over the index wj_fz_nocase (fz collate nocase, dxsz): NOCASE
//     folds ASCII as like does, so the range holds every row the like finds.
// A companion is added only to a like that is one of the top-level "and"
// terms of the where clause of a query on wj alone; everywhere else (under
// or / not, a shorter run) the like scans as it did. A pattern given as a
// "?" parameter serves as its value does when the values are at hand.

#include "db/database_backend.h"

#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace mx::sqlite {

// How the companion conditions are to serve the statement:
enum class LikeIndexUse {
    // they lead: the rows are found by the indexes, then sorted into the
    // statement's order (quick when few rows match);
    Lead,
    // the walk leads: the rows are walked in the statement's order (by its
    // index) and the conditions alone filter them: no companion is added
    // and every fz is written "+fz" (quick to the first rows when many
    // match, as nothing waits for every match to be found and sorted).
    Filter,
};

// The statement (in SQLite's dialect) with the companion conditions added.
// With counts, each companion's rows counted up to cap by a statement of
// its own ("select count(*) from (select ... limit cap)"), so that a
// caller can tell whether one of them finds few rows.
// Without pairIndex (a file made before wjdc, opened for reading only) the
// short Chinese terms scan.
// params: the statement's values, for patterns given as "?" (none: such a
// like scans).
QString UseLikeIndexes(const QString& sql, LikeIndexUse use = LikeIndexUse::Lead, QStringList* counts = nullptr,
                       int cap = 0, bool pairIndex = true, const std::vector<SqlParam>* params = nullptr);

// Whether the statement is a query on wj alone that a walk gives its first
// rows in order: Ordered when its top-level order is one column with an
// index of its own (xh, id, mc, fz), ascending or descending; Limited when
// it has no order and ends in "limit n"; else No.
enum class Walk { No, Ordered, Limited };
Walk WalkedInOrder(const QString& sql);



// The indexes on wj, the substring indexes wjsy and wjdc and their triggers.
QStringList LikeIndexDefinitions();
// The names of what LikeIndexDefinitions makes.
QStringList LikeIndexNames();

// Makes what LikeIndexDefinitions lists where it is missing, and fills a new
// substring index from the rows; in the caller's transaction.
bool AddMissingLikeIndexes(sqlite3* db, QString* error);

}  // namespace mx::sqlite
