#pragma once
// Translation of the Jet statement forms the windows build into
// PostgreSQL's dialect. Only the text outside quoted values is rewritten:
//   "delete * from t", "#2021-03-05#"      -> as for every backend (jet_sql.h)
//   "ALTER TABLE t ALTER COLUMN id COUNTER (1, 1)"
//                                          -> setval of t's id sequence
//   mid(s, a[, n])                         -> mx_mid(s, a[, n])
//   format(d, 'yyyy-mm-dd')                -> mx_format(d, 'YYYY"-"MM"-"DD')
//   x like p [escape e]                    -> x ilike p escape e (or escape ''):
//                                             like folds case and knows no
//                                             escape character unless given one
//   [name]                                 -> "name"
//   group_concat(x[, s]), ifnull(a, b)     -> string_agg((x)::text, s), coalesce(a, b)
//   x'00ff'                                -> '\x00ff'::bytea
//   create table: counter / integer primary key autoincrement -> bigserial,
//                 integer / long -> bigint, memo -> text, double / real ->
//                 double precision, blob / longbinary -> bytea, yesno -> boolean
//   ?                                      -> $1, $2, ...
// true / false, count, sum, min, group by, insert with select and || are
// PostgreSQL's own. The contents of wj live in wjnr as large objects,
// written and read by operations of their own (pg_contents.h); an insert
// into a table with an id returns it. The mx_
// functions are made with the database (PostgresBackend::JetFunctions).

#include <QString>

#include <functional>
#include <vector>

namespace mx::postgres {

enum class ParamKind : unsigned char { Text, Bytes, Zero };

struct PgStep {
    QString sql;
    std::vector<int> params;  // indexes into the statement's parameters
    bool returnsId = false;   // the step returns the ids of the rows it inserts
};

// The Jet forms rewritten, "?" still in place (for the tests).
QString TranslateJetForPostgres(const QString& sql);

// A query without an order comes in the order SQLite and Jet give it: a
// grouped query by its groups, a query of one table with an id by the id
// (the order rows were added in); the statement as it is otherwise.
QString KeepJetRowOrder(const QString& sql, const std::function<bool(const QString&)>& hasId);

// The statements that stand for one statement with parameters of the given
// kinds, each ready to run ("$n" parameters).
// contentsApart is no longer read (the contents have operations of their
// own, pg_contents.h); hasId tells whether a table (its name in lower
// case) has an id column.
std::vector<PgStep> TranslateStatement(const QString& sql, const std::vector<ParamKind>& kinds, bool contentsApart,
                                       const std::function<bool(const QString&)>& hasId);

// An Access-style date pattern ("yyyy-mm-dd hh:nn:ss") as a to_char pattern.
QString ToCharPattern(const QString& pattern);

}  // namespace mx::postgres
