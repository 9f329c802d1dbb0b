// Streaming of stored byte sets in chunks: the contents (wjnr.wj) through
// the large object wjnr names, a byte set of another table through substring
// reads and overlay writes of its bytea value.

#include "db/postgres/pg_backend.h"

#include <libpq/libpq-fs.h>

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

// Runs a statement with the row id as its one parameter.
PGresult* WithRowId(PGconn* conn, const QByteArray& sql, qint64 rowid, QString* error, int resultFormat = 0)
{
    const QByteArray id = QByteArray::number(rowid);
    const char* values[] = {id.constData()};
    PGresult* r = PQexecParams(conn, sql.constData(), 1, nullptr, values, nullptr, nullptr, resultFormat);
    if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK) {
        *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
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

int PostgresBackend::openContents(qint64 rowid, int mode, QString* error)
{
    unsigned oid = 0;
    if (!contentsObject(rowid, &oid, error))
        return -1;
    const int fd = lo_open(conn_, oid, mode);
    if (fd < 0)
        *error = ConnectionError(conn_);
    return fd;
}

bool PostgresBackend::contentsObject(qint64 rowid, unsigned* oid, QString* error)
{
    PGresult* r = WithRowId(conn_, "select wj from wjnr where id=$1 and wj is not null", rowid, error);
    if (!r)
        return false;
    const bool found = PQntuples(r) == 1;
    if (found)
        *oid = QByteArray(PQgetvalue(r, 0, 0)).toUInt();
    else
        *error = QStringLiteral("no contents for row %1").arg(rowid);
    PQclear(r);
    return found;
}

qint64 PostgresBackend::BlobSize(const QString& table, const QString& column, qint64 rowid, QString* error)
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
    const bool ok = inTransaction(
        [&] {
            const int fd = openContents(rowid, INV_READ, error);
            if (fd < 0)
                return false;
            size = lo_lseek64(conn_, fd, 0, SEEK_END);
            lo_close(conn_, fd);
            return size >= 0;
        },
        error);
    return ok ? size : -1;
}

bool PostgresBackend::WriteBlob(const QString& table, const QString& column, qint64 rowid, QIODevice& source,
                                QString* error)
{
    const qint64 size = BlobSize(table, column, rowid, error);
    if (size < 0)
        return false;
    if (!source.isSequential() && source.size() - source.pos() != size) {
        *error = QStringLiteral("the stored value holds %1 bytes, the source %2").arg(size).arg(source.size() - source.pos());
        return false;
    }
    QByteArray buffer(int(qMin<qint64>(qMax<qint64>(size, 1), kChunk)), Qt::Uninitialized);
    const bool contents = (contentsApart_ && IsContentsColumn(table, column));
    return inTransaction(
        [&] {
            int fd = -1;
            if (contents && (fd = openContents(rowid, INV_WRITE, error)) < 0)
                return false;
            const QByteArray overlay = "update " + QuotedName(table) + " set " + QuotedName(column) + "=overlay("
                                       + QuotedName(column) + " placing $2 from $3) where id=$1";
            auto fail = [&](const QString& text) {
                if (fd >= 0)
                    lo_close(conn_, fd);
                *error = text;
                return false;
            };
            qint64 offset = 0;
            while (offset < size) {
                const qint64 want = qMin<qint64>(size - offset, buffer.size());
                const qint64 got = source.read(buffer.data(), want);
                if (got < 0)
                    return fail(QStringLiteral("the source cannot be read: %1").arg(source.errorString()));
                if (got == 0) {
                    if (source.isSequential() && source.waitForReadyRead(30000))
                        continue;
                    return fail(QStringLiteral("the source ended after %1 of %2 bytes").arg(offset).arg(size));
                }
                if (contents) {
                    if (lo_write(conn_, fd, buffer.constData(), size_t(got)) != int(got))
                        return fail(ConnectionError(conn_));
                } else {
                    const QByteArray id = QByteArray::number(rowid);
                    const QByteArray from = QByteArray::number(offset + 1);
                    const char* values[] = {id.constData(), buffer.constData(), from.constData()};
                    const int lengths[] = {0, int(got), 0};
                    const int formats[] = {0, 1, 0};
                    const Oid types[] = {20, 17, 23};
                    PGresult* r = PQexecParams(conn_, overlay.constData(), 3, types, values, lengths, formats, 0);
                    const bool written = PQresultStatus(r) == PGRES_COMMAND_OK;
                    const QString why = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
                    PQclear(r);
                    if (!written)
                        return fail(why);
                }
                offset += got;
            }
            if (source.isSequential()) {
                char extra = 0;
                if (source.read(&extra, 1) > 0)
                    return fail(QStringLiteral("the source holds more than the stored %1 bytes").arg(size));
            }
            if (fd >= 0 && lo_close(conn_, fd) != 0) {
                *error = ConnectionError(conn_);
                return false;
            }
            return true;
        },
        error);
}

bool PostgresBackend::ReadBlob(const QString& table, const QString& column, qint64 rowid, QIODevice& target,
                               QString* error)
{
    const qint64 size = BlobSize(table, column, rowid, error);
    if (size < 0)
        return false;
    QByteArray buffer(int(qMin<qint64>(qMax<qint64>(size, 1), kChunk)), Qt::Uninitialized);
    const bool contents = (contentsApart_ && IsContentsColumn(table, column));
    return inTransaction(
        [&] {
            int fd = -1;
            if (contents && (fd = openContents(rowid, INV_READ, error)) < 0)
                return false;
            const QByteArray part = "select substring(" + QuotedName(column) + " from $2 for $3) from " + QuotedName(table)
                                    + " where id=$1";
            bool ok = true;
            for (qint64 offset = 0; ok && offset < size;) {
                const int n = int(qMin<qint64>(size - offset, buffer.size()));
                if (contents) {
                    const int got = lo_read(conn_, fd, buffer.data(), size_t(n));
                    if (got != n) {
                        *error = got < 0 ? ConnectionError(conn_)
                                         : QStringLiteral("the contents ended after %1 of %2 bytes").arg(offset + qMax(got, 0)).arg(size);
                        ok = false;
                        break;
                    }
                } else {
                    const QByteArray id = QByteArray::number(rowid);
                    const QByteArray from = QByteArray::number(offset + 1);
                    const QByteArray count = QByteArray::number(n);
                    const char* values[] = {id.constData(), from.constData(), count.constData()};
                    PGresult* r = PQexecParams(conn_, part.constData(), 3, nullptr, values, nullptr, nullptr, 1);
                    ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && PQgetlength(r, 0, 0) == n;
                    if (ok)
                        memcpy(buffer.data(), PQgetvalue(r, 0, 0), size_t(n));
                    else
                        *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
                    PQclear(r);
                    if (!ok)
                        break;
                }
                if (target.write(buffer.constData(), n) != n) {
                    *error = QStringLiteral("the target cannot be written: %1").arg(target.errorString());
                    ok = false;
                }
                offset += n;
            }
            if (fd >= 0)
                lo_close(conn_, fd);
            return ok;
        },
        error);
}

}  // namespace mx::postgres
