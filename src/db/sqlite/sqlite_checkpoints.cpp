// When the write-ahead log is copied into the database file.
//
// A commit is on the disk once its pages are in the log and the log is
// flushed (synchronous=FULL). Copying them into the file as well (the
// checkpoint) writes every stored byte a second time; SQLite's own policy
// does it inside the commit that takes the log past 1,000 pages, so an
// operator's save paid for the copy of earlier ones. Here the checkpoint
// waits until the program is idle: a passive checkpoint on this same
// connection a moment after the last commit, when the log holds a few
// megabytes. The log stays bounded: past kMostLogPages the commit that
// reaches it checkpoints at once, as SQLite's policy would. Closing the
// last connection checkpoints whatever is left and removes the log.
//
// Light commits (SetLightCommits) are written to the log without waiting
// for the disk; they are flushed with the next durable commit or checkpoint.

#include "db/sqlite/sqlite_backend.h"

#include <QCoreApplication>
#include <QThread>

namespace mx::sqlite {

namespace {

// Pages of the log (16 KB each) past which a commit checkpoints at once: 64 MB.
constexpr int kMostLogPages = 4096;
// Pages of the log from which an idle checkpoint is worth its flushes: 4 MB.
constexpr int kIdleLogPages = 256;
// The pause after the last commit that counts as idle.
constexpr int kIdleMs = 250;

}  // namespace

void SqliteBackend::watchLog()
{
    // The hook takes the place of SQLite's automatic checkpoint.
    if (db_ && sqlite3_db_readonly(db_, "main") == 0)
        sqlite3_wal_hook(db_, &SqliteBackend::logCommitted, this);
}

void SqliteBackend::forgetLog()
{
    if (idleCheckpoint_)
        idleCheckpoint_->stop();
}

int SqliteBackend::logCommitted(void* self, sqlite3* db, const char* name, int pages)
{
    Q_UNUSED(db);
    Q_UNUSED(name);
    auto* backend = static_cast<SqliteBackend*>(self);
    if (pages >= kMostLogPages)
        backend->checkpointNow();
    else if (pages >= kIdleLogPages)
        backend->checkpointWhenIdle();
    return SQLITE_OK;
}

void SqliteBackend::checkpointWhenIdle()
{
    // Without an event loop on this thread (mx_tool, a worker's connection)
    // the bound and the close do the checkpoints.
    if (!QCoreApplication::instance())
        return;
    if (!idleCheckpoint_) {
        idleCheckpoint_ = std::make_unique<QTimer>();
        idleCheckpoint_->setSingleShot(true);
        idleCheckpoint_->setInterval(kIdleMs);
        QObject::connect(idleCheckpoint_.get(), &QTimer::timeout, [this] { checkpointNow(); });
    }
    if (idleCheckpoint_->thread() == QThread::currentThread())
        idleCheckpoint_->start();  // a later commit puts it off again
}

bool SqliteBackend::SetLightCommits(bool light, QString* error)
{
    // In WAL mode a NORMAL commit is written to the log but not flushed: a
    // power cut can lose it, never corrupt the file, and the next FULL
    // commit or checkpoint flushes it with its own pages.
    return !db_ || exec(light ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", error);
}

void SqliteBackend::checkpointNow()
{
    if (!db_)
        return;
    // A transaction or a statement still being read on this connection
    // (a list read in parts) holds its snapshot: tried again later.
    const int rc = sqlite3_get_autocommit(db_) == 0
                       ? SQLITE_LOCKED
                       : sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc == SQLITE_LOCKED || rc == SQLITE_BUSY)
        checkpointWhenIdle();
}

}  // namespace mx::sqlite
