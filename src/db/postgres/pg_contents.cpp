#include "db/postgres/pg_contents.h"

#include "db/contents_statement.h"

namespace mx::postgres {

namespace {

using Range = ContentsStatement::Range;
using Shape = ContentsStatement::Shape;

// The text of [from, to) with the contents joined, the contents column
// read as its bytes (or, with oids, as the large object's oid; "wj is null"
// reads no bytes).
QString WithContents(const sqlite::Tokens& t, int from, int to, bool oids)
{
    return WithContentsJoined(t, from, to, [&t, oids](int i) {
        return oids || t.is(i + 1, QLatin1String("is")) ? QStringLiteral("wjnr.wj") : QStringLiteral("mx_contents(wjnr.id)");
    });
}

PgStep Step(ContentsStep step)
{
    return PgStep{std::move(step.sql), std::move(step.params), false};
}

// The large object that holds the value of r: a "?" of a size is made of
// that size (filled by WriteBlob), bytes and texts are copied in.
QString LargeObjectOf(const ContentsStatement& s, Range r, const std::vector<ParamKind>& kinds)
{
    if (r.to == r.from + 1 && s.t.list[size_t(r.from)].kind == sqlite::Token::Param) {
        const int p = s.ordinal[size_t(r.from)];
        const ParamKind kind = p >= 0 && p < int(kinds.size()) ? kinds[size_t(p)] : ParamKind::Text;
        switch (kind) {
        case ParamKind::Zero:
            return QStringLiteral("mx_lo_sized(?)");
        case ParamKind::Bytes:
            return QStringLiteral("mx_lo_from_bytea(?)");
        case ParamKind::Text:
            return QStringLiteral("mx_lo_from_bytea(convert_to(?,'UTF8'))");
        }
    }
    if (r.to == r.from + 1 && s.t.is(r.from, QLatin1String("null")))
        return QStringLiteral("null");
    return QLatin1String("mx_lo_from_bytea((") + s.text(r) + QLatin1String(")::bytea)");
}

// The row, then its contents under the id given, else the one its
// sequence just drew.
std::vector<PgStep> MapInsertValues(const ContentsStatement& s, const std::vector<ParamKind>& kinds)
{
    PgStep contents{QStringLiteral("insert into wjnr(id,wj) values ("), {}, false};
    if (s.id != ContentsStatement::kNone) {
        contents.sql += s.text(s.values[s.id]);
        contents.params = s.params(s.values[s.id]);
    } else {
        contents.sql += QLatin1String("currval(pg_get_serial_sequence('wj','id'))");
    }
    contents.sql += QLatin1Char(',') + LargeObjectOf(s, s.value, kinds) + QLatin1Char(')');
    sqlite::AppendParams(s.ordinal, s.value, &contents.params);
    return {Step(s.rowInsert()), contents};
}

// The selected rows are set down in a temporary table first, each with
// the id it will have, so that its contents can follow it.
std::vector<PgStep> MapInsertSelect(const ContentsStatement& s)
{
    PgStep copy{QStringLiteral("create temp table mx_copy as select nextval(pg_get_serial_sequence('wj','id')) as mx_id"),
                s.params({s.values.front().from, s.source.to}), false};
    QString names;
    for (size_t c = 0; c < s.values.size(); ++c) {
        copy.sql += QStringLiteral(",") + WithContents(s.t, s.values[c].from, s.values[c].to, true)
                    + QStringLiteral(" as c%1").arg(c);
        if (c != s.contents)
            names += QStringLiteral(",c%1").arg(c);
    }
    copy.sql += QLatin1Char(' ') + WithContents(s.t, s.source.from, s.source.to, false);
    const size_t k = s.contents;
    const bool oid = s.value.to == s.value.from + 1 && IsContentsColumn(s.t, s.value.from);
    PgStep rows{s.insertHead() + QLatin1String("id,") + s.otherParts(s.columns) + QLatin1String(") select mx_id") + names
                    + QLatin1String(" from mx_copy order by mx_id"),
                {}, false};
    PgStep contents{QStringLiteral("insert into wjnr(id,wj) select mx_id,%1 from mx_copy")
                        .arg(oid ? QStringLiteral("case when c%1 is null then null else mx_lo_copy(c%1) end").arg(k)
                                 : QStringLiteral("mx_lo_from_bytea((c%1)::bytea)").arg(k)),
                    {}, false};
    return {PgStep{QStringLiteral("drop table if exists pg_temp.mx_copy"), {}, false}, copy, rows, contents,
            PgStep{QStringLiteral("drop table pg_temp.mx_copy"), {}, false}};
}

// The contents first: the condition may name a column the update changes.
std::vector<PgStep> MapUpdate(const ContentsStatement& s, const std::vector<ParamKind>& kinds)
{
    QString whereText = WithContents(s.t, s.where.from, s.where.to, false);
    if (whereText.trimmed().isEmpty())
        whereText = QStringLiteral("where true");
    PgStep contents{QLatin1String("insert into wjnr(id,wj) select wj.id,") + LargeObjectOf(s, s.value, kinds)
                        + QLatin1String(" from wj left join wjnr using(id) ") + whereText
                        + QLatin1String(" on conflict (id) do update set wj=excluded.wj"),
                    s.params(s.value), false};
    sqlite::AppendParams(s.ordinal, s.where, &contents.params);
    if (!s.hasRowUpdate())
        return {contents};
    return {contents, Step(s.rowUpdate())};
}

}  // namespace

std::vector<PgStep> MapContents(const QString& sql, const std::vector<ParamKind>& kinds)
{
    const int paramCount = int(kinds.size());
    const ContentsStatement s(sql);
    // PostgreSQL has no "replace into" and no "update or ...": those, and an
    // insert that gives the ids of the rows it selects, stay as written.
    const bool asWritten = s.t.is(0, QLatin1String("replace")) || (s.shape == Shape::Update && s.table != 1)
                           || (s.shape == Shape::InsertSelect && s.id != ContentsStatement::kNone);
    switch (asWritten ? Shape::None : s.shape) {
    case Shape::InsertValues:
        return MapInsertValues(s, kinds);
    case Shape::InsertSelect:
        return MapInsertSelect(s);
    case Shape::Update:
        return MapUpdate(s, kinds);
    case Shape::Query:
    case Shape::Delete:
        return {PgStep{WithContents(s.t, 0, s.t.size(), false), AllParams(paramCount), false}};
    case Shape::None:
        break;
    }
    return {Step(AsWritten(sql, paramCount))};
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
