/*
 * Puts one interface over an archive in a file and an archive on a server. openFile picks the
 * backend by the address, and statements, transactions, result sets and contents then pass through
 * to it. Calls check the connection first with open() or ready(), the latter also reconnecting to
 * a server, and leave the reason of a refusal in lastError_. Result sets live under integer
 * handles until they or the database are closed, and a stamp moves when rows may have changed. The
 * last part runs SQLite's quick check on a connection of its own and lets other code hold such
 * checks off.
 */
#include "db/document_database.h"

#include "db/jet_sql.h"
#include "db/postgres/pg_backend.h"
#include "db/sqlite/sqlite_backend.h"
#include "platform/paths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>

namespace mx {

DocumentDatabase::DocumentDatabase() = default;

DocumentDatabase::~DocumentDatabase()
{
    CloseDatabase();
}

// The constant false lets a caller record the text and refuse in one expression, "return
// fail(...)".
bool DocumentDatabase::fail(const QString& text) const
{
    lastError_ = text;
    return false;
}

const SqlDialect& DocumentDatabase::Dialect() const
{
    // With nothing open the SQLite dialect answers, so a caller gets a usable reference at any
    // time.
    return backend_ ? backend_->Dialect() : SqliteDialect();
}

bool DocumentDatabase::TranslateStored(const QString& text, QString* out) const
{
    QString refusal;
    if (TranslateStoredText(text, Dialect(), out, &refusal)) {
        *out = Dialect().ContentIndexTerms(*out);
        return true;
    }
    return fail(refusal);
}

int DocumentDatabase::OpenStoredTable(const QString& text, const std::vector<SqlParam>& params)
{
    QString sql;
    // A text that cannot be translated gives 0, the same answer as a failed query; real handles
    // start at 1.
    return TranslateStored(text, &sql) ? OpenTable(sql, params) : 0;
}

bool DocumentDatabase::open() const
{
    return backend_ ? true : fail(QStringLiteral("the database is not open"));
}

QString DocumentDatabase::lostText() const
{
    QString text = QStringLiteral("与数据库服务器的连接已断开（%1）").arg(backend_ ? backend_->LostCause() : QString());
    if (!reconnectError_.isEmpty())
        text += QStringLiteral("，重新连接失败（%1）").arg(reconnectError_);
    return text;
}

bool DocumentDatabase::failed(const QString& error)
{
    // On a server a failed statement ends its transaction: what fails in it
    // afterwards fails for the first one's cause, which is the one told.
    QString cause = error;
    // If a statement fails with A and a later one in the same transaction with B, A is kept and
    // told again with a note that what followed was not carried out.
    if (server_ && backend_ && backend_->InTransaction()) {
        if (firstFailure_.isEmpty())
            firstFailure_ = error;
        else if (error != firstFailure_)
            cause = firstFailure_ + QStringLiteral("（此后的语句因此未执行）");
    }
    outcomeUnknown_ = backend_ && backend_->OutcomeUnknown();
    const bool lost = backend_ && server_ && backend_->ConnectionLost();
    // Comes before the plain loss of the connection: the caller must not take the change as undone
    // when it may be stored.
    if (outcomeUnknown_)
        return fail(QStringLiteral("服务器没有确认这次修改（%1），修改是否已完成未知")
                        .arg(lost ? QStringLiteral("连接已断开：") + backend_->LostCause() : cause));
    return fail(lost ? lostText() : cause);
}

// The gate before work on the backend: it clears what the last call left and reconnects a lost
// server session. Inside a transaction firstFailure_ is kept, because failed() needs it for the
// statements still to come.
bool DocumentDatabase::ready()
{
    outcomeUnknown_ = false;
    if (backend_ && !backend_->InTransaction())
        firstFailure_.clear();
    if (!open())
        return false;
    if (!server_ || !backend_->ConnectionLost())
        return true;
    // The transaction went with the connection; its owner ends it first.
    if (backend_->InTransaction())
        return fail(lostText());
    return Reconnect();
}

bool DocumentDatabase::ConnectionLost()
{
    return server_ && backend_ && backend_->ConnectionLost();
}

bool DocumentDatabase::Reconnect()
{
    if (!open())
        return false;
    if (!backend_->ConnectionLost())
        return true;
    if (backend_->InTransaction())
        return fail(lostText());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Until the wait is over no attempt is made and the last failure is told again, so frequent
    // calls do not each run into a server that is down.
    if (now < nextTry_)
        return fail(lostText());
    // Open result sets are whole results: they stay readable.
    QString error;
    if (backend_->Reconnect(&error)) {
        // What others changed while the connection was down was told to nobody.
        changed();
        ++reconnections_;
        retryWait_ = 1000;
        nextTry_ = 0;
        reconnectError_.clear();
        return true;
    }
    reconnectError_ = error.simplified();
    // Counted from before the attempt, so the time the attempt took is part of the wait. After
    // failures in a row the waits are 1, 2, 4, 8 and 16 seconds, then 30 each time.
    nextTry_ = now + retryWait_;
    retryWait_ = qMin<qint64>(retryWait_ * 2, 30000);
    return fail(lostText());
}

int DocumentDatabase::SecondsToNextTry() const
{
    const qint64 left = nextTry_ - QDateTime::currentMSecsSinceEpoch();
    // Rounded up: 1 ms left gives 1 and 1001 ms give 2, so 0 means that a try is due.
    return left > 0 ? int((left + 999) / 1000) : 0;
}

namespace {

// The device and inode of the file at the path; false when nothing is there.
bool FileIdentity(const QString& path, quint64* device, quint64* inode)
{
    // stat follows symbolic links, so the numbers are those of the file a link leads to.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *device = quint64(st.st_dev);
    *inode = quint64(st.st_ino);
    return true;
}

}  // namespace

// A write into a file (or a write-ahead log) that was deleted or replaced
// under the open connection would vanish with the connection, while the
// caller reports it saved: such writes are refused.
bool DocumentDatabase::sameFile() const
{
    if (server_)
        return true;
    quint64 device = 0;
    quint64 inode = 0;
    if (!FileIdentity(path_, &device, &inode) || device != device_ || inode != inode_)
        return fail(QStringLiteral("数据库文件已被删除或替换: %1").arg(path_));
    // The same for its write-ahead log: the commits would reach nobody.
    QString error;
    return backend_->WritesReachTheFile(&error) || fail(error);
}

// Compares device and inode instead of names, so another spelling of the path, a link to it or a
// hard link is recognised too. A path where nothing stands is not held.
bool DocumentDatabase::HoldsFile(const QString& path) const
{
    if (server_ || !backend_)
        return false;
    quint64 device = 0;
    quint64 inode = 0;
    if (!FileIdentity(path, &device, &inode))
        return false;
    if (device == device_ && inode == inode_)
        return true;
    // The write-ahead log and the shared memory file beside the database belong to it as well
    // while it is open.
    for (const char* suffix : {"-wal", "-shm"}) {
        quint64 d = 0;
        quint64 i = 0;
        if (FileIdentity(path_ + QLatin1String(suffix), &d, &i) && d == device && i == inode)
            return true;
    }
    return false;
}

QString DocumentDatabase::LastError() const
{
    return lastError_;
}

// --- opening and closing ---------------------------------------------------

int DocumentDatabase::NewOpenDatabase(const QString& path, const QString& password, const QString& user)
{
    Q_UNUSED(user);  // the account is the one the address names (or libpq's default)
    return openFile(path, password, false);
}

int DocumentDatabase::OpenForReading(const QString& path, const QString& password)
{
    return openFile(path, password, true);
}

int DocumentDatabase::openFile(const QString& path, const QString& password, bool reading)
{
    // The old archive is closed before the new one is tried, so a failed open leaves nothing open.
    // The new backend stays in a local pointer until it has opened.
    CloseDatabase();
    // An archive on a server: the password is the role's.
    if (platform::IsServerAddress(path)) {
        auto backend = std::make_unique<postgres::PostgresBackend>();
        QString error;
        if (!(reading ? backend->OpenForReading(path, password, &error) : backend->Open(path, password, &error))) {
            fail(error);
            return 0;
        }
        backend_ = std::move(backend);
        path_ = path;
        server_ = true;
        // The marks are taken at once, so the first ChangeStamp compares with the state at opening
        // and not with that of an earlier archive.
        marks_ = backend_->Marks();
        changed();
        return 1;
    }
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        fail(QStringLiteral("database file not found: %1").arg(path));
        return 0;
    }
    auto backend = std::make_unique<sqlite::SqliteBackend>();
    QString error;
    if (!(reading ? backend->OpenForReading(path, password, &error) : backend->Open(path, password, &error))) {
        fail(error);
        return 0;
    }
    // Remembers which file was opened; sameFile() compares the path with these numbers before
    // later writes.
    if (!FileIdentity(path, &device_, &inode_)) {
        fail(QStringLiteral("database file not found: %1").arg(path));
        return 0;
    }
    backend_ = std::move(backend);
    path_ = path;
    marks_ = backend_->Marks();
    changed();
    return 1;
}

bool DocumentDatabase::IsOpen() const
{
    return backend_ != nullptr;
}

void DocumentDatabase::CloseDatabase()
{
    // The sets came from the backend's connection and go before it, and lastSet_ points into
    // sets_, so it is cleared too. nextHandle_ runs on, so a handle kept from the old archive does
    // not name the first set of the next one.
    sets_.clear();
    lastHandle_ = 0;
    lastSet_ = nullptr;
    backend_.reset();
    path_.clear();
    server_ = false;
    changed();
    outcomeUnknown_ = false;
    reconnections_ = 0;
    nextTry_ = 0;
    retryWait_ = 1000;
    reconnectError_.clear();
}

bool DocumentDatabase::CreateDatabaseFile(const QString& path, const QString& password, QString* error)
{
    if (platform::IsServerAddress(path))
        return postgres::PostgresBackend::PrepareEmptyDatabase(path, password, error);
    return sqlite::SqliteBackend::CreateDatabaseFile(path, password, error);
}

QString DocumentDatabase::Path() const
{
    return path_;
}

QStringList DocumentDatabase::ChangedGroups()
{
    QStringList groups = backend_ ? backend_->ChangedGroups() : QStringList();
    // Rows written by other connections make what was read before out of date, so the stamp moves
    // with them.
    if (!groups.isEmpty())
        changed();
    return groups;
}

void DocumentDatabase::changed()
{
    // One counter for every connection of the process, so that no two opens
    // (of this or of another DocumentDatabase) share a stamp.
    static std::atomic<quint64> counter{0};
    stamp_ = ++counter;
}

// Writes through this class move the stamp themselves; comparing the marks finds the others. One
// write can move it twice, so a new stamp means that rows may differ, not that they do. Where the
// marks stay zero, this comparison finds nothing.
quint64 DocumentDatabase::ChangeStamp()
{
    if (backend_) {
        const DatabaseBackend::ChangeMarks marks = backend_->Marks();
        if (!(marks == marks_)) {
            marks_ = marks;
            changed();
        }
    }
    return stamp_;
}

bool DocumentDatabase::GroupsChanged()
{
    return backend_ && backend_->GroupsChanged();
}

bool DocumentDatabase::OnServer() const
{
    return server_;
}

DatabaseBackend* DocumentDatabase::Backend() const
{
    return backend_.get();
}

// --- result sets -------------------------------------------------------------

BackendResultSet* DocumentDatabase::find(int handle) const
{
    // Cells are read one by one from the same set, so the last set found is kept to spare the
    // lookup. The pointer is borrowed from sets_: whatever removes a set must clear it.
    if (handle == lastHandle_ && lastSet_)
        return lastSet_;
    const auto it = sets_.find(handle);
    if (it == sets_.end())
        return nullptr;
    lastHandle_ = handle;
    lastSet_ = it->second.get();
    return lastSet_;
}

int DocumentDatabase::OpenTable(const QString& sql)
{
    return OpenTable(sql, {});
}

int DocumentDatabase::OpenTable(const QString& sql, const std::vector<SqlParam>& params)
{
    if (!ready())
        return 0;
    QString error;
    std::unique_ptr<BackendResultSet> set = backend_->Query(sql, params, &error);
    if (!set) {
        failed(error);
        return 0;
    }
    // After a success, the next failure counts as a first one again.
    firstFailure_.clear();
    // Handles stay positive because 0 reports a failure. At the upper end the count starts again
    // at 1, and the loop passes over numbers still in use: with 1 and 2 open, the next is 3.
    if (nextHandle_ <= 0 || nextHandle_ == INT_MAX)
        nextHandle_ = 1;
    while (sets_.count(nextHandle_))
        ++nextHandle_;
    const int handle = nextHandle_++;
    lastHandle_ = handle;
    lastSet_ = set.get();
    sets_.emplace(handle, std::move(set));
    return handle;
}

void DocumentDatabase::MoveFirst(int handle)
{
    if (BackendResultSet* set = find(handle)) {
        set->MoveFirst();
        // A set that broke off looks like one that ended, and the move returns nothing, so the
        // error is left in LastError().
        if (set->IsEOF() && !set->Error().isEmpty())
            fail(set->Error());
    }
}

void DocumentDatabase::MoveNext(int handle)
{
    if (BackendResultSet* set = find(handle)) {
        set->MoveNext();
        if (set->IsEOF() && !set->Error().isEmpty())
            fail(set->Error());
    }
}

void DocumentDatabase::MoveLast(int handle)
{
    if (BackendResultSet* set = find(handle)) {
        set->MoveLast();
        if (set->IsEOF() && !set->Error().isEmpty())
            fail(set->Error());
    }
}

bool DocumentDatabase::IsEOF(int handle) const
{
    const BackendResultSet* set = find(handle);
    // An unknown handle counts as at its end, so a loop over the 0 of a failed OpenTable stops
    // before its first row.
    return !set || set->IsEOF();
}

void DocumentDatabase::CloseTable(int handle)
{
    // The remembered pointer is dropped before the set it points to is destroyed. Closing an
    // unknown handle does nothing.
    if (handle == lastHandle_) {
        lastHandle_ = 0;
        lastSet_ = nullptr;
    }
    sets_.erase(handle);
}

QVariant DocumentDatabase::ReadColByIndex(int handle, int column) const
{
    const BackendResultSet* set = find(handle);
    // An unknown handle reads as an empty text and not as an invalid QVariant; the other readers
    // likewise give the empty value of their type.
    return set ? set->Read(column) : QVariant(QString());
}

QString DocumentDatabase::ReadText(int handle, int column) const
{
    const BackendResultSet* set = find(handle);
    return set ? set->ReadText(column) : QString();
}

qint64 DocumentDatabase::ReadInt(int handle, int column) const
{
    const BackendResultSet* set = find(handle);
    return set ? set->ReadInt(column) : 0;
}

double DocumentDatabase::ReadReal(int handle, int column) const
{
    const BackendResultSet* set = find(handle);
    return set ? set->ReadReal(column) : 0;
}

bool DocumentDatabase::ReadBool(int handle, int column) const
{
    const BackendResultSet* set = find(handle);
    return set && set->ReadBool(column);
}

QByteArray DocumentDatabase::ReadBytes(int handle, int column) const
{
    const BackendResultSet* set = find(handle);
    return set ? set->ReadBytes(column) : QByteArray();
}

CellValue DocumentDatabase::ReadCell(int handle, int column) const
{
    const BackendResultSet* set = find(handle);
    return set ? set->ReadCell(column) : CellValue();
}

// --- statements and transactions ---------------------------------------------

bool DocumentDatabase::ExecuteSql(const QString& sql, const std::vector<SqlParam>& params)
{
    // Inside a transaction the file is not checked again, since BeginTrans and BeginWriteTrans did
    // so before it began.
    if (!ready() || (!InTransaction() && !sameFile()))
        return false;
    QString error;
    // Moved before the statement runs and whatever its outcome: a stamp too many costs a fresh
    // read, one too few would leave old rows in use.
    changed();
    if (!backend_->Execute(sql, params, &error))
        return failed(error);
    firstFailure_.clear();
    return true;
}

bool DocumentDatabase::SnapshotInto(const QString& path, const std::function<bool(qint64, qint64)>& progress,
                                    const std::function<bool()>& atStart,
                                    const std::function<bool(const QString&)>& whileFlushing)
{
    if (InTransaction())
        return fail(QStringLiteral("a transaction is open already"));
    QString error;
    // When open() or sameFile() refuses, error is still empty and the text is already in
    // lastError_; the second half then adds nothing and the result is false. The begin, rollback
    // and contents calls below are built the same way.
    return (open() && sameFile() && backend_->SnapshotInto(path, progress, atStart, whileFlushing, &error))
           || (!error.isEmpty() && fail(error));
}

bool DocumentDatabase::MoveContents(qint64 from, qint64 to)
{
    if (!open() || (!InTransaction() && !sameFile()))
        return false;
    QString error;
    return backend_->MoveContents(from, to, &error) || fail(error);
}

bool DocumentDatabase::DropContents(qint64 id)
{
    if (!open() || (!InTransaction() && !sameFile()))
        return false;
    QString error;
    return backend_->DropContents(id, &error) || fail(error);
}

bool DocumentDatabase::BeginTrans()
{
    if (InTransaction())
        return fail(QStringLiteral("a transaction is open already"));
    QString error;
    return (ready() && sameFile() && backend_->Begin(TransactionKind::Read, &error)) || (!error.isEmpty() && failed(error));
}

bool DocumentDatabase::BeginWriteTrans()
{
    if (InTransaction())
        return fail(QStringLiteral("a transaction is open already"));
    QString error;
    return (ready() && sameFile() && backend_->Begin(TransactionKind::Write, &error)) || (!error.isEmpty() && failed(error));
}

bool DocumentDatabase::LockWrites()
{
    if (!InTransaction())
        return fail(QStringLiteral("no transaction is open"));
    QString error;
    return backend_->LockWrites(&error) || failed(error);
}

bool DocumentDatabase::CommitTrans()
{
    outcomeUnknown_ = false;
    if (!open())
        return false;
    // Lost before the commit was sent: the server undid the transaction.
    if (server_ && backend_->InTransaction() && backend_->ConnectionLost()) {
        // Ends the transaction on this side as well, since ready() and Reconnect() refuse while
        // one counts as open. Its own error is dropped: the loss of the connection is the cause to
        // tell.
        QString ignored;
        backend_->Rollback(&ignored);
        return fail(lostText() + QStringLiteral("，这次修改没有保存"));
    }
    QString error;
    changed();
    return backend_->Commit(&error) || failed(error);
}

// Nothing to undo when no transaction is open (for example when the engine
// already rolled back after a failure of its own).
bool DocumentDatabase::RollbackTrans()
{
    if (backend_ && !InTransaction())
        return true;
    QString error;
    // Rows read inside the transaction may show changes that are now undone, so the stamp moves
    // here too.
    changed();
    return (open() && backend_->Rollback(&error)) || (!error.isEmpty() && failed(error));
}

DocumentDatabase::LightCommits::LightCommits(DocumentDatabase& db) : db_(db)
{
    // Inside a transaction the commit is the caller's, durable as ever.
    QString ignored;
    // Remembers whether this object made the switch; if not, the destructor leaves the setting
    // alone.
    light_ = db_.backend_ && !db_.InTransaction() && db_.backend_->SetLightCommits(true, &ignored);
}

DocumentDatabase::LightCommits::~LightCommits()
{
    QString ignored;
    // The database may have been closed during this object's life, so the backend is looked at
    // again.
    if (light_ && db_.backend_)
        db_.backend_->SetLightCommits(false, &ignored);
}

bool DocumentDatabase::InTransaction() const
{
    return backend_ && backend_->InTransaction();
}

qint64 DocumentDatabase::LastInsertId() const
{
    return backend_ ? backend_->LastInsertId() : 0;
}

qint64 DocumentDatabase::ChangedRows() const
{
    return backend_ ? backend_->ChangedRows() : 0;
}

// --- the files' contents ------------------------------------------------------

bool DocumentDatabase::StoreContents(qint64 key, QIODevice& source, qint64 size)
{
    QString error;
    changed();
    return (ready() && backend_->StoreContents(key, source, size, &error)) || (!error.isEmpty() && failed(error));
}

bool DocumentDatabase::PutContents(qint64 key, const QByteArray& bytes)
{
    QString error;
    changed();
    return (ready() && backend_->PutContents(key, bytes, &error)) || (!error.isEmpty() && failed(error));
}

bool DocumentDatabase::ReadContents(qint64 key, QIODevice& target, bool* none)
{
    QString error;
    bool empty = false;
    const bool ok = (ready() && backend_->ReadContents(key, target, &empty, &error)) || (!error.isEmpty() && failed(error));
    // Set after a successful read alone: on a failure it is false, so the returned value has to be
    // checked first. The pointer may be null.
    if (none)
        *none = ok && empty;
    return ok;
}

qint64 DocumentDatabase::ContentsSize(qint64 key)
{
    if (!ready())
        return -1;
    QString error;
    const qint64 size = backend_->ContentsSize(key, &error);
    // Only a negative size is a failure; 0 is a valid answer for a key without contents.
    if (size < 0)
        failed(error);
    return size;
}

}  // namespace mx

namespace mx {

namespace {

// Shared by the whole process. running changes under the mutex, while paused is atomic because a
// running check reads it without the lock. It is a count and not a flag, so several pauses may
// overlap, and checks start again when the last one ends.
struct QuickChecks {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
    std::atomic<int> paused{0};
};

QuickChecks& quickChecks()
{
    // Built on first use, which the language makes safe when several threads come at once.
    static QuickChecks checks;
    return checks;
}

// A running check, counted for QuickChecksPaused; not started (started()
// false) while checks are paused.
class RunningCheck {
public:
    RunningCheck()
    {
        std::lock_guard<std::mutex> lock(quickChecks().mutex);
        // The test and the count happen under one lock, the one QuickChecksPaused holds to raise
        // paused. A check therefore either sees the pause and does not start, or is counted and
        // waited for.
        started_ = quickChecks().paused.load() == 0;
        if (started_)
            ++quickChecks().running;
    }
    ~RunningCheck()
    {
        // A check that did not start was not counted, so it must not lower the count.
        if (!started_)
            return;
        std::lock_guard<std::mutex> lock(quickChecks().mutex);
        --quickChecks().running;
        quickChecks().done.notify_all();
    }
    bool started() const { return started_; }

private:
    bool started_ = false;
};

// Holds a reference to the caller's flag, so that flag has to outlive the check.
struct CheckStop {
    const std::atomic<bool>& stop;
    bool stopped() const { return stop.load() || quickChecks().paused.load() > 0; }
};

}  // namespace

// Asks running checks to stop and returns once none is left. A thread must not create this while
// it runs a check itself, for it would wait for its own end.
DocumentDatabase::QuickChecksPaused::QuickChecksPaused()
{
    QuickChecks& checks = quickChecks();
    std::unique_lock<std::mutex> lock(checks.mutex);
    ++checks.paused;
    // The wait gives the mutex up while it sleeps; otherwise a finishing check could not lower the
    // count.
    checks.done.wait(lock, [&checks] { return checks.running == 0; });
}

DocumentDatabase::QuickChecksPaused::~QuickChecksPaused()
{
    --quickChecks().paused;
}

// Gives the faults found, one text each. An empty list stands for a file without faults, but
// equally for a server address, a check that did not start and one that was stopped, so it alone
// does not prove that the file was checked.
QStringList DocumentDatabase::QuickCheckFile(const QString& path, const QString& password, const std::atomic<bool>& givenStop)
{
    if (platform::IsServerAddress(path))
        return {};
    // Declared before the backend and so destroyed after it: when a pause stops waiting, this
    // connection is already closed.
    const RunningCheck running;
    const CheckStop stop{givenStop};
    if (!running.started() || stop.stopped())
        return {};
    sqlite::SqliteBackend backend;
    QString error;
    if (!backend.OpenForReading(path, password, &error))
        return {QStringLiteral("数据库无法打开: ") + error};
    // Asked every few thousand steps whether to go on.
    sqlite3_progress_handler(
        backend.Handle(), 4000, [](void* check) { return static_cast<const CheckStop*>(check)->stopped() ? 1 : 0; },
        const_cast<CheckStop*>(&stop));
    QStringList faults;
    std::unique_ptr<BackendResultSet> rows = backend.Query(QStringLiteral("PRAGMA quick_check"), &error);
    if (!rows) {
        // A stop makes the query fail as an interrupted one, which says nothing about the file and
        // is not listed as a fault.
        return stop.stopped() ? QStringList() : QStringList{error};
    }
    for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
        const QString line = rows->ReadText(1);
        // quick_check answers with the single row "ok" when it finds nothing; other rows each
        // describe a fault.
        if (line != QLatin1String("ok"))
            faults << line;
    }
    if (!rows->Error().isEmpty() && !stop.stopped())
        faults << rows->Error();
    // The set is released before the connection it reads from is closed.
    rows.reset();
    backend.Close();
    // Faults gathered before a stop are dropped, so a list that is not empty comes from a check
    // that was not stopped, or from a file that did not open.
    return stop.stopped() ? QStringList() : faults;
}

}  // namespace mx
