// Streaming of stored byte sets in chunks: the contents (wjnr.wj) through
// the calls on the large object wjnr names (mx_contents_part and
// mx_contents_write: on an archive with its roles only the archive role
// opens the objects, and the calls check the operator's rights), a byte set
// of another table through substring reads and overlay writes of its bytea
// value.

#include "db/postgres/pg_backend.h"


namespace mx::postgres {

namespace {

constexpr int kChunk = 1 << 20;

bool IsContentsColumn(const QString& table, const QString& column)
{
    return table.compare(QLatin1String("wjnr"), Qt::CaseInsensitive) == 0
           && column.compare(QLatin1String("wj"), Qt::CaseInsensitive) == 0;
}

QByteArray QuotedName(const QString& name)
{
    QString n = name;
    return '"' + n.replace(QLatin1Char('"'), QLatin1String("\"\"")).toUtf8() + '"';
}

// A statement's error as the operator reads it (without the severity).
QString ResultError(const PGresult* r)
{
    const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
    return QString::fromUtf8(primary ? primary : PQresultErrorMessage(r)).trimmed();
}

// Runs a statement with the row id as its one parameter.
PGresult* WithRowId(PGconn* conn, const QByteArray& sql, qint64 rowid, QString* error, int resultFormat = 0)
{
    const QByteArray id = QByteArray::number(rowid);
    const char* values[] = {id.constData()};
    PGresult* r = PQexecParams(conn, sql.constData(), 1, nullptr, values, nullptr, nullptr, resultFormat);
    if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK) {
        *error = ResultError(r);
        PQclear(r);
        return nullptr;
    }
    return r;
}

}  // namespace

template <class F>
bool PostgresBackend::inTransaction(F f, QString* error)
{
    if (InTransaction())
        return f();
    if (!exec("BEGIN", error))
        return false;
    if (!f()) {
        QString ignored;
        exec("ROLLBACK", &ignored);
        return false;
    }
    return exec("COMMIT", error);
}

QStringList PostgresBackend::BlobFunctions()
{
    // The contents' large objects are reached through these calls only.
    // As made here they run with the caller's rights; an archive with its
    // roles has them in place of these run as the archive role, checking
    // the session operator's rights (pg_policies.cpp).
    return {
        QStringLiteral("create or replace function mx_lo_from_bytea(b bytea) returns oid language sql as $f$"
                       " select lo_from_bytea(0, b) $f$"),
        QStringLiteral("create or replace function mx_lo_copy(o oid) returns oid language sql as $f$"
                       " select lo_from_bytea(0, lo_get(o)) $f$"),
        QStringLiteral("create or replace function mx_contents(k bigint) returns bytea language plpgsql stable as $f$"
                       " begin return (select lo_get(wj) from wjnr where id = k); end $f$"),
        QStringLiteral("create or replace function mx_contents_size(k bigint) returns bigint language plpgsql as $f$"
                       " declare o oid := (select wj from wjnr where id = k); fd integer; n bigint;"
                       " begin if o is null then return null; end if; fd := lo_open(o, 262144);"
                       " n := lo_lseek64(fd, 0, 2); perform lo_close(fd); return n; end $f$"),
        QStringLiteral("create or replace function mx_contents_part(k bigint, o oid, off bigint, n integer) returns bytea"
                       " language plpgsql stable as $f$"
                       " begin if not exists (select from wjnr where id = k and wj = o) then"
                       "  raise exception 'the contents of row % changed while they were read', k; end if;"
                       " return lo_get(o, off, n); end $f$"),
        QStringLiteral("create or replace function mx_contents_write(k bigint, o oid, off bigint, b bytea) returns void"
                       " language plpgsql as $f$"
                       " begin if not exists (select from wjnr where id = k and wj = o) then"
                       "  raise exception 'the contents of row % changed while they were written', k; end if;"
                       " perform lo_put(o, off, b); end $f$"),
    };
}

bool PostgresBackend::addBlobFunctions(QString* error)
{
    PGresult* r = run("select to_regprocedure('mx_contents_write(bigint,oid,bigint,bytea)') is not null,"
                      "has_schema_privilege(current_schema(),'CREATE')",
                      error);
    if (!r)
        return false;
    const bool there = QByteArray(PQgetvalue(r, 0, 0)) == "t";
    const bool may = QByteArray(PQgetvalue(r, 0, 1)) == "t";
    PQclear(r);
    if (there || !may || reading_)
        return true;
    // An archive made before the calls gets them from the first session
    // that may make them (they run with the caller's rights).
    QString why;
    bool ok = exec("BEGIN", &why);
    for (const QString& sql : BlobFunctions())
        ok = ok && exec(sql.toUtf8().constData(), &why);
    if (!ok) {
        exec("ROLLBACK", &why);
        return true;
    }
    return exec("COMMIT", error);
}

bool PostgresBackend::contentsObject(qint64 rowid, unsigned* oid, qint64* size, QString* error)
{
    PGresult* r = WithRowId(conn_, "select wj, mx_contents_size(id) from wjnr where id=$1 and wj is not null", rowid, error);
    if (!r)
        return false;
    const bool found = PQntuples(r) == 1 && !PQgetisnull(r, 0, 1);
    if (found) {
        *oid = QByteArray(PQgetvalue(r, 0, 0)).toUInt();
        *size = QByteArray(PQgetvalue(r, 0, 1)).toLongLong();
    } else {
        *error = QStringLiteral("no contents for row %1").arg(rowid);
    }
    PQclear(r);
    return found;
}

qint64 PostgresBackend::BlobSize(const QString& table, const QString& column, qint64 rowid, QString* error)
{
    unsigned oid = 0;
    return blobSize(table, column, rowid, &oid, error);
}

qint64 PostgresBackend::blobSize(const QString& table, const QString& column, qint64 rowid, unsigned* oid,
                                 QString* error)
{
    if (!conn_) {
        *error = QStringLiteral("the database is not open");
        return -1;
    }
    if (!takeAskedLock(error))
        return -1;
    if (!(contentsApart_ && IsContentsColumn(table, column))) {
        PGresult* r = WithRowId(conn_, "select octet_length(" + QuotedName(column) + ") from " + QuotedName(table)
                                           + " where id=$1", rowid, error);
        if (!r)
            return -1;
        const bool found = PQntuples(r) == 1 && !PQgetisnull(r, 0, 0);
        const qint64 size = found ? QByteArray(PQgetvalue(r, 0, 0)).toLongLong() : -1;
        if (!found)
            *error = QStringLiteral("no value in row %1").arg(rowid);
        PQclear(r);
        return size;
    }
    qint64 size = -1;
    return contentsObject(rowid, oid, &size, error) ? size : -1;
}

namespace {

// Runs one of the contents calls or a part of a byte set's value: the
// row id, a second value, the offset, and the bytes (to write) or their
// count (to read); a read's bytes in *part.
bool RunPart(PGconn* conn, const QByteArray& sql, qint64 rowid, const QByteArray& second, qint64 offset,
             const char* bytes, int count, bool write, QByteArray* part, QString* error)
{
    const QByteArray id = QByteArray::number(rowid);
    const QByteArray from = QByteArray::number(offset);
    const QByteArray n = QByteArray::number(count);
    const char* values[] = {id.constData(), second.constData(), from.constData(), write ? bytes : n.constData()};
    const int lengths[] = {0, 0, 0, write ? count : 0};
    const int formats[] = {0, 0, 0, write ? 1 : 0};
    PGresult* r = PQexecParams(conn, sql.constData(), 4, nullptr, values, lengths, formats, 1);
    bool ok = PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK;
    if (ok && !write) {
        ok = PQntuples(r) == 1 && PQgetlength(r, 0, 0) == count;
        if (ok)
            memcpy(part->data(), PQgetvalue(r, 0, 0), size_t(count));
        else if (PQntuples(r) == 1)
            *error = QStringLiteral("the stored value ended after %1 bytes").arg(offset + PQgetlength(r, 0, 0));
    }
    if (!ok && PQresultStatus(r) != PGRES_TUPLES_OK)
        *error = ResultError(r);
    PQclear(r);
    return ok;
}

}  // namespace

bool PostgresBackend::WriteBlob(const QString& table, const QString& column, qint64 rowid, QIODevice& source,
                                QString* error)
{
    unsigned oid = 0;
    const qint64 size = blobSize(table, column, rowid, &oid, error);
    if (size < 0)
        return false;
    if (!source.isSequential() && source.size() - source.pos() != size) {
        *error = QStringLiteral("the stored value holds %1 bytes, the source %2").arg(size).arg(source.size() - source.pos());
        return false;
    }
    QByteArray buffer(int(qMin<qint64>(qMax<qint64>(size, 1), kChunk)), Qt::Uninitialized);
    const bool contents = (contentsApart_ && IsContentsColumn(table, column));
    // The contents through the archive's call (offsets from 0), another
    // byte set by overlay (from 1).
    const QByteArray sql = contents ? QByteArray("select mx_contents_write($1::bigint,$2::oid,$3::bigint,$4::bytea)")
                                    : "update " + QuotedName(table) + " set " + QuotedName(column) + "=overlay("
                                          + QuotedName(column) + " placing $4::bytea from $3::integer) where id=$1::bigint"
                                          + " and $2::text=''";
    const QByteArray second = contents ? QByteArray::number(oid) : QByteArray();
    return inTransaction(
        [&] {
            qint64 offset = 0;
            while (offset < size) {
                const qint64 want = qMin<qint64>(size - offset, buffer.size());
                const qint64 got = source.read(buffer.data(), want);
                if (got < 0) {
                    *error = QStringLiteral("the source cannot be read: %1").arg(source.errorString());
                    return false;
                }
                if (got == 0) {
                    if (source.isSequential() && source.waitForReadyRead(30000))
                        continue;
                    *error = QStringLiteral("the source ended after %1 of %2 bytes").arg(offset).arg(size);
                    return false;
                }
                if (!RunPart(conn_, sql, rowid, second, contents ? offset : offset + 1, buffer.constData(), int(got),
                             true, nullptr, error))
                    return false;
                offset += got;
            }
            if (source.isSequential()) {
                char extra = 0;
                if (source.read(&extra, 1) > 0) {
                    *error = QStringLiteral("the source holds more than the stored %1 bytes").arg(size);
                    return false;
                }
            }
            return true;
        },
        error);
}

bool PostgresBackend::ReadBlob(const QString& table, const QString& column, qint64 rowid, QIODevice& target,
                               QString* error)
{
    unsigned oid = 0;
    const qint64 size = blobSize(table, column, rowid, &oid, error);
    if (size < 0)
        return false;
    QByteArray buffer(int(qMin<qint64>(qMax<qint64>(size, 1), kChunk)), Qt::Uninitialized);
    const bool contents = (contentsApart_ && IsContentsColumn(table, column));
    // A part of the contents names the object it was sized by: one that a
    // change replaced meanwhile is not read on from its successor.
    const QByteArray sql = contents ? QByteArray("select mx_contents_part($1::bigint,$2::oid,$3::bigint,$4::integer)")
                                    : "select substring(" + QuotedName(column) + " from $3::integer for $4::integer) from "
                                          + QuotedName(table) + " where id=$1::bigint and $2::text=''";
    const QByteArray second = contents ? QByteArray::number(oid) : QByteArray();
    for (qint64 offset = 0; offset < size;) {
        const int n = int(qMin<qint64>(size - offset, buffer.size()));
        if (!RunPart(conn_, sql, rowid, second, contents ? offset : offset + 1, nullptr, n, false, &buffer, error))
            return false;
        if (target.write(buffer.constData(), n) != n) {
            *error = QStringLiteral("the target cannot be written: %1").arg(target.errorString());
            return false;
        }
        offset += n;
    }
    return true;
}

}  // namespace mx::postgres
