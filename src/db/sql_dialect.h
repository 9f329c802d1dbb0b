#pragma once
// The few statement fragments in which the two backends differ. A store
// writes every statement as it is run, in the text both backends accept
// (bound "?" values, "delete from", "order by", "limit"), and takes from the
// dialect only what differs; DocumentDatabase::Dialect() gives the one of
// the open connection. Nothing here reads or rewrites a statement: the
// stored statement forms are translated only by DocumentDatabase::
// TranslateStored (db/stored_sql.h).

#include <QString>

namespace mx {

class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    // subject [not] like pattern, folding the case of Latin letters (as
    // the archive's first database did); "%" and "_" are the wildcards.
    // escape is a quoted character ("'\\'") or empty for no escape
    // character: a "\" in the pattern is then a plain character.
    virtual QString Like(const QString& subject, const QString& pattern, const QString& escape = {},
                         bool negated = false) const = 0;

    // The statement (no parameters) after which the table's counter gives
    // the next row the id one above the highest id left (1 when empty).
    virtual QString CounterReset(const QString& table) const = 0;

    // The texts of a group joined by separator (a quoted text).
    virtual QString StringAggregate(const QString& expression, const QString& separator) const = 0;

    // A date text (yyyy-m-d, optionally with h:m[:s]) written in an
    // Access-style pattern (yyyy, mm, dd, hh, nn, ss; a quoted text, as
    // "'yyyy-mm-dd'"); any other text as it is, NULL as NULL.
    virtual QString DateFormat(const QString& expression, const QString& pattern) const = 0;

    // The characters of a text from the 1-based start, length of them
    // (all the rest when length is empty); a start below 1 is an error.
    virtual QString TextPart(const QString& text, const QString& start, const QString& length = {}) const = 0;

    // The clause that ends a query after its first n rows.
    virtual QString FirstRows(qint64 n) const { return QStringLiteral(" limit ") + QString::number(n); }

    // A translated stored text with its content index conditions
    // ("nrwbsy match 'phrase'", db/content_match.h) in the backend's terms;
    // SQLite runs them as they are.
    virtual QString ContentIndexTerms(const QString& text) const { return text; }

    // The order in which the rows of a table were added ("order by id"):
    // a query that walks rows and has no order of its own says it.
    virtual QString InsertionOrder() const { return QStringLiteral(" order by id"); }
};

// The dialect of each backend (sqlite/sqlite_dialect.cpp,
// postgres/pg_dialect.cpp).
const SqlDialect& SqliteDialect();
const SqlDialect& PostgresDialect();

}  // namespace mx
