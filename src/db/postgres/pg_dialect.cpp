#include "db/postgres/pg_dialect.h"

#include "db/jet_sql.h"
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
    const QString name = Quoted(table);
    return QStringLiteral("select setval(pg_get_serial_sequence(%1,'id'),coalesce((select max(id) from %2),0)+1,false)")
        .arg(name, QLatin1Char('"') + QString(table).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'));
}

// Edits of a token list: text put before a token, in place of it, or after
// it; the rest of the statement is copied as written.
struct Edits {
    const Tokens& t;
    std::map<int, QString> before;
    std::map<int, QString> replace;
    std::map<int, QString> after;

    QString result() const
    {
        QString out;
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
        out += QStringView(t.sql).mid(copied);
        return out;
    }
};

bool IsEndOfOperand(const Tokens& t, int i, int depth)
{
    if (i >= t.size())
        return true;
    const Token& k = t.list[size_t(i)];
    if (k.depth < depth || (k.depth == depth && (t.punct(i, ',') || t.punct(i, ')') || t.punct(i, ';'))))
        return true;
    if (k.depth != depth)
        return false;
    for (const char* w : {"and", "or", "not", "escape", "order", "group", "limit", "having", "union", "then", "else",
                          "end", "when", "as", "from", "where", "like", "is", "in", "between", "except", "intersect"}) {
        if (t.is(i, QLatin1String(w)))
            return true;
    }
    return false;
}

const char* DdlType(const Tokens& t, int i)
{
    static const char* const map[][2] = {
        {"counter", "bigserial"}, {"autoincrement", ""},  {"integer", "bigint"}, {"long", "bigint"},
        {"memo", "text"},         {"longtext", "text"},   {"double", "double precision"},
        {"real", "double precision"}, {"blob", "bytea"},  {"longbinary", "bytea"},
        {"oleobject", "bytea"},   {"yesno", "boolean"},   {"datetime", "text"},
    };
    if (t.list[size_t(i)].kind != Token::Word)
        return nullptr;
    for (const auto& m : map) {
        if (t.is(i, QLatin1String(m[0])))
            return m[1];
    }
    return nullptr;
}

// The tokens of "integer primary key [autoincrement]" at i (an id that
// numbers itself), 0 when there is none.
int AutoIncrementAt(const Tokens& t, int i)
{
    if (!t.is(i, QLatin1String("integer")) || !t.is(i + 1, QLatin1String("primary")) || !t.is(i + 2, QLatin1String("key")))
        return 0;
    return t.is(i + 3, QLatin1String("autoincrement")) ? 4 : 3;
}

// format(x, 'pattern') with a pattern of two arguments, the second a text.
void RewriteFormat(const Tokens& t, int i, Edits* e)
{
    const int open = i + 1;
    const int close = t.afterClose(open) - 1;
    const int depth = t.list[size_t(open)].depth + 1;
    int comma = -1;
    int commas = 0;
    for (int k = open + 1; k < close; ++k) {
        if (t.punct(k, ',') && t.list[size_t(k)].depth == depth) {
            comma = k;
            ++commas;
        }
    }
    if (commas != 1)
        return;  // the printf form of PostgreSQL's own format()
    e->replace[i] = QStringLiteral("mx_format");
    if (comma + 1 == close - 1 && t.list[size_t(comma + 1)].kind == Token::Text)
        e->replace[comma + 1] = Quoted(ToCharPattern(t.value(comma + 1)));
}

// group_concat(x[, separator]) -> string_agg((x)::text, separator or ',').
void RewriteGroupConcat(const Tokens& t, int i, Edits* e)
{
    const int open = i + 1;
    const int close = t.afterClose(open) - 1;
    const int depth = t.list[size_t(open)].depth + 1;
    int comma = -1;
    for (int k = open + 1; k < close; ++k) {
        if (t.punct(k, ',') && t.list[size_t(k)].depth == depth)
            comma = k;
    }
    e->replace[i] = QStringLiteral("string_agg");
    e->after[open] += QStringLiteral("(");
    if (comma < 0) {
        e->before[close] += QStringLiteral(")::text,','");
    } else {
        e->before[comma] += QStringLiteral(")::text");
    }
}

}  // namespace

QString ToCharPattern(const QString& pattern)
{
    QString out;
    QString literal;
    auto flush = [&] {
        if (literal.isEmpty())
            return;
        QString s = literal;
        s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        out += QLatin1Char('"') + s + QLatin1Char('"');
        literal.clear();
    };
    auto part = [&](const char* fill, const char* plain, int run) {
        flush();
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
            i = j < n ? j + 1 : j;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < n)
                literal += pattern.at(i + 1);
            i += 2;
            continue;
        }
        const char a = lc.unicode() < 128 ? char(lc.unicode()) : 0;
        if (a != 'y' && a != 'm' && a != 'd' && a != 'h' && a != 'n' && a != 's') {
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

namespace {

bool IsAggregate(const Tokens& t, int i)
{
    for (const char* w : {"count", "sum", "min", "max", "avg", "string_agg", "group_concat"}) {
        if (t.is(i, QLatin1String(w)) && t.punct(i + 1, '('))
            return true;
    }
    return false;
}

}  // namespace

QString KeepJetRowOrder(const QString& sql, const std::function<bool(const QString&)>& hasId)
{
    const Tokens t(sql);
    if (!t.is(0, QLatin1String("select")) || t.is(1, QLatin1String("distinct")))
        return sql;
    int from = -1;
    int group = -1;
    int groupEnd = t.size();
    int tail = t.size();  // where an order clause goes: before limit, or at the end
    bool aggregate = false;
    for (int i = 1; i < t.size(); ++i) {
        if (t.list[size_t(i)].depth != 0)
            continue;
        if (t.is(i, QLatin1String("order")) || t.is(i, QLatin1String("union")) || t.is(i, QLatin1String("except"))
            || t.is(i, QLatin1String("intersect")) || t.is(i, QLatin1String("for")))
            return sql;
        if (from < 0 && t.is(i, QLatin1String("from")))
            from = i;
        else if (from < 0 && IsAggregate(t, i))
            aggregate = true;
        else if (t.is(i, QLatin1String("group")) && t.is(i + 1, QLatin1String("by")))
            group = i + 2;
        else if (group >= 0 && groupEnd == t.size() && t.is(i, QLatin1String("having")))
            groupEnd = i;
        if (t.is(i, QLatin1String("limit")) || t.punct(i, ';')) {
            tail = i;
            if (group >= 0 && groupEnd > i)
                groupEnd = i;
            break;
        }
    }
    QString order;
    if (group >= 0) {
        order = t.span(group, groupEnd);
    } else if (!aggregate && from >= 0 && t.list[size_t(from + 1)].kind == Token::Word
               && (from + 2 >= tail || t.is(from + 2, QLatin1String("where")))
               && hasId(t.text(from + 1).toString().toLower())) {
        order = QStringLiteral("id");
    }
    if (order.isEmpty())
        return sql;
    const int at = tail < t.size() ? t.list[size_t(tail)].start : int(sql.size());
    return sql.left(at).trimmed() + QStringLiteral(" order by ") + order + (tail < t.size() ? QStringLiteral(" ") + sql.mid(at) : QString());
}

QString TranslateJetForPostgres(const QString& sql)
{
    const Tokens t(TranslateJetForms(sql, PgCounterReset));
    Edits e{t, {}, {}, {}};
    const bool creating = t.is(0, QLatin1String("create")) && t.is(1, QLatin1String("table"));
    for (int i = 0; i < t.size(); ++i) {
        const Token& k = t.list[size_t(i)];
        if (k.kind == Token::Name) {
            const QStringView s = t.text(i);
            if (s.startsWith(QLatin1Char('[')) || s.startsWith(QLatin1Char('`'))) {
                QString name = s.mid(1, s.size() - 2).toString();
                e.replace[i] = QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
            }
            continue;
        }
        if (k.kind == Token::Word && (t.text(i) == QLatin1String("x") || t.text(i) == QLatin1String("X"))
            && i + 1 < t.size() && t.list[size_t(i + 1)].kind == Token::Text && t.list[size_t(i + 1)].start == k.end) {
            e.replace[i] = QString();
            e.replace[i + 1] = QLatin1String("'\\x") + t.value(i + 1) + QLatin1String("'::bytea");
            ++i;
            continue;
        }
        if (k.kind != Token::Word || t.punct(i - 1, '.'))
            continue;
        if (creating) {
            if (const int n = AutoIncrementAt(t, i)) {
                e.replace[i] = QStringLiteral("bigserial");
                if (n == 4)
                    e.replace[i + 3] = QString();
                i += n - 1;
                continue;
            }
            if (const char* type = DdlType(t, i)) {
                e.replace[i] = QString::fromLatin1(type);
                continue;
            }
        }
        // A sub-query in a from clause needs a name on PostgreSQL.
        if (t.is(i, QLatin1String("from")) && t.punct(i + 1, '(') && t.is(i + 2, QLatin1String("select"))) {
            const int after = t.afterClose(i + 1);
            if (after >= t.size() || t.list[size_t(after)].kind != Token::Word || IsEndOfOperand(t, after, k.depth)
                || t.is(after, QLatin1String("left")) || t.is(after, QLatin1String("join")))
                e.after[after - 1] += QStringLiteral(" as mx_from%1").arg(i);
            continue;
        }
        if (t.punct(i + 1, '(') && t.is(i, QLatin1String("group_concat"))) {
            RewriteGroupConcat(t, i, &e);
        } else if (t.punct(i + 1, '(') && t.is(i, QLatin1String("ifnull"))) {
            e.replace[i] = QStringLiteral("coalesce");
        } else if (t.punct(i + 1, '(') && t.is(i, QLatin1String("mid"))) {
            e.replace[i] = QStringLiteral("mx_mid");
        } else if (t.punct(i + 1, '(') && t.is(i, QLatin1String("format"))) {
            RewriteFormat(t, i, &e);
        } else if (t.is(i, QLatin1String("like"))) {
            e.replace[i] = QStringLiteral("ilike");
            int end = i + 2;
            while (!IsEndOfOperand(t, end, k.depth))
                ++end;
            if (!t.is(end, QLatin1String("escape")))
                e.after[end - 1] += QStringLiteral(" escape ''");
        }
    }
    return e.result();
}

std::vector<PgStep> TranslateStatement(const QString& sql, const std::vector<ParamKind>& kinds, bool contentsApart,
                                       const std::function<bool(const QString&)>& hasId)
{
    const QString text = KeepJetRowOrder(TranslateJetForPostgres(sql), hasId);
    // The contents are written and read by their own operations
    // (pg_contents.h): no statement is cut apart for them.
    Q_UNUSED(contentsApart);
    std::vector<PgStep> steps{PgStep{text, {}, false}};
    for (int k = 0; k < int(kinds.size()); ++k)
        steps.front().params.push_back(k);
    for (PgStep& step : steps) {
        const Tokens t(step.sql);
        Edits e{t, {}, {}, {}};
        int next = 0;
        for (int i = 0; i < t.size(); ++i) {
            if (t.list[size_t(i)].kind == Token::Param) {
                QString mark = QStringLiteral("$%1").arg(++next);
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
            for (int i = 0; i < t.size(); ++i)
                returning = returning || t.is(i, QLatin1String("returning"));
            if (!returning) {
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
            if (t.is(i, QLatin1String("id")) && t.list[size_t(i)].depth == 1) {
                const QString table = t.text(2).toString().toLower();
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
