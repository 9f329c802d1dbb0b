#pragma once
// PostgreSQL's side of the statements: the fragments of its dialect
// (db/sql_dialect.h: ilike, setval, string_agg, mx_format, mx_mid), and the
// binding of a statement as written:
//   ?                                      -> $1, $2, ...
//   an insert into a table with an id      -> ... returning id (LastInsertId)
//   an insert that names the ids           -> and the id sequence moved past them
// The contents of wj live in wjnr as large objects, written and read by
// operations of their own (pg_contents.h). The mx_ functions are made with
// the database (PostgresBackend::JetFunctions).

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

//   an insert into a table with an id      -> ... returning id (LastInsertId)
//   an insert that names the ids           -> and the id sequence moved past them
// The contents of wj live in wjnr as large objects, written and read by
// operations of their own (pg_contents.h). The mx_ functions are made with
// the database (PostgresBackend::JetFunctions).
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
