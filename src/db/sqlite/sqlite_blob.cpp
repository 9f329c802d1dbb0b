/*
 * Streams byte sets between SQLite rows and Qt devices through incremental blob handles, at most 1
 * MiB at a time, so a large value is not built up whole in a buffer here. WriteBlob fills a value
 * that already has its final length, so the row must be stored at that size first. Each method
 * opens and closes its own handle and leaves the reason of a failure in error.
 */
#include "db/sqlite/sqlite_backend.h"

namespace mx::sqlite {

namespace {

constexpr int kBlobChunk = 1 << 20;

}  // namespace

// Opens the stored byte set of table.column (the contents: wjnr.wj).
static int OpenBlob(sqlite3* db, const QString& table, const QString& column, qint64 rowid, int writing,
                    sqlite3_blob** blob)
{
    return sqlite3_blob_open(db, "main", table.toUtf8().constData(), column.toUtf8().constData(), rowid, writing, blob);
}

// --- streaming of byte sets ----------------------------------------------------

qint64 SqliteBackend::BlobSize(const QString& table, const QString& column, qint64 rowid, QString* error)
{
    sqlite3_blob* blob = nullptr;
    // The message is copied before the close; a failed open leaves a null handle, which SQLite
    // closes as a no-op.
    if (OpenBlob(db_, table, column, rowid, 0, &blob) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_blob_close(blob);
        // An empty value gives 0, so -1 is left to mean failure.
        return -1;
    }
    const qint64 size = sqlite3_blob_bytes(blob);
    sqlite3_blob_close(blob);
    return size;
}

bool SqliteBackend::WriteBlob(const QString& table, const QString& column, qint64 rowid, QIODevice& source,
                              QString* error)
{
    sqlite3_blob* blob = nullptr;
    if (OpenBlob(db_, table, column, rowid, 1, &blob) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_blob_close(blob);
        return false;
    }
    const qint64 size = sqlite3_blob_bytes(blob);
    // The text is built before fail runs, so SQLite's message is taken before the close can
    // replace it.
    auto fail = [&](const QString& text) {
        sqlite3_blob_close(blob);
        *error = text;
        return false;
    };
    // Incremental writes cannot change a value's length, so a mismatch is refused before a byte is
    // written. The source counts from its position: 110 bytes at position 10 offer 100.
    if (!source.isSequential() && source.size() - source.pos() != size)
        return fail(QStringLiteral("the stored value holds %1 bytes, the source %2").arg(size).arg(source.size() - source.pos()));
    QByteArray buffer(int(qMin<qint64>(qMax<qint64>(size, 1), kBlobChunk)), Qt::Uninitialized);
    qint64 offset = 0;
    while (offset < size) {
        const qint64 want = qMin<qint64>(size - offset, buffer.size());
        const qint64 got = source.read(buffer.data(), want);
        if (got < 0)
            return fail(QStringLiteral("the source cannot be read: %1").arg(source.errorString()));
        if (got == 0) {
            // A sequential source may just have nothing yet; it gets 30 seconds for each wait
            // before this counts as its end.
            if (source.isSequential() && source.waitForReadyRead(30000))
                continue;
            return fail(QStringLiteral("the source ended after %1 of %2 bytes").arg(offset).arg(size));
        }
        if (sqlite3_blob_write(blob, buffer.constData(), int(got), int(offset)) != SQLITE_OK)
            return fail(QString::fromUtf8(sqlite3_errmsg(db_)));
        // A read may give less than was asked, so the offset moves by what was written.
        offset += got;
    }
    if (source.isSequential()) {
        // A sequential source could not be measured beforehand, so one more byte is tried. The
        // value is already overwritten by then; a caller that needs the old bytes must roll back.
        char extra = 0;
        if (source.read(&extra, 1) > 0)
            return fail(QStringLiteral("the source holds more than the stored %1 bytes").arg(size));
    }
    // Outside a transaction the close is what commits the write, so its failure is a failed write.
    // The handle is released either way.
    if (sqlite3_blob_close(blob) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

bool SqliteBackend::ReadBlob(const QString& table, const QString& column, qint64 rowid, QIODevice& target,
                             QString* error)
{
    sqlite3_blob* blob = nullptr;
    if (OpenBlob(db_, table, column, rowid, 0, &blob) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_blob_close(blob);
        return false;
    }
    const qint64 size = sqlite3_blob_bytes(blob);
    QByteArray buffer(int(qMin<qint64>(qMax<qint64>(size, 1), kBlobChunk)), Qt::Uninitialized);
    bool ok = true;
    for (qint64 offset = 0; ok && offset < size;) {
        const int n = int(qMin<qint64>(size - offset, buffer.size()));
        if (sqlite3_blob_read(blob, buffer.data(), n, int(offset)) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(db_));
            // Ends the loop without returning, so that the close below still runs; the target
            // keeps the chunks it already took.
            ok = false;
        } else if (target.write(buffer.constData(), n) != n) {
            *error = QStringLiteral("the target cannot be written: %1").arg(target.errorString());
            ok = false;
        }
        offset += n;
    }
    sqlite3_blob_close(blob);
    return ok;
}

}  // namespace mx::sqlite
