#pragma once
// The content index on a server archive, finding what the SQLite one finds
// (db/sqlite/sqlite_content_index.h):
//   * nrwb and nrwbdl as on SQLite, the queue filled by triggers in the
//     transaction of the change;
//   * nrwbsy holds the search form of each text: the tokens of the same cut
//     (db/bigram_cut.h) as a tsvector with their positions, one row (id, k)
//     for each stretch of at most kStretchTokens tokens, ended early where
//     a lexeme would take a 257th position, the stretches overlapping by
//     kStretchOverlap tokens (a tsvector keeps positions up to 16383 and
//     256 of them per lexeme, and is at most 1 MB), with a GIN index. A
//     term of up to kStretchOverlap + 1 tokens is found wherever it stands.
//     The rows go with their nrwb row (on delete cascade).
// The list conditions are written in SQLite's form (db/content_match.h),
// a stored form; the server's dialect (SqlDialect::ContentIndexTerms)
// calls RewriteContentMatch on their translation to turn "nrwbsy match
// 'phrase'" into the phrase tsquery, so a saved condition serves on both.

#include <QString>
#include <QStringList>

#include <libpq-fe.h>

namespace mx::postgres {

inline constexpr int kStretchTokens = 4096;
inline constexpr int kStretchOverlap = 128;

QStringList ContentIndexDefinitions();

// Adds the tables to an archive made before them and queues every file;
// a failure (a role that may not create tables) is logged and leaves the
// archive as it was.
void AddMissingContentIndex(PGconn* conn);

// The tsvector texts of the stretches of a text (none for a text without
// tokens).
QStringList SearchForms(const QString& text);

// The tsquery text of an FTS5 phrase of BigramMatchPhrase ("合同采购",
// "同"*): its tokens joined by <->, the last one a prefix after "*". Empty
// when it has no token a tsvector can hold.
QString PhraseQuery(const QString& phrase);

// The statement with "rowid from nrwbsy" and "nrwbsy match 'phrase'" in
// the server's terms; as it is when it names no nrwbsy.
QString RewriteContentMatch(const QString& sql);

}  // namespace mx::postgres
