#include "db/document_database.h"

#include "db/dialect.h"
#include "db/password_hash.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <climits>
#include <cstring>

namespace mx {

namespace {

// What a column reads as, from its declared type; Unknown (an expression
// such as count(*)) reads by the value's own storage class.
enum class Kind : unsigned char { Unknown, Text, Integer, Real, Boolean, Blob };

Kind KindOfDeclaration(const char* declared)
{
    if (!declared || !*declared)
        return Kind::Unknown;
    const QByteArray t = QByteArray(declared).toUpper();
    auto has = [&t](const char* part) { return t.contains(part); };
    if (has("BOOL") || has("YESNO"))
        return Kind::Boolean;
    if (has("BLOB") || has("BINARY") || has("OLE"))
        return Kind::Blob;
    if (has("CHAR") || has("CLOB") || has("TEXT") || has("MEMO"))
        return Kind::Text;
    if (has("INT") || has("LONG") || has("COUNTER"))
        return Kind::Integer;
    if (has("REAL") || has("FLOA") || has("DOUB") || has("SINGLE"))
        return Kind::Real;
    return Kind::Unknown;
}

QVariant EmptyOf(Kind kind)
{
    switch (kind) {
    case Kind::Integer:
        return QVariant(qint64(0));
    case Kind::Real:
        return QVariant(0.0);
    case Kind::Boolean:
        return QVariant(false);
    case Kind::Blob:
        return QVariant(QByteArray());
    default:
        return QVariant(QString());
    }
}

QString TextAt(sqlite3_stmt* stmt, int i)
{
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, i));
}

QByteArray BytesAt(sqlite3_stmt* stmt, int i)
{
    const char* data = static_cast<const char*>(sqlite3_column_blob(stmt, i));
    const int size = sqlite3_column_bytes(stmt, i);
    // A zero-length value reads as an empty, non-null byte set.
    return data ? QByteArray(data, size) : QByteArray("", 0);
}

bool TextIsTrue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && v != 0;
}

bool OnlyBlanks(const char* p, const char* end)
{
    for (; p < end; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != ';')
            return false;
    }
    return true;
}

// Translates and prepares one statement; a second statement in the text is
// refused, so that a value spliced into the text can never add one.
sqlite3_stmt* PrepareOne(sqlite3* db, const QString& sql, QString* error)
{
    const QByteArray utf8 = TranslateJetSql(sql).toUtf8();
    const char* end = utf8.constData() + utf8.size();
    const char* tail = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()) + 1, &stmt, &tail) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return nullptr;
    }
    if (!stmt) {
        *error = QStringLiteral("empty statement");
        return nullptr;
    }
    if (tail && !OnlyBlanks(tail, end)) {
        sqlite3_stmt* extra = nullptr;
        const int rc = sqlite3_prepare_v2(db, tail, int(end - tail), &extra, nullptr);
        if (rc != SQLITE_OK || extra) {
            sqlite3_finalize(extra);
            sqlite3_finalize(stmt);
            *error = QStringLiteral("only one statement may be run at a time");
            return nullptr;
        }
    }
    return stmt;
}

constexpr int kBlobChunk = 1 << 20;

}  // namespace

struct DocumentDatabase::ResultSet {
    sqlite3_stmt* stmt = nullptr;
    std::vector<Kind> kinds;  // per column, fixed when the set is opened
    int columns = 0;
    bool onRow = false;
    qint64 position = 0;  // rows stepped since the last reset
    qint64 total = -1;    // the number of rows, once a walk has passed the last
    ~ResultSet() { sqlite3_finalize(stmt); }

    void reset()
    {
        sqlite3_reset(stmt);
        position = 0;
        onRow = false;
    }
    // The column index of a 1-based position, -1 when there is none.
    int index(int column) const { return column >= 1 && column <= columns ? column - 1 : -1; }
};

DocumentDatabase::DocumentDatabase() = default;

DocumentDatabase::~DocumentDatabase()
{
    CloseDatabase();
}

void DocumentDatabase::setError(const QString& text) const
{
    lastError_ = text;
}

void DocumentDatabase::setSqliteError() const
{
    lastError_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("the database is not open");
}

QString DocumentDatabase::LastError() const
{
    return lastError_;
}

// --- opening and closing ---------------------------------------------------

int DocumentDatabase::NewOpenDatabase(const QString& path, const QString& password, const QString& user)
{
    Q_UNUSED(user);  // an SQLite file has no accounts; only the password counts
    CloseDatabase();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        setError(QStringLiteral("database file not found: %1").arg(path));
        return 0;
    }
    const QByteArray name = QFile::encodeName(path);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_CANTOPEN) {
        sqlite3_close_v2(db);
        db = nullptr;
        rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    if (rc != SQLITE_OK) {
        setError(QStringLiteral("cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
        sqlite3_close_v2(db);
        return 0;
    }
    sqlite3_busy_timeout(db, 2000);
    if (sqlite3_db_readonly(db, "main") != 1)
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    RegisterJetFunctions(db);

    // The password gate: the salted digest of the database password.
    sqlite3_stmt* gate = nullptr;
    QString stored;
    bool found = false;
    rc = sqlite3_prepare_v2(db, "select v from mx_gate where k='dbpwd'", -1, &gate, nullptr);
    if (rc == SQLITE_OK && sqlite3_step(gate) == SQLITE_ROW) {
        stored = TextAt(gate, 0);
        found = true;
    }
    const QString why = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(gate);
    if (!found || stored.isEmpty()) {
        setError(rc == SQLITE_OK || why.contains(QLatin1String("no such table"))
                     ? QStringLiteral("the database file holds no database password")
                     : QStringLiteral("cannot read %1: %2").arg(path, why));
        sqlite3_close_v2(db);
        return 0;
    }
    if (!PasswordMatches(password, stored)) {
        setError(QStringLiteral("wrong database password"));
        sqlite3_close_v2(db);
        return 0;
    }
    db_ = db;
    path_ = path;
    inTransaction_ = false;
    return 1;
}

bool DocumentDatabase::IsOpen() const
{
    return db_ != nullptr;
}

void DocumentDatabase::CloseDatabase()
{
    sets_.clear();
    lastHandle_ = 0;
    lastSet_ = nullptr;
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
    inTransaction_ = false;
}

bool DocumentDatabase::CreateDatabaseFile(const QString& path, const QString& password, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (path.isEmpty() || QFileInfo::exists(path))
        return fail(QStringLiteral("the file exists already: %1").arg(path));
    const QString digest = HashPassword(password);
    if (digest.isEmpty())
        return fail(QStringLiteral("the password could not be hashed"));
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        QFile::remove(path);
        return fail(QStringLiteral("cannot create %1: %2").arg(path, why));
    }
    // The page size must be set before the first table makes the file.
    bool ok = sqlite3_exec(db,
                           "PRAGMA page_size=16384;"
                           "PRAGMA journal_mode=WAL;"
                           "PRAGMA synchronous=NORMAL;"
                           "CREATE TABLE mx_gate(k TEXT PRIMARY KEY, v TEXT);",
                           nullptr, nullptr, nullptr)
              == SQLITE_OK;
    if (ok) {
        sqlite3_stmt* insert = nullptr;
        const QByteArray value = digest.toUtf8();
        ok = sqlite3_prepare_v2(db, "insert into mx_gate(k,v) values ('dbpwd',?)", -1, &insert, nullptr) == SQLITE_OK
             && sqlite3_bind_text(insert, 1, value.constData(), int(value.size()), SQLITE_STATIC) == SQLITE_OK
             && sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_finalize(insert);
    }
    const QString why = QString::fromUtf8(sqlite3_errmsg(db));
    if (sqlite3_close_v2(db) != SQLITE_OK)
        ok = false;
    if (!ok) {
        QFile::remove(path);
        QFile::remove(path + QLatin1String("-wal"));
        QFile::remove(path + QLatin1String("-shm"));
        return fail(QStringLiteral("cannot create %1: %2").arg(path, why));
    }
    return true;
}

QString DocumentDatabase::Path() const
{
    return path_;
}

sqlite3* DocumentDatabase::RawHandle() const
{
    return db_;
}

// --- result sets -------------------------------------------------------------

DocumentDatabase::ResultSet* DocumentDatabase::find(int handle) const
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

bool DocumentDatabase::step(ResultSet* set)
{
    const int rc = sqlite3_step(set->stmt);
    if (rc == SQLITE_ROW) {
        set->onRow = true;
        ++set->position;
        return true;
    }
    set->onRow = false;
    if (rc == SQLITE_DONE) {
        set->total = set->position;
        // Ends the statement's read so that it holds nothing back meanwhile.
        sqlite3_reset(set->stmt);
    } else {
        setSqliteError();
    }
    return false;
}

int DocumentDatabase::OpenTable(const QString& sql)
{
    if (!db_) {
        setError(QStringLiteral("the database is not open"));
        return 0;
    }
    if (sql.trimmed().isEmpty()) {
        setError(QStringLiteral("empty statement"));
        return 0;
    }
    QString error;
    sqlite3_stmt* stmt = PrepareOne(db_, sql, &error);
    if (!stmt) {
        setError(error);
        return 0;
    }
    auto set = std::make_unique<ResultSet>();
    set->stmt = stmt;
    if (!sqlite3_stmt_readonly(stmt)) {
        setError(QStringLiteral("a result set is opened with a query only"));
        return 0;
    }
    set->columns = sqlite3_column_count(stmt);
    set->kinds.reserve(size_t(set->columns));
    for (int i = 0; i < set->columns; ++i)
        set->kinds.push_back(KindOfDeclaration(sqlite3_column_decltype(stmt, i)));
    if (!step(set.get()) && set->total < 0)
        return 0;  // the query failed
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
    ResultSet* set = find(handle);
    if (!set)
        return;
    // Already on the first row (the usual walk right after OpenTable), or an
    // empty result: nothing to run again.
    if ((set->onRow && set->position == 1) || set->total == 0)
        return;
    set->reset();
    step(set);
}

void DocumentDatabase::MoveNext(int handle)
{
    ResultSet* set = find(handle);
    if (set && set->onRow)
        step(set);
}

// Positions on the last row: the rows are counted (once per set), then the
// statement is run again up to that row, so that the row is read like any
// other and no row is copied on the way.
void DocumentDatabase::MoveLast(int handle)
{
    ResultSet* set = find(handle);
    if (!set)
        return;
    if (set->total < 0) {
        if (!set->onRow) {
            set->reset();
            if (!step(set) && set->total < 0)
                return;
        }
        while (set->onRow)
            step(set);
        if (set->total < 0)
            return;  // stopped by an error
    }
    const qint64 last = set->total;
    if (last == 0 || (set->onRow && set->position == last))
        return;
    set->reset();
    while (set->position < last && step(set)) {
    }
}

bool DocumentDatabase::IsEOF(int handle) const
{
    const ResultSet* set = find(handle);
    return !set || !set->onRow;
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
    const ResultSet* set = find(handle);
    const int i = set ? set->index(column) : -1;
    if (i < 0)
        return QVariant(QString());
    const Kind kind = set->kinds[size_t(i)];
    if (!set->onRow)
        return EmptyOf(kind);
    sqlite3_stmt* stmt = set->stmt;
    const int type = sqlite3_column_type(stmt, i);
    if (type == SQLITE_NULL)
        return EmptyOf(kind);
    switch (kind) {
    case Kind::Text:
        return QVariant(TextAt(stmt, i));
    case Kind::Integer:
        return QVariant(qint64(sqlite3_column_int64(stmt, i)));
    case Kind::Real:
        return QVariant(sqlite3_column_double(stmt, i));
    case Kind::Boolean:
        if (type == SQLITE_TEXT)
            return QVariant(TextIsTrue(TextAt(stmt, i)));
        return QVariant(sqlite3_column_double(stmt, i) != 0);
    case Kind::Blob:
        return QVariant(BytesAt(stmt, i));
    case Kind::Unknown:
        break;
    }
    switch (type) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_BLOB:
        return QVariant(BytesAt(stmt, i));
    default:
        return QVariant(TextAt(stmt, i));
    }
}

QString DocumentDatabase::ReadText(int handle, int column) const
{
    const ResultSet* set = find(handle);
    const int i = set ? set->index(column) : -1;
    if (i < 0 || !set->onRow)
        return {};
    const int type = sqlite3_column_type(set->stmt, i);
    if (type == SQLITE_NULL)
        return {};
    if (type == SQLITE_TEXT && set->kinds[size_t(i)] != Kind::Boolean)
        return TextAt(set->stmt, i);
    return ReadColByIndex(handle, column).toString();
}

qint64 DocumentDatabase::ReadInt(int handle, int column) const
{
    const ResultSet* set = find(handle);
    const int i = set ? set->index(column) : -1;
    if (i < 0 || !set->onRow)
        return 0;
    switch (sqlite3_column_type(set->stmt, i)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(set->stmt, i);
    case SQLITE_FLOAT:
        return qRound64(sqlite3_column_double(set->stmt, i));
    case SQLITE_TEXT: {
        const QString t = TextAt(set->stmt, i).trimmed();
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (ok)
            return v;
        const double d = t.toDouble(&ok);
        return ok ? qRound64(d) : 0;
    }
    default:
        return 0;
    }
}

double DocumentDatabase::ReadReal(int handle, int column) const
{
    const ResultSet* set = find(handle);
    const int i = set ? set->index(column) : -1;
    if (i < 0 || !set->onRow)
        return 0;
    switch (sqlite3_column_type(set->stmt, i)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(set->stmt, i);
    case SQLITE_TEXT:
        return TextAt(set->stmt, i).trimmed().toDouble();
    default:
        return 0;
    }
}

bool DocumentDatabase::ReadBool(int handle, int column) const
{
    const ResultSet* set = find(handle);
    const int i = set ? set->index(column) : -1;
    if (i < 0 || !set->onRow)
        return false;
    switch (sqlite3_column_type(set->stmt, i)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(set->stmt, i) != 0;
    case SQLITE_TEXT:
        return TextIsTrue(TextAt(set->stmt, i));
    default:
        return false;
    }
}

QByteArray DocumentDatabase::ReadBytes(int handle, int column) const
{
    const ResultSet* set = find(handle);
    const int i = set ? set->index(column) : -1;
    if (i < 0 || !set->onRow)
        return {};
    switch (sqlite3_column_type(set->stmt, i)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_BLOB:
    case SQLITE_TEXT:
        return BytesAt(set->stmt, i);
    default:
        return ReadColByIndex(handle, column).toString().toUtf8();
    }
}

// --- statements and transactions ---------------------------------------------

bool DocumentDatabase::ExecuteSql(const QString& sql, const std::vector<SqlParam>& params)
{
    if (!db_) {
        setError(QStringLiteral("the database is not open"));
        return false;
    }
    QString error;
    sqlite3_stmt* stmt = PrepareOne(db_, sql, &error);
    if (!stmt) {
        setError(error);
        return false;
    }
    const int marks = sqlite3_bind_parameter_count(stmt);
    if (marks != int(params.size())) {
        sqlite3_finalize(stmt);
        setError(QStringLiteral("the statement has %1 parameters, %2 were given").arg(marks).arg(params.size()));
        return false;
    }
    int rc = SQLITE_OK;
    for (int k = 0; k < marks && rc == SQLITE_OK; ++k) {
        const SqlParam& p = params[size_t(k)];
        if (const auto* text = std::get_if<QString>(&p)) {
            if (text->isEmpty())
                rc = sqlite3_bind_text(stmt, k + 1, "", 0, SQLITE_STATIC);
            else
                rc = sqlite3_bind_text64(stmt, k + 1, reinterpret_cast<const char*>(text->utf16()),
                                         sqlite3_uint64(text->size()) * 2, SQLITE_STATIC, SQLITE_UTF16);
        } else if (const auto* bytes = std::get_if<QByteArray>(&p)) {
            // A non-null pointer keeps an empty byte set a zero-length value.
            const char* data = bytes->isEmpty() ? "" : bytes->constData();
            rc = sqlite3_bind_blob64(stmt, k + 1, data, sqlite3_uint64(bytes->size()), SQLITE_STATIC);
        } else {
            const qint64 size = std::get<ZeroBlob>(p).size;
            rc = size < 0 ? SQLITE_RANGE : sqlite3_bind_zeroblob64(stmt, k + 1, sqlite3_uint64(size));
        }
    }
    if (rc == SQLITE_OK) {
        do
            rc = sqlite3_step(stmt);
        while (rc == SQLITE_ROW);
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok)
        setError(rc == SQLITE_RANGE ? QStringLiteral("a parameter is out of range") : QString::fromUtf8(sqlite3_errmsg(db_)));
    sqlite3_finalize(stmt);
    inTransaction_ = sqlite3_get_autocommit(db_) == 0;
    return ok;
}

bool DocumentDatabase::exec(const char* sql)
{
    if (!db_) {
        setError(QStringLiteral("the database is not open"));
        return false;
    }
    const bool ok = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        setSqliteError();
    inTransaction_ = sqlite3_get_autocommit(db_) == 0;
    return ok;
}

bool DocumentDatabase::BeginTrans()
{
    if (InTransaction()) {
        setError(QStringLiteral("a transaction is open already"));
        return false;
    }
    return exec("BEGIN");
}

bool DocumentDatabase::CommitTrans()
{
    return exec("COMMIT");
}

// Nothing to undo when no transaction is open (for example when SQLite
// already rolled back after a failure of its own).
bool DocumentDatabase::RollbackTrans()
{
    if (db_ && !InTransaction())
        return true;
    return exec("ROLLBACK");
}

bool DocumentDatabase::InTransaction() const
{
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

qint64 DocumentDatabase::LastInsertId() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

// --- streaming of byte sets ----------------------------------------------------

qint64 DocumentDatabase::BlobSize(const QString& table, const QString& column, qint64 rowid)
{
    if (!db_) {
        setError(QStringLiteral("the database is not open"));
        return -1;
    }
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(db_, "main", table.toUtf8().constData(), column.toUtf8().constData(), rowid, 0, &blob)
        != SQLITE_OK) {
        setSqliteError();
        sqlite3_blob_close(blob);
        return -1;
    }
    const qint64 size = sqlite3_blob_bytes(blob);
    sqlite3_blob_close(blob);
    return size;
}

bool DocumentDatabase::WriteBlob(const QString& table, const QString& column, qint64 rowid, QIODevice& source)
{
    if (!db_) {
        setError(QStringLiteral("the database is not open"));
        return false;
    }
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(db_, "main", table.toUtf8().constData(), column.toUtf8().constData(), rowid, 1, &blob)
        != SQLITE_OK) {
        setSqliteError();
        sqlite3_blob_close(blob);
        return false;
    }
    const qint64 size = sqlite3_blob_bytes(blob);
    auto fail = [&](const QString& text) {
        sqlite3_blob_close(blob);
        setError(text);
        return false;
    };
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
            if (source.isSequential() && source.waitForReadyRead(30000))
                continue;
            return fail(QStringLiteral("the source ended after %1 of %2 bytes").arg(offset).arg(size));
        }
        if (sqlite3_blob_write(blob, buffer.constData(), int(got), int(offset)) != SQLITE_OK)
            return fail(QString::fromUtf8(sqlite3_errmsg(db_)));
        offset += got;
    }
    if (source.isSequential()) {
        char extra = 0;
        if (source.read(&extra, 1) > 0)
            return fail(QStringLiteral("the source holds more than the stored %1 bytes").arg(size));
    }
    if (sqlite3_blob_close(blob) != SQLITE_OK) {
        setSqliteError();
        return false;
    }
    return true;
}

bool DocumentDatabase::ReadBlob(const QString& table, const QString& column, qint64 rowid, QIODevice& target)
{
    if (!db_) {
        setError(QStringLiteral("the database is not open"));
        return false;
    }
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(db_, "main", table.toUtf8().constData(), column.toUtf8().constData(), rowid, 0, &blob)
        != SQLITE_OK) {
        setSqliteError();
        sqlite3_blob_close(blob);
        return false;
    }
    const qint64 size = sqlite3_blob_bytes(blob);
    QByteArray buffer(int(qMin<qint64>(qMax<qint64>(size, 1), kBlobChunk)), Qt::Uninitialized);
    bool ok = true;
    for (qint64 offset = 0; ok && offset < size;) {
        const int n = int(qMin<qint64>(size - offset, buffer.size()));
        if (sqlite3_blob_read(blob, buffer.data(), n, int(offset)) != SQLITE_OK) {
            setSqliteError();
            ok = false;
        } else if (target.write(buffer.constData(), n) != n) {
            setError(QStringLiteral("the target cannot be written: %1").arg(target.errorString()));
            ok = false;
        }
        offset += n;
    }
    sqlite3_blob_close(blob);
    return ok;
}

}  // namespace mx
