// The copy of the whole database as of one moment (SQLite's online backup),
// taken while other connections go on writing.
//
// The connection holds one read transaction over the whole copy, so every
// page comes from the same moment however many steps the copy takes, and a
// writer of another connection never waits for it (in WAL mode a reader
// blocks no writer). The new file is made by this code with owner-only
// modes before SQLite opens it, is written without a journal (it is
// nobody's database until it is complete) in large blocks by a thread of
// its own (db/sqlite/sqlite_copy_vfs.h), and is flushed once at the end,
// after its connection is closed, while its pages are checked and the
// caller may already read it.

#include "db/sqlite/sqlite_backend.h"
#include "db/sqlite/sqlite_copy_vfs.h"

#include <QFile>

#include <deque>
#include <mutex>
#include <thread>
#include <vector>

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

// SQLite's quick check of the complete copy, table by table (each with its
// indexes: every page and record well formed), on a few threads with a
// read-only connection each: the largest table (the contents) takes about
// half of the time one check of the whole file would take. (Pages are read
// rather than mapped: a read error is an error, never a crash.)
class PageCheck {
public:
    explicit PageCheck(const QByteArray& path)
        : uri_("file:" + path.toPercentEncoding("/") + "?immutable=1")
    {
    }
    ~PageCheck() { Result(); }
    PageCheck(const PageCheck&) = delete;
    PageCheck& operator=(const PageCheck&) = delete;

    void Start()
    {
        for (int i = 0; i < kCheckers; ++i)
            workers_.emplace_back([this] { work(); });
    }
    // The first damage found (empty: none); waits for the end of the check.
    QString Result()
    {
        for (std::thread& worker : workers_) {
            if (worker.joinable())
                worker.join();
        }
        return damage_;
    }

private:
    static constexpr int kCheckers = 4;

    void work()
    {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(uri_.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK) {
            found(sqliteError(db, "open the copy"));
        } else {
            QByteArray table;
            while (next(db, &table)) {
                QByteArray sql = "PRAGMA quick_check(\"" + QByteArray(table).replace('"', "\"\"") + "\")";
                if (const QString damage = answer(db, sql.constData()); !damage.isEmpty())
                    found(damage);
            }
        }
        sqlite3_close(db);
    }

    // The next table to check; the first caller lists them.
    bool next(sqlite3* db, QByteArray* table)
    {
        std::lock_guard lock(mutex_);
        if (!listed_) {
            listed_ = true;
            tables_.push_back("sqlite_master");
            sqlite3_stmt* stmt = nullptr;
            int rc = sqlite3_prepare_v2(db, "select name from sqlite_master where type='table' and rootpage>0", -1, &stmt,
                                        nullptr);
            if (rc == SQLITE_OK) {
                while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                    tables_.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            }
            if (rc != SQLITE_DONE && damage_.isEmpty())
                damage_ = sqliteError(db, "list the tables");
            sqlite3_finalize(stmt);
        }
        if (tables_.empty() || !damage_.isEmpty())
            return false;
        *table = tables_.front();
        tables_.pop_front();
        return true;
    }

    void found(const QString& damage)
    {
        std::lock_guard lock(mutex_);
        if (damage_.isEmpty())
            damage_ = damage;
    }

    // The first line of a check's answer unless it is "ok".
    static QString answer(sqlite3* db, const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK ? sqlite3_step(stmt) : SQLITE_ERROR;
        QString damage;
        if (rc != SQLITE_ROW)
            damage = sqliteError(db, "quick_check");
        else if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)); !text || qstrcmp(text, "ok") != 0)
            damage = QString::fromUtf8(text ? text : "no answer");
        sqlite3_finalize(stmt);
        return damage;
    }

    const QByteArray uri_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    bool listed_ = false;
    std::deque<QByteArray> tables_;
    QString damage_;
};

}  // namespace

bool SqliteBackend::SnapshotInto(const QString& path, const std::function<bool(qint64, qint64)>& progress,
                                 const std::function<bool()>& atStart,
                                 const std::function<bool(const QString&)>& whileFlushing, QString* error)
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
    bool ok = sqlite3_open_v2(target.constData(), &dest, SQLITE_OPEN_READWRITE, CopyVfsName()) == SQLITE_OK;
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
    // Everything written before the connection is closed (a failure to
    // write is told here, never by the close).
    if (const int rc = ok ? WriteOutCopy(dest) : SQLITE_OK; rc != SQLITE_OK) {
        *error = QStringLiteral("write the copy: ") + QString::fromUtf8(sqlite3_errstr(rc));
        ok = false;
    }
    if (reading)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (dest && sqlite3_close(dest) != SQLITE_OK && ok) {
        *error = QStringLiteral("cannot close the copy");
        ok = false;
    }
    // The flush, the check and the caller's work on the complete copy at
    // once.
    QString flushError;
    bool flushed = false;
    std::thread flusher;
    PageCheck check(target);
    if (ok) {
        flusher = std::thread([&] { flushed = flushFile(target, &flushError); });
        check.Start();
    }
    const QString damage = check.Result();
    const bool accepted = !ok || (whileFlushing ? whileFlushing(damage) : damage.isEmpty());
    if (flusher.joinable())
        flusher.join();
    if (ok && !flushed) {
        *error = flushError;
        ok = false;
    } else if (ok && !accepted) {
        *error = damage.isEmpty() || whileFlushing ? QStringLiteral("the copy fails its check")
                                                   : QStringLiteral("the copy fails its check: ") + damage;
        ok = false;
    }
    if (!ok)
        QFile::remove(path);
    return ok;
}

}  // namespace mx::sqlite
