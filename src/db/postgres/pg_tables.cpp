// The tables of a prepared archive in PostgreSQL's types, with the same
// names and columns as on SQLite.

#include "db/postgres/pg_access.h"
#include "db/postgres/pg_backend.h"
#include "db/postgres/pg_content_index.h"
#include "db/postgres/pg_contents.h"
#include "db/schema.h"

#include <QDebug>

namespace mx {

PGconn* PostgresHandle(const DocumentDatabase& db)
{
    const auto* backend = dynamic_cast<const postgres::PostgresBackend*>(db.Backend());
    return backend ? backend->Handle() : nullptr;
}

}  // namespace mx

namespace mx::postgres {

namespace {

// Texts default to "" and numbers to 0, so a column an insert leaves out
// reads and compares as empty. The contents of wj are in wjnr
// (pg_contents.h).
const char* const kTables[] = {
    "create table wj (id bigserial primary key, xh bigint default 0,"
    " bh text default '', mc text default '', fz text default '', lx text default '',"
    " dx text default '', dxsz bigint default 0,"
    " b1 text default '', b2 text default '', b3 text default '', b4 text default '', b5 text default '',"
    " b6 text default '', b7 text default '', b8 text default '', b9 text default '', b10 text default '',"
    " b11 text default '', b12 text default '', b13 text default '', b14 text default '', b15 text default '',"
    " bz text default '', scr text default '', scsj text default '', xgr text default '', xgsj text default '',"
    " ylcs bigint default 0, lj text default '')",
    "create table wjfz (id bigserial primary key, fxmid bigint default 0,"
    " xmmc text default '', tpid bigint default 0, xztp bigint default 0, mm text default '')",
    "create table lbsz (id bigserial primary key, bm text default '', bh bigint default 0,"
    " zdm text default '', btm text default '', xs boolean default false, wz bigint default 0,"
    " lk bigint default 0, px bigint default 0)",
    "create table xx (id bigserial primary key, xm text default '', bh bigint default 0, nr text default '')",
    "create table zdbh (xm text primary key, nr text default '')",
    "create table zcbj (id bigint primary key, pxfs text default '', ylcs bigint default 0,"
    " wz text default '', ms bigint default 1, bjfs bigint default 1, bjys bigint default 0,"
    " bjtp bytea default ''::bytea)",
    "create table czygl (id bigserial primary key, yhm text default '', mm text default '',"
    " qrmm text default '', zt text default '', ms text default '', qx text default '')",
    "create table tj (id bigserial primary key, syr text default '', cjr text default '',"
    " mc text default '', nr text default '', sq text default '')",
    "create table rz (id bigserial primary key, sj text default '', czy text default '', nr text default '')",
    // Failed password attempts in a row (auth/password_attempts.h).
    "create table mmcw (lb text default '', dx text default '', cs bigint default 0,"
    " dd bigint default 0, primary key (lb, dx))",
    "create index wj_xh on wj(xh)",
    "create index wj_mc_lx on wj(mc, lx)",
    "create index wj_fz on wj(fz)",
};

// Every change of wj is told to the other connections (LISTEN mx_wj) with
// the group of the row, before and after a move; a transaction tells each
// group once.
const char* const kNotify[] = {
    "create or replace function mx_wj_notify() returns trigger language plpgsql as $f$"
    " begin"
    "  if tg_op <> 'INSERT' then perform pg_notify('mx_wj', old.fz); end if;"
    "  if tg_op <> 'DELETE' then perform pg_notify('mx_wj', new.fz); end if;"
    "  return null;"
    " end $f$",
    "create trigger wj_notify after insert or update or delete on wj for each row execute function mx_wj_notify()",
    // A change of the group tree is told once per statement (LISTEN mx_wjfz):
    // the tree is read again whole.
    "create or replace function mx_wjfz_notify() returns trigger language plpgsql as $f$"
    " begin perform pg_notify('mx_wjfz', ''); return null; end $f$",
    "create trigger wjfz_notify after insert or update or delete or truncate on wjfz"
    " for each statement execute function mx_wjfz_notify()",
};

// format(value, pattern) of the Jet forms for date texts: a text
// yyyy-m-d (or with "/") with an optional h:m[:s], every part in its range,
// written in the to_char pattern (pg_dialect.h translates the pattern);
// any other value is returned unchanged, NULL stays NULL.
const char* const kFormat =
    "create or replace function mx_format(v text, p text) returns text language sql immutable as $f$"
    " select case when m is null or p is null then v"
    "  when m[1]::int < 1 or m[3]::int not between 1 and 12 then v"
    "  when m[4]::int not between 1 and"
    "   extract(day from make_date(m[1]::int, m[3]::int, 1) + interval '1 month' - interval '1 day')::int then v"
    "  when coalesce(m[5]::int, 0) > 23 or coalesce(m[6]::int, 0) > 59 or coalesce(m[7]::int, 0) > 59 then v"
    "  else to_char(make_timestamp(m[1]::int, m[3]::int, m[4]::int, coalesce(m[5]::int, 0),"
    "   coalesce(m[6]::int, 0), coalesce(m[7]::int, 0)), p) end"
    " from regexp_match(v, '^\\s*(\\d{4})([-/])(\\d{1,2})\\2(\\d{1,2})(?:[ T]\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$')"
    " as r(m) $f$";

// mid(text, start[, length]) counting characters, NULL in, NULL out; a
// start below 1 or a negative length is an error, as in Jet.
const char* const kMid[] = {
    "create or replace function mx_fail(why text) returns text language plpgsql as $f$"
    " begin raise exception '%', why; end $f$",
    "create or replace function mx_mid(s text, a bigint, n bigint) returns text language sql immutable as $f$"
    " select case when a < 1 or n < 0 then mx_fail('mid: invalid start or length')"
    " else substr(s, a::int, n::int) end $f$",
    "create or replace function mx_mid(s text, a bigint) returns text language sql immutable as $f$"
    " select case when a < 1 then mx_fail('mid: invalid start or length') else substr(s, a::int) end $f$",
    "create or replace function mx_mid(s numeric, a bigint, n bigint) returns text language sql immutable as $f$"
    " select mx_mid(s::text, a, n) $f$",
    "create or replace function mx_mid(s numeric, a bigint) returns text language sql immutable as $f$"
    " select mx_mid(s::text, a) $f$",
};

// The "contains" filters: trigram indexes serve like '%...%' on the texts
// the quick filter and the searches look in most.
const char* const kTrigrams[] = {
    "create extension if not exists pg_trgm",
    "create index wj_mc_trgm on wj using gin (mc gin_trgm_ops)",
    "create index wj_fz_trgm on wj using gin (fz gin_trgm_ops)",
    "create index wj_bz_trgm on wj using gin (bz gin_trgm_ops)",
};

}  // namespace

QString PostgresBackend::TrigramWarning(const QString& address, const QString& password)
{
    PostgresBackend backend;
    QString error;
    if (!backend.Open(address, password, &error))
        return error;
    PGresult* r = backend.run("select (select count(*) from pg_extension where extname='pg_trgm'),"
                              " (select datctype from pg_database where datname=current_database())",
                              &error);
    if (!r)
        return error;
    const bool extension = QByteArray(PQgetvalue(r, 0, 0)) != "0";
    const QString ctype = QString::fromUtf8(PQgetvalue(r, 0, 1));
    PQclear(r);
    if (!extension)
        return QStringLiteral("pg_trgm is not installed in the database: the contains searches read every row");
    if (ctype == QLatin1String("C") || ctype == QLatin1String("POSIX"))
        return QStringLiteral("the database classes characters as %1 (LC_CTYPE): the trigram indexes see no Chinese,"
                              " make it with LC_CTYPE C.UTF-8")
            .arg(ctype);
    return {};
}

QStringList PostgresBackend::NoticeDefinitions()
{
    QStringList statements;
    for (const char* sql : kNotify)
        statements.append(QString::fromUtf8(sql));
    return statements;
}

namespace {

QString VersionDefinition()
{
    return QStringLiteral("comment on table wj is 'mx schema %1'").arg(kSchemaVersion);
}

}  // namespace

bool PostgresBackend::upgradeLayout(QString* error)
{
    // One workstation makes them; another one opening meanwhile waits for
    // the write lock and then finds the version there.
    QString why;
    bool ok = exec("BEGIN", &why) && exec(("SELECT pg_advisory_xact_lock(" + QByteArray::number(kWriteLock) + ")").constData(), &why);
    const QByteArray probe = "select (select count(*) from pg_tables where schemaname=current_schema() and tablename in"
                             " ('hsz','wjbb')), exists(select 1 from pg_trigger where tgname='wjfz_notify' and"
                             " tgrelid=to_regclass('wjfz')), obj_description(to_regclass('wj'),'pg_class') is not distinct"
                             " from " + VersionDefinition().section(QLatin1String(" is "), 1).toUtf8();
    PGresult* r = ok ? run(probe.constData(), &why) : nullptr;
    ok = r != nullptr;
    QStringList statements;
    if (ok && QByteArray(PQgetvalue(r, 0, 2)) != "t") {
        if (QByteArray(PQgetvalue(r, 0, 0)) != "2")
            statements += RecycleDefinitions();
        if (QByteArray(PQgetvalue(r, 0, 1)) != "t")
            statements += NoticeDefinitions().mid(2);
        statements += VersionDefinition();
    }
    PQclear(r);
    for (const QString& sql : std::as_const(statements)) {
        if (!ok)
            break;
        ok = exec(sql.toUtf8().constData(), &why);
    }
    if (ok && exec("COMMIT", &why)) {
        if (!statements.isEmpty())
            qInfo().noquote() << "[Database] the layout was brought up to version" << kSchemaVersion;
        return true;
    }
    QString ignored;
    exec("ROLLBACK", &ignored);
    if (PQstatus(conn_) != CONNECTION_OK) {
        *error = why;
        return false;
    }
    qWarning().noquote() << "[Database] the layout cannot be brought up to date, it is used as it is:" << why;
    return true;
}

QStringList PostgresBackend::JetFunctions()
{
    QStringList statements{QString::fromUtf8(kFormat)};
    for (const char* sql : kMid)
        statements.append(QString::fromUtf8(sql));
    statements += ContentsFunctions();
    statements += BlobFunctions();
    return statements;
}

bool PostgresBackend::CreateTables(QString* error)
{
    QStringList statements = JetFunctions();
    for (const char* sql : kTables)
        statements.append(QString::fromUtf8(sql));
    statements += ContentsDefinitions();
    statements += RecycleDefinitions();
    statements += ContentIndexDefinitions();
    statements += NoticeDefinitions();
    statements += VersionDefinition();
    for (const QString& sql : statements) {
        if (!exec(sql.toUtf8().constData(), error))
            return false;
    }
    contentsApart_ = true;
    // Without the extension (a role that may not create it) the filters
    // scan, as they find the same rows.
    QString ignored;
    if (!exec("SAVEPOINT mx_trigrams", error))
        return false;
    bool trigrams = true;
    for (const char* sql : kTrigrams)
        trigrams = trigrams && exec(sql, &ignored);
    return exec(trigrams ? "RELEASE SAVEPOINT mx_trigrams" : "ROLLBACK TO SAVEPOINT mx_trigrams", error);
}

}  // namespace mx::postgres
