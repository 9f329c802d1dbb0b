#include "db/postgres/pg_contents.h"

#include "db/sqlite/sqlite_tokens.h"

namespace mx::postgres {

using sqlite::AppendParams;
using sqlite::IsClauseWord;
using sqlite::IsTableWord;
using sqlite::Joined;
using sqlite::ParamOrdinals;
using sqlite::Range;
using sqlite::SplitAtCommas;
using sqlite::Token;
using sqlite::Tokens;

namespace {

constexpr QLatin1String kRows("wj");
constexpr QLatin1String kColumn("wj");

bool IsContentsColumn(const Tokens& t, int i)
{
    return t.is(i, kColumn) && !IsTableWord(t, i - 1) && !t.punct(i + 1, '.') && !t.punct(i + 1, '(')
           && !t.punct(i - 1, '.') && !t.is(i - 1, QLatin1String("as"));
}

// The text of [from, to) with the contents joined to every "from wj" (and
// "join wj"), after the table's alias when it has one, and the contents
// column read as its bytes (or, with oids, as the large object's oid).
QString WithContents(const Tokens& t, int from, int to, bool oids)
{
    QString out;
    int copied = from < t.size() ? t.list[size_t(from)].start : int(t.sql.size());
    const int end = to >= t.size() ? int(t.sql.size()) : t.list[size_t(to)].start;
    for (int i = from; i < to; ++i) {
        if (IsContentsColumn(t, i)) {
            out += QStringView(t.sql).mid(copied, t.list[size_t(i)].start - copied);
            out += oids || t.is(i + 1, QLatin1String("is")) ? QLatin1String("wjnr.wj") : QLatin1String("lo_get(wjnr.wj)");
            copied = t.list[size_t(i)].end;
            continue;
        }
        if (!t.is(i, kRows) || !(t.is(i - 1, QLatin1String("from")) || t.is(i - 1, QLatin1String("join"))))
            continue;
        int last = i;
        if (t.is(last + 1, QLatin1String("as")) && last + 2 < to)
            last += 2;
        else if (last + 1 < to && t.list[size_t(last + 1)].kind == Token::Word && !IsClauseWord(t, last + 1))
            last += 1;
        const int at = t.list[size_t(last)].end;
        out += QStringView(t.sql).mid(copied, at - copied);
        out += QLatin1String(" left join wjnr using(id)");
        copied = at;
        i = last;
    }
    out += QStringView(t.sql).mid(copied, end - copied);
    return out;
}

std::vector<PgStep> Unchanged(const QString& sql, int paramCount)
{
    PgStep step{sql, {}, false};
    for (int k = 0; k < paramCount; ++k)
        step.params.push_back(k);
    return {step};
}

// The large object that holds the value of [r.from, r.to): a "?" of a size
// is made of that size (filled by WriteBlob), bytes and texts are copied in.
QString LargeObjectOf(const Tokens& t, const std::vector<int>& ordinal, Range r, const std::vector<ParamKind>& kinds)
{
    if (r.to == r.from + 1 && t.list[size_t(r.from)].kind == Token::Param) {
        const int p = ordinal[size_t(r.from)];
        const ParamKind kind = p >= 0 && p < int(kinds.size()) ? kinds[size_t(p)] : ParamKind::Text;
        switch (kind) {
        case ParamKind::Zero:
            return QStringLiteral("mx_lo_sized(?)");
        case ParamKind::Bytes:
            return QStringLiteral("lo_from_bytea(0,?)");
        case ParamKind::Text:
            return QStringLiteral("lo_from_bytea(0,convert_to(?,'UTF8'))");
        }
    }
    if (r.to == r.from + 1 && t.is(r.from, QLatin1String("null")))
        return QStringLiteral("null");
    return QLatin1String("lo_from_bytea(0,(") + t.span(r.from, r.to) + QLatin1String(")::bytea)");
}

std::vector<PgStep> MapInsert(const Tokens& t, const std::vector<int>& ordinal, int into,
                              const std::vector<ParamKind>& kinds)
{
    const int paramCount = int(kinds.size());
    const int open = into + 2;
    if (!t.is(into + 1, kRows) || !t.punct(open, '('))
        return Unchanged(t.sql, paramCount);
    const int afterColumns = t.afterClose(open);
    const std::vector<Range> columns = SplitAtCommas(t, open + 1, afterColumns - 1, t.list[size_t(open)].depth + 1);
    size_t k = columns.size();
    size_t idColumn = columns.size();
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].to == columns[c].from + 1 && t.is(columns[c].from, kColumn))
            k = c;
        if (columns[c].to == columns[c].from + 1 && t.is(columns[c].from, QLatin1String("id")))
            idColumn = c;
    }
    if (k == columns.size())
        return {PgStep{WithContents(t, 0, t.size(), false), Unchanged(t.sql, paramCount).front().params, false}};
    const QString otherColumns = Joined(t, columns, k);

    if (t.is(afterColumns, QLatin1String("values")) && t.punct(afterColumns + 1, '(')) {
        const int valuesOpen = afterColumns + 1;
        const int afterValues = t.afterClose(valuesOpen);
        const std::vector<Range> values =
            SplitAtCommas(t, valuesOpen + 1, afterValues - 1, t.list[size_t(valuesOpen)].depth + 1);
        if (values.size() != columns.size() || (afterValues < t.size() && !t.punct(afterValues, ';')))
            return Unchanged(t.sql, paramCount);
        PgStep row;
        if (otherColumns.isEmpty()) {
            row.sql = t.span(0, into + 2) + QLatin1String(" default values");
        } else {
            row.sql = t.span(0, open + 1) + otherColumns + QLatin1String(") values (") + Joined(t, values, k)
                      + QLatin1Char(')');
            for (size_t v = 0; v < values.size(); ++v) {
                if (v != k)
                    AppendParams(ordinal, values[v], &row.params);
            }
        }
        // The new row's id: the one given, else the one its sequence just drew.
        PgStep contents;
        contents.sql = QLatin1String("insert into wjnr(id,wj) values (");
        if (idColumn < columns.size()) {
            contents.sql += t.span(values[idColumn].from, values[idColumn].to);
            AppendParams(ordinal, values[idColumn], &contents.params);
        } else {
            contents.sql += QLatin1String("currval(pg_get_serial_sequence('wj','id'))");
        }
        contents.sql += QLatin1Char(',') + LargeObjectOf(t, ordinal, values[k], kinds) + QLatin1Char(')');
        AppendParams(ordinal, values[k], &contents.params);
        return {row, contents};
    }

    if (!t.is(afterColumns, QLatin1String("select")) || idColumn < columns.size())
        return Unchanged(t.sql, paramCount);
    // The selected rows are set down in a temporary table first, each with
    // the id it will have, so that its contents can follow it.
    const int select = afterColumns;
    const int depth = t.list[size_t(select)].depth;
    int from = select + 1;
    while (from < t.size() && !(t.is(from, QLatin1String("from")) && t.list[size_t(from)].depth == depth))
        ++from;
    const std::vector<Range> picked = SplitAtCommas(t, select + 1, from, depth);
    if (picked.size() != columns.size() || otherColumns.isEmpty())
        return Unchanged(t.sql, paramCount);
    PgStep copy;
    copy.sql = QStringLiteral("create temp table mx_copy as select nextval(pg_get_serial_sequence('wj','id')) as mx_id");
    QString names;
    for (size_t c = 0; c < picked.size(); ++c) {
        copy.sql += QStringLiteral(",") + WithContents(t, picked[c].from, picked[c].to, true) + QStringLiteral(" as c%1").arg(c);
        if (c != k)
            names += QStringLiteral(",c%1").arg(c);
        AppendParams(ordinal, picked[c], &copy.params);
    }
    copy.sql += QLatin1Char(' ') + WithContents(t, from, t.size(), false);
    AppendParams(ordinal, {from, t.size()}, &copy.params);
    const bool oid = picked[k].to == picked[k].from + 1 && IsContentsColumn(t, picked[k].from);
    PgStep rows{t.span(0, open + 1) + QLatin1String("id,") + otherColumns + QLatin1String(") select mx_id") + names
                    + QLatin1String(" from mx_copy order by mx_id"),
                {}, false};
    PgStep contents{QStringLiteral("insert into wjnr(id,wj) select mx_id,%1 from mx_copy")
                        .arg(oid ? QStringLiteral("case when c%1 is null then null else lo_from_bytea(0,lo_get(c%1)) end").arg(k)
                                 : QStringLiteral("lo_from_bytea(0,(c%1)::bytea)").arg(k)),
                    {}, false};
    return {PgStep{QStringLiteral("drop table if exists pg_temp.mx_copy"), {}, false}, copy, rows, contents,
            PgStep{QStringLiteral("drop table pg_temp.mx_copy"), {}, false}};
}

std::vector<PgStep> MapUpdate(const Tokens& t, const std::vector<int>& ordinal, int table,
                              const std::vector<ParamKind>& kinds)
{
    const int paramCount = int(kinds.size());
    const int set = table + 1;
    if (!t.is(table, kRows) || !t.is(set, QLatin1String("set")))
        return Unchanged(t.sql, paramCount);
    int where = set + 1;
    while (where < t.size() && !(t.is(where, QLatin1String("where")) && t.list[size_t(where)].depth == 0))
        ++where;
    const std::vector<Range> assignments = SplitAtCommas(t, set + 1, where, 0);
    size_t k = assignments.size();
    for (size_t a = 0; a < assignments.size(); ++a) {
        if (t.is(assignments[a].from, kColumn) && t.punct(assignments[a].from + 1, '='))
            k = a;
    }
    if (k == assignments.size())
        return Unchanged(t.sql, paramCount);
    const Range value{assignments[k].from + 2, assignments[k].to};
    const Range condition{where, t.size()};
    QString whereText = WithContents(t, condition.from, condition.to, false);
    if (whereText.trimmed().isEmpty())
        whereText = QStringLiteral("where true");
    // The contents first: the condition may name a column the update changes.
    PgStep contents{QLatin1String("insert into wjnr(id,wj) select wj.id,") + LargeObjectOf(t, ordinal, value, kinds)
                        + QLatin1String(" from wj left join wjnr using(id) ") + whereText
                        + QLatin1String(" on conflict (id) do update set wj=excluded.wj"),
                    {}, false};
    AppendParams(ordinal, value, &contents.params);
    AppendParams(ordinal, condition, &contents.params);
    std::vector<PgStep> steps{contents};
    if (assignments.size() > 1) {
        PgStep rows{t.span(0, set + 1) + QLatin1Char(' ') + Joined(t, assignments, k) + QLatin1Char(' ')
                        + t.span(condition.from, condition.to),
                    {}, false};
        for (size_t a = 0; a < assignments.size(); ++a) {
            if (a != k)
                AppendParams(ordinal, assignments[a], &rows.params);
        }
        AppendParams(ordinal, condition, &rows.params);
        steps.push_back(rows);
    }
    return steps;
}

}  // namespace

std::vector<PgStep> MapContents(const QString& sql, const std::vector<ParamKind>& kinds)
{
    const int paramCount = int(kinds.size());
    const Tokens t(sql);
    if (t.size() == 0 || !sqlite::NamesColumn(t, kColumn))
        return Unchanged(sql, paramCount);
    const std::vector<int> ordinal = ParamOrdinals(t);
    if (t.is(0, QLatin1String("insert"))) {
        for (int i = 1; i < t.size() && i < 5; ++i) {
            if (t.is(i, QLatin1String("into")))
                return MapInsert(t, ordinal, i, kinds);
        }
        return Unchanged(sql, paramCount);
    }
    if (t.is(0, QLatin1String("update")))
        return MapUpdate(t, ordinal, 1, kinds);
    if (t.is(0, QLatin1String("select")) || t.is(0, QLatin1String("with")) || t.is(0, QLatin1String("delete")))
        return {PgStep{WithContents(t, 0, t.size(), false), Unchanged(sql, paramCount).front().params, false}};
    return Unchanged(sql, paramCount);
}

QStringList ContentsFunctions()
{
    return {
        QStringLiteral("create or replace function mx_lo_sized(size bigint) returns oid language plpgsql as $f$"
                       " declare o oid := lo_create(0); fd integer;"
                       " begin if size > 0 then fd := lo_open(o, 131072); perform lo_truncate64(fd, size);"
                       " perform lo_close(fd); end if; return o; end $f$"),
        QStringLiteral("create or replace function mx_wjzy_drop() returns trigger language plpgsql as $f$"
                       " begin delete from wjzy where id=new.id; return null; end $f$"),
        QStringLiteral("create or replace function mx_wjnr_unlink() returns trigger language plpgsql as $f$"
                       " begin if old.wj is not null and (tg_op = 'DELETE' or old.wj is distinct from new.wj)"
                       " then perform lo_unlink(old.wj); end if; return null; end $f$"),
    };
}

QStringList ContentsDefinitions()
{
    return {
        QStringLiteral("create table wjnr (id bigint primary key references wj(id) on delete cascade, wj oid)"),
        QStringLiteral("create trigger wjnr_unlink after delete or update of wj on wjnr"
                       " for each row execute function mx_wjnr_unlink()"),
        // The digests of the contents (files/content_digest.h): a row's goes
        // with the row, and with its contents when a statement replaces them.
        QStringLiteral("create table wjzy (id bigint primary key references wj(id) on delete cascade, zy text default '')"),
        QStringLiteral("create trigger wjzy_follow_contents after update of wj on wjnr"
                       " for each row when (old.wj is distinct from new.wj) execute function mx_wjzy_drop()"),
    };
}

}  // namespace mx::postgres
