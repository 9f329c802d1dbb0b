// The copy of the whole database as of one moment (SQLite's online backup),
// taken while other connections go on writing.
//
// The connection holds one read transaction over the whole copy, so every
// page comes from the same moment however many steps the copy takes, and a
// writer of another connection never waits for it (in WAL mode a reader
// blocks no writer). The new file is made by this code with owner-only
// modes before SQLite opens it, is written without a journal (it is
// nobody's database until it is complete) and is flushed once at the end,
// after its connection is closed, while the caller may already read it.

#include "db/sqlite/sqlite_backend.h"

#include <QFile>

#include <thread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace mx::sqlite {

namespace {

// Pages copied per step: a step's progress report and stop check come
// about every 64 MB at the default page size.
constexpr int kPagesPerStep = 4096;

QString sqliteError(sqlite3* db, const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"));
}

bool run(sqlite3* db, const char* sql, QString* error)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    *error = sqliteError(db, sql);
    return false;
}

// Starts the read transaction of the snapshot: SQLite takes the read mark at
// the first read after BEGIN.
bool beginSnapshot(sqlite3* db, QString* error)
{
    if (!run(db, "BEGIN", error))
        return false;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "select count(*) from sqlite_master", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc == SQLITE_ROW)
        return true;
    *error = sqliteError(db, "snapshot");
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool flushFile(const QByteArray& path, QString* error)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (!ok)
        *error = QStringLiteral("cannot flush the copy: %1").arg(QString::fromLocal8Bit(strerror(errno)));
    if (fd >= 0)
        ::close(fd);
    return ok;
}

}  // namespace

bool SqliteBackend::SnapshotInto(const QString& path, const std::function<bool(qint64, qint64)>& progress,
                                 const std::function<bool()>& atStart, const std::function<bool()>& whileFlushing,
                                 QString* error)
{
    if (!db_) {
        *error = QStringLiteral("the database is not open");
        return false;
    }
    const QByteArray target = QFile::encodeName(path);
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = QStringLiteral("cannot create %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    ::close(fd);
    sqlite3* dest = nullptr;
    bool ok = sqlite3_open_v2(target.constData(), &dest, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (!ok)
        *error = sqliteError(dest, "open the copy");
    ok = ok && run(dest, "PRAGMA journal_mode=OFF", error) && run(dest, "PRAGMA synchronous=OFF", error);
    const bool reading = ok && beginSnapshot(db_, error);
    ok = reading;
    if (ok && atStart && !atStart()) {
        *error = QStringLiteral("stopped");
        ok = false;
    }
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(dest, "main", db_, "main");
        if (!backup) {
            *error = sqliteError(dest, "backup");
            ok = false;
        }
        int rc = SQLITE_OK;
        while (backup && (rc = sqlite3_backup_step(backup, kPagesPerStep)) != SQLITE_DONE) {
            if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
                *error = sqliteError(dest, "backup");
                ok = false;
                break;
            }
            const qint64 total = sqlite3_backup_pagecount(backup);
            if (progress && !progress(total - sqlite3_backup_remaining(backup), total)) {
                *error = QStringLiteral("stopped");
                ok = false;
                break;
            }
            if (rc != SQLITE_OK)
                sqlite3_sleep(20);
        }
        if (backup && sqlite3_backup_finish(backup) != SQLITE_OK && ok) {
            *error = sqliteError(dest, "backup");
            ok = false;
        }
    }
    if (reading)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (dest && sqlite3_close(dest) != SQLITE_OK && ok) {
        *error = QStringLiteral("cannot close the copy");
        ok = false;
    }
    if (ok && whileFlushing) {
        // The flush and the caller's work on the complete copy at once.
        QString flushError;
        bool flushed = false;
        std::thread flusher([&] { flushed = flushFile(target, &flushError); });
        const bool checked = whileFlushing();
        flusher.join();
        if (!flushed)
            *error = flushError;
        else if (!checked)
            *error = QStringLiteral("the copy fails its check");
        ok = flushed && checked;
    } else {
        ok = ok && flushFile(target, error);
    }
    if (!ok)
        QFile::remove(path);
    return ok;
}

}  // namespace mx::sqlite
