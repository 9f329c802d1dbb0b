/*
 * Stores, reads and measures a row's bytes as a large object whose oid is kept in wjnr, and
 * supplies the SQL that sets this layout up. Bytes given whole go in with one statement; streamed
 * bytes need an object that already has its final size, which WriteBlob then fills. Reading and
 * measuring try the object first and ask only after a failure whether the key simply has no
 * contents. Triggers do the tidying: a replaced or deleted oid has its object unlinked, and a
 * replaced one also loses its digest in wjzy.
 */
#include "db/postgres/pg_contents.h"

#include "db/postgres/pg_backend.h"

#include <libpq-fe.h>

namespace mx::postgres {

// A null result has no message of its own, so the connection's is used. The text is copied before
// PQclear, which frees it. Only a command without rows passes, so this does not suit a select.
bool Done(PGresult* r, PGconn* conn, QString* error)
{
    const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        *error = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn)).trimmed();
    PQclear(r);
    return ok;
}

namespace {

const QString kTable = QStringLiteral("wjnr");
const QString kColumn = QStringLiteral("wj");

// Whether the key names a large object; false with *error when that cannot
// be read.
bool HoldsContents(PGconn* conn, qint64 key, bool* held, QString* error)
{
    const QByteArray id = QByteArray::number(key);
    const char* values[] = {id.constData()};
    // The count is 0 for a missing row and for a null wj alike. On failure *held keeps the
    // caller's value.
    PGresult* r = PQexecParams(conn, "select count(*) from wjnr where id=$1::bigint and wj is not null", 1, nullptr,
                               values, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
    if (ok)
        *held = QByteArray(PQgetvalue(r, 0, 0)) != "0";
    else
        *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    return ok;
}

}  // namespace

bool PostgresBackend::contentsReady(QString* error) const
{
    if (!conn_)
        *error = QStringLiteral("the database is not open");
    else if (!contentsApart_)
        *error = QStringLiteral("this database has no contents table");
    return conn_ && contentsApart_;
}

bool PostgresBackend::PutContents(qint64 key, const QByteArray& bytes, QString* error)
{
    if (!contentsReady(error))
        return false;
    // A replaced large object is unlinked by the trigger of wjnr, which
    // takes the digest away too.
    const QByteArray id = QByteArray::number(key);
    // libpq sends a null pointer as SQL null. A null byte array is therefore passed as "" with
    // length 0 and stored as an empty object.
    const char* values[] = {id.constData(), bytes.isNull() ? "" : bytes.constData()};
    const int lengths[] = {0, int(bytes.size())};
    // The bytes travel in binary form, so zero bytes pass unescaped and the length above counts.
    const int formats[] = {0, 1};
    const Oid types[] = {20, 17};  // bigint, bytea
    return Done(execParams("insert into wjnr(id,wj) values ($1,mx_lo_from_bytea($2))"
                           " on conflict (id) do update set wj=excluded.wj",
                           2, types, values, lengths, formats),
                conn_, error);
}

bool PostgresBackend::StoreContents(qint64 key, QIODevice& source, qint64 size, QString* error)
{
    if (!contentsReady(error))
        return false;
    if (size < 0) {
        *error = QStringLiteral("a size of %1 bytes").arg(size);
        return false;
    }
    // The large object is made of its size, then filled in chunks; both in
    // one transaction.
    const bool own = !InTransaction();
    // Inside a caller's transaction nothing is committed or rolled back here; after a failure that
    // is left to the caller.
    if (own && !exec("BEGIN", error))
        return false;
    const QByteArray id = QByteArray::number(key);
    const QByteArray count = QByteArray::number(size);
    const char* values[] = {id.constData(), count.constData()};
    bool ok = Done(execParams("insert into wjnr(id,wj) values ($1::bigint,mx_lo_sized($2::bigint))"
                              " on conflict (id) do update set wj=excluded.wj",
                              2, nullptr, values, nullptr, nullptr),
                   conn_, error)
              && WriteBlob(kTable, kColumn, key, source, error);
    if (own) {
        QString ignored;
        // If 10 bytes are announced and the source ends after 8, WriteBlob fails and the rollback
        // brings the former contents back. Its message goes to ignored, so *error keeps the cause.
        ok = ok ? exec("COMMIT", error) : (exec("ROLLBACK", &ignored), false);
    }
    return ok;
}

bool PostgresBackend::ReadContents(qint64 key, QIODevice& target, bool* none, QString* error)
{
    *none = false;
    if (!contentsReady(error))
        return false;
    if (ReadBlob(kTable, kColumn, key, target, error))
        return true;
    // A key without a large object holds no contents; anything else is the
    // failure it was.
    bool held = true;
    QString ignored;
    // held starts as true, so a failed check counts as contents being there and the error of
    // ReadBlob stands. The target may already have received some chunks.
    if (!HoldsContents(conn_, key, &held, &ignored) || held)
        return false;
    *none = true;
    error->clear();
    return true;
}

// Gives -1 for a failure and 0 for a key without contents, the same as for an empty object.
qint64 PostgresBackend::ContentsSize(qint64 key, QString* error)
{
    if (!contentsReady(error))
        return -1;
    const qint64 size = BlobSize(kTable, kColumn, key, error);
    if (size >= 0)
        return size;
    bool held = true;
    QString ignored;
    if (!HoldsContents(conn_, key, &held, &ignored) || held)
        return -1;
    error->clear();
    return 0;
}

// To be run before ContentsDefinitions, whose triggers name two of these functions. A sized object
// reads as zero bytes until it is filled.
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

// Deleting a row of wj cascades to wjnr and so fires wjnr_unlink. Both triggers compare oids:
// bytes written into the same object fire neither.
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
