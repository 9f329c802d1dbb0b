#include "db/document_database.h"

#include "db/postgres/pg_backend.h"
#include "db/sqlite/sqlite_backend.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <climits>
#include <sys/stat.h>

namespace mx {

DocumentDatabase::DocumentDatabase() = default;

DocumentDatabase::~DocumentDatabase()
{
    CloseDatabase();
}

bool DocumentDatabase::fail(const QString& text) const
{
    lastError_ = text;
    return false;
}

bool DocumentDatabase::open() const
{
    return backend_ ? true : fail(QStringLiteral("the database is not open"));
}

namespace {

// The device and inode of the file at the path; false when nothing is there.
bool FileIdentity(const QString& path, quint64* device, quint64* inode)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *device = quint64(st.st_dev);
    *inode = quint64(st.st_ino);
    return true;
}

}  // namespace

// A write into a file that was deleted or replaced under the open
// connection would vanish with the connection, while the caller reports it
// saved: such writes are refused.
bool DocumentDatabase::sameFile() const
{
    if (server_)
        return true;
    quint64 device = 0;
    quint64 inode = 0;
    if (FileIdentity(path_, &device, &inode) && device == device_ && inode == inode_)
        return true;
    return fail(QStringLiteral("数据库文件已被删除或替换: %1").arg(path_));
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
    sets_.clear();
    lastHandle_ = 0;
    lastSet_ = nullptr;
    backend_.reset();
    path_.clear();
    server_ = false;
    changed();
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
    if (!open())
        return 0;
    QString error;
    std::unique_ptr<BackendResultSet> set = backend_->Query(sql, &error);
    if (!set) {
        fail(error);
        return 0;
    }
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
    return !set || set->IsEOF();
}

void DocumentDatabase::CloseTable(int handle)
{
    if (handle == lastHandle_) {
        lastHandle_ = 0;
        lastSet_ = nullptr;
    }
    sets_.erase(handle);
}

QVariant DocumentDatabase::ReadColByIndex(int handle, int column) const
{
    const BackendResultSet* set = find(handle);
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
    if (!open() || (!InTransaction() && !sameFile()))
        return false;
    QString error;
    changed();
    return backend_->Execute(sql, params, &error) || fail(error);
}

bool DocumentDatabase::BeginTrans()
{
    if (InTransaction())
        return fail(QStringLiteral("a transaction is open already"));
    QString error;
    return (open() && sameFile() && backend_->Begin(TransactionKind::Read, &error)) || (!error.isEmpty() && fail(error));
}

bool DocumentDatabase::BeginWriteTrans()
{
    if (InTransaction())
        return fail(QStringLiteral("a transaction is open already"));
    QString error;
    return (open() && sameFile() && backend_->Begin(TransactionKind::Write, &error)) || (!error.isEmpty() && fail(error));
}

bool DocumentDatabase::LockWrites()
{
    if (!InTransaction())
        return fail(QStringLiteral("no transaction is open"));
    QString error;
    return backend_->LockWrites(&error) || fail(error);
}

bool DocumentDatabase::CommitTrans()
{
    QString error;
    changed();
    return (open() && backend_->Commit(&error)) || (!error.isEmpty() && fail(error));
}

// Nothing to undo when no transaction is open (for example when the engine
// already rolled back after a failure of its own).
bool DocumentDatabase::RollbackTrans()
{
    if (backend_ && !InTransaction())
        return true;
    QString error;
    changed();
    return (open() && backend_->Rollback(&error)) || (!error.isEmpty() && fail(error));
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

// --- streaming of byte sets ----------------------------------------------------

qint64 DocumentDatabase::BlobSize(const QString& table, const QString& column, qint64 rowid)
{
    if (!open())
        return -1;
    QString error;
    const qint64 size = backend_->BlobSize(table, column, rowid, &error);
    if (size < 0)
        fail(error);
    return size;
}

bool DocumentDatabase::WriteBlob(const QString& table, const QString& column, qint64 rowid, QIODevice& source)
{
    QString error;
    changed();
    return (open() && backend_->WriteBlob(table, column, rowid, source, &error)) || (!error.isEmpty() && fail(error));
}

bool DocumentDatabase::ReadBlob(const QString& table, const QString& column, qint64 rowid, QIODevice& target)
{
    QString error;
    return (open() && backend_->ReadBlob(table, column, rowid, target, &error)) || (!error.isEmpty() && fail(error));
}

}  // namespace mx
