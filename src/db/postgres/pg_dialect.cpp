/*
 * Turns the program's statements into SQL that PostgreSQL accepts. One class supplies fragments to
 * be built into a statement, working purely on text and keeping no state. TranslateStatement then
 * takes the finished statement, tokenizes it, notes its changes by token index in an Edits and
 * splices them into the original text. It hands back one step, or two when the insert names its
 * own ids, and the steps must run in that order because the second reads the rows the first has
 * stored.
 */
#include "db/postgres/pg_dialect.h"

#include "db/postgres/pg_content_index.h"
#include "db/sql_dialect.h"
#include "db/sqlite/sqlite_tokens.h"

#include <map>

namespace mx::postgres {

using sqlite::Token;
using sqlite::Tokens;

namespace {

QString Quoted(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// The id sequence starts again one above the highest id left (1 for an
// emptied table), as Jet's counter reset does.
QString PgCounterReset(const QString& table)
{
    // The name is needed both as a string, for pg_get_serial_sequence, and as a quoted identifier,
    // for the select. With false as third argument setval stores the very number to be given next:
    // a highest id of 7 makes the next id 8, and an emptied table gives 0+1 = 1.
    const QString name = Quoted(table);
    return QStringLiteral("select setval(pg_get_serial_sequence(%1,'id'),coalesce((select max(id) from %2),0)+1,false)")
        .arg(name, QLatin1Char('"') + QString(table).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'));
}

// like folds case as ilike, and knows no escape character unless given
// one (PostgreSQL's like takes "\\" for one).
class Postgres final : public SqlDialect {
public:
    QString Like(const QString& subject, const QString& pattern, const QString& escape, bool negated) const override
    {
        return subject + (negated ? QLatin1String(" not ilike ") : QLatin1String(" ilike ")) + pattern
               + QStringLiteral(" escape ") + (escape.isEmpty() ? QStringLiteral("''") : escape);
    }
    QString CounterReset(const QString& table) const override { return PgCounterReset(table); }
    QString StringAggregate(const QString& expression, const QString& separator) const override
    {
        // The cast lets numbers and dates be joined too, as string_agg takes only text or bytea.
        return QStringLiteral("string_agg((%1)::text,%2)").arg(expression, separator);
    }
    // mx_format and mx_mid are made with the archive (PostgresBackend::JetFunctions).
    QString DateFormat(const QString& expression, const QString& pattern) const override
    {
        // Only a pattern written as a quoted literal can be converted here; a parameter or column
        // goes to mx_format as it stands. The doubled quotes are undone before the conversion and
        // made again by Quoted, so 'yyyy-mm' becomes 'YYYY"-"MM'. The size test keeps a lone quote
        // from passing as both ends.
        QString p = pattern;
        if (p.size() >= 2 && p.startsWith(QLatin1Char('\'')) && p.endsWith(QLatin1Char('\'')))
            p = Quoted(ToCharPattern(p.mid(1, p.size() - 2).replace(QLatin1String("''"), QLatin1String("'"))));
        return QStringLiteral("mx_format(%1,%2)").arg(expression, p);
    }
    QString TextPart(const QString& text, const QString& start, const QString& length) const override
    {
        return length.isEmpty() ? QStringLiteral("mx_mid(%1,%2)").arg(text, start)
                                : QStringLiteral("mx_mid(%1,%2,%3)").arg(text, start, length);
    }
    QString ContentIndexTerms(const QString& text) const override { return RewriteContentMatch(text); }
};

// Edits of a token list: text put before a token, in place of it, or after
// it; the rest of the statement is copied as written.
struct Edits {
    // Held by reference, so the token list must outlive the edits. The maps below are keyed by
    // index into this list.
    const Tokens& t;
    std::map<int, QString> before;
    std::map<int, QString> replace;
    std::map<int, QString> after;

    QString result() const
    {
        QString out;
        // Offset in the original SQL up to which the text is already written out. Token positions
        // refer to that original, so the length of a replacement never shifts a later edit.
        int copied = 0;
        for (int i = 0; i < t.size(); ++i) {
            const Token& k = t.list[size_t(i)];
            const auto b = before.find(i);
            const auto r = replace.find(i);
            const auto a = after.find(i);
            if (b == before.end() && r == replace.end() && a == after.end())
                continue;
            out += QStringView(t.sql).mid(copied, k.start - copied);
            if (b != before.end())
                out += b->second;
            out += r != replace.end() ? r->second : t.text(i).toString();
            if (a != after.end())
                out += a->second;
            copied = k.end;
        }
        // The tail after the last edited token; without edits this is the whole statement.
        out += QStringView(t.sql).mid(copied);
        return out;
    }
};

}  // namespace

// Runs of date letters become to_char fields, while everything else gathers in literal and is
// written in double quotes, so that to_char does not read it as a field. "h:mm" gives FMHH24":"MI.
QString ToCharPattern(const QString& pattern)
{
    QString out;
    QString literal;
    auto flush = [&] {
        if (literal.isEmpty())
            return;
        QString s = literal;
        // Backslashes are doubled first; the other way round, those added before the quotes would
        // be doubled as well.
        s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        out += QLatin1Char('"') + s + QLatin1Char('"');
        literal.clear();
    };
    auto part = [&](const char* fill, const char* plain, int run) {
        flush();
        // FM drops the leading zero: "d" writes 5 where "dd" writes 05. Longer runs count as two.
        out += QLatin1String(run >= 2 ? plain : fill);
    };
    bool afterHour = false;  // "m" right after an hour (separators between) means minutes
    const int n = int(pattern.size());
    int i = 0;
    while (i < n) {
        const QChar c = pattern.at(i);
        const QChar lc = c.toLower();
        if (c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n && pattern.at(j) != QLatin1Char('"'))
                literal += pattern.at(j++);
            // A quote that is never closed takes the rest of the pattern as literal text.
            i = j < n ? j + 1 : j;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < n)
                literal += pattern.at(i + 1);
            // A backslash at the very end is dropped; i then passes n, which ends the loop.
            i += 2;
            continue;
        }
        // Characters beyond ASCII become 0 and so fall through to the literal text, instead of
        // being cut down to a char that might match a field letter.
        const char a = lc.unicode() < 128 ? char(lc.unicode()) : 0;
        if (a != 'y' && a != 'm' && a != 'd' && a != 'h' && a != 'n' && a != 's') {
            // afterHour is left alone here, so the colon in "hh:mm" does not stop "mm" from
            // meaning minutes.
            literal += c;
            ++i;
            continue;
        }
        int run = 1;
        while (i + run < n && pattern.at(i + run).toLower() == lc)
            ++run;
        switch (a) {
        case 'y':
            flush();
            // A single "y" is the day of the year, as in Access.
            out += QLatin1String(run >= 3 ? "YYYY" : run == 2 ? "YY" : "FMDDD");
            afterHour = false;
            break;
        case 'm':
            if (afterHour)
                part("FMMI", "MI", run);
            else
                part("FMMM", "MM", run);
            afterHour = false;
            break;
        case 'd':
            part("FMDD", "DD", run);
            afterHour = false;
            break;
        case 'h':
            part("FMHH24", "HH24", run);
            afterHour = true;
            break;
        case 'n':
            part("FMMI", "MI", run);
            afterHour = false;
            break;
        default:
            part("FMSS", "SS", run);
            afterHour = false;
            break;
        }
        i += run;
    }
    flush();
    return out;
}

std::vector<PgStep> TranslateStatement(const QString& sql, const std::vector<ParamKind>& kinds, bool contentsApart,
                                       const std::function<bool(const QString&)>& hasId)
{
    const QString& text = sql;
    // The contents are written and read by their own operations
    // (pg_contents.h): no statement is cut apart for them.
    Q_UNUSED(contentsApart);
    std::vector<PgStep> steps{PgStep{text, {}, false}};
    // The first step takes all the parameters in their order; the sequence step added further down
    // takes none.
    for (int k = 0; k < int(kinds.size()); ++k)
        steps.front().params.push_back(k);
    for (PgStep& step : steps) {
        const Tokens t(step.sql);
        Edits e{t, {}, {}, {}};
        int next = 0;
        for (int i = 0; i < t.size(); ++i) {
            if (t.list[size_t(i)].kind == Token::Param) {
                QString mark = QStringLiteral("$%1").arg(++next);
                // Maps the mark back to its parameter; a mark beyond the known parameters gets -1
                // and stays a plain "$n". For the Zero kind the bound value is a length: two
                // tokens after mx_lo_sized it is cast to bigint, elsewhere it is expanded to that
                // many zero bytes.
                const int which = next - 1 < int(step.params.size()) ? step.params[size_t(next - 1)] : -1;
                // A byte set of a size: a large object's size, or zeros.
                if (which >= 0 && which < int(kinds.size()) && kinds[size_t(which)] == ParamKind::Zero)
                    mark = t.is(i - 2, QLatin1String("mx_lo_sized")) ? mark + QLatin1String("::bigint")
                                                                     : QLatin1String("decode(repeat('00',") + mark
                                                                           + QLatin1String("::integer),'hex')");
                e.replace[i] = mark;
            }
        }
        // An insert into a table with an id returns the new ids, for
        // LastInsertId; zdbh and the gate have none.
        if (t.is(0, QLatin1String("insert")) && t.is(1, QLatin1String("into")) && t.size() > 2
            && t.list[2].kind == Token::Word && hasId(t.text(2).toString().toLower())) {
            bool returning = false;
            // A statement with a returning clause of its own is left as it is, and returnsId stays
            // false.
            for (int i = 0; i < t.size(); ++i)
                returning = returning || t.is(i, QLatin1String("returning"));
            if (!returning) {
                // The clause has to stand before any closing semicolons: "values (?);" becomes
                // "values ($1) returning id;". If the last token is itself a replaced mark, the
                // clause still follows the replacement.
                int last = t.size() - 1;
                while (last > 0 && t.punct(last, ';'))
                    --last;
                e.after[last] += QStringLiteral(" returning id");
                step.returnsId = true;
            }
        }
        step.sql = e.result();
    }
    // An insert that gives the ids itself moves the table's sequence past
    // them, so the next row it numbers gets a new id (as SQLite's counter).
    const Tokens t(steps.front().sql);
    if (t.is(0, QLatin1String("insert")) && t.is(1, QLatin1String("into")) && t.punct(3, '(')
        && t.list[2].kind == Token::Word && hasId(t.text(2).toString().toLower())) {
        const int close = t.afterClose(3) - 1;
        for (int i = 4; i < close; ++i) {
            // Depth 1 means directly inside the column list's brackets; the id of the added
            // returning clause lies outside them.
            if (t.is(i, QLatin1String("id")) && t.list[size_t(i)].depth == 1) {
                const QString table = t.text(2).toString().toLower();
                // The sequence only ever moves forward: standing at 5, an inserted id 9 sets it to
                // 9 and the next row gets 10, while an inserted id 3 selects no row and changes
                // nothing. A table without a sequence, or without a positive id, is passed over in
                // the same way.
                steps.push_back(PgStep{QStringLiteral("select setval(s,m) from (select pg_get_serial_sequence('%1','id') as s,"
                                                      "(select max(id) from %1) as m) as x where s is not null and m>=1"
                                                      " and m>coalesce(pg_sequence_last_value(s::regclass),0)")
                                           .arg(table),
                                       {}, false});
                break;
            }
        }
    }
    return steps;
}

}  // namespace mx::postgres

namespace mx {

const SqlDialect& PostgresDialect()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const postgres::Postgres dialect;
    return dialect;
}

}  // namespace mx
