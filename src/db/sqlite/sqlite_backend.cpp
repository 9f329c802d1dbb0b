#include "db/sqlite/sqlite_backend.h"

#include "db/password_hash.h"
#include "db/sqlite/sqlite_bigram_tokenizer.h"
#include "db/sqlite/sqlite_contents.h"
#include "db/sqlite/sqlite_like_index.h"
#include "db/sqlite/sqlite_dialect.h"
#include "db/sqlite/sqlite_wal_guard.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace mx::sqlite {

namespace {

bool OnlyBlanks(const char* p, const char* end)
{
    for (; p < end; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != ';')
            return false;
    }
    return true;
}

// Opens an existing file for reading and writing (read-only when the file is
// write-protected, or when only reading is asked for), with the connection's settings and functions. An
// immutable open reads the file without any locking or WAL index. Only the
// user-interface thread uses the connection, so its calls take no mutex.
sqlite3* OpenFile(const QString& path, bool immutable, bool reading, QString* error)
{
    sqlite3* db = nullptr;
    int rc;
    if (immutable) {
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
        rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             GuardedVfsName());
    } else {
        const QByteArray name = QFile::encodeName(path);
        rc = sqlite3_open_v2(name.constData(), &db, (reading ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX,
                             GuardedVfsName());
        if (rc == SQLITE_CANTOPEN && !reading) {
            sqlite3_close_v2(db);
            db = nullptr;
            rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, GuardedVfsName());
        }
    }
    if (rc != SQLITE_OK) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close_v2(db);
        return nullptr;
    }
    // A writer waits for another connection's write (a commit is flushed to
    // disk first, which takes long on a busy machine) rather than failing
    // the operator's save after a moment.
    sqlite3_busy_timeout(db, 30000);
    if (sqlite3_db_readonly(db, "main") != 1)
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // A commit is on the disk before it is reported: a power cut never
    // takes back a file already shown as saved.
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    // A 20 MB page cache for the lists, counts and indexes.
    sqlite3_exec(db, "PRAGMA cache_size=-20000", nullptr, nullptr, nullptr);
    RegisterJetFunctions(db);
    RegisterBigramTokenizer(db);
    return db;
}

// Reads the password gate, the salted digest of the database password:
// SQLITE_ROW with *stored set, SQLITE_DONE when there is none, or an error.
int ReadGate(sqlite3* db, QString* stored)
{
    sqlite3_stmt* gate = nullptr;
    int rc = sqlite3_prepare_v2(db, "select v from mx_gate where k='dbpwd'", -1, &gate, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(gate);
        if (rc == SQLITE_ROW)
            *stored = TextAt(gate, 0);
    }
    sqlite3_finalize(gate);
    return rc;
}

// A query's values are copied (its rows are read after the call); a
// statement run at once binds them where they are.
int BindAll(sqlite3_stmt* stmt, const std::vector<SqlParam>& params, const std::vector<int>& which,
            bool copy = false)
{
    const auto keep = copy ? SQLITE_TRANSIENT : SQLITE_STATIC;
    int rc = SQLITE_OK;
    for (size_t k = 0; k < which.size() && rc == SQLITE_OK; ++k) {
        const SqlParam& p = params[size_t(which[k])];
        const int at = int(k) + 1;
        if (const auto* text = std::get_if<QString>(&p)) {
            if (text->isEmpty())
                rc = sqlite3_bind_text(stmt, at, "", 0, SQLITE_STATIC);
            else
                rc = sqlite3_bind_text64(stmt, at, reinterpret_cast<const char*>(text->utf16()),
                                         sqlite3_uint64(text->size()) * 2, keep, SQLITE_UTF16);
        } else if (const auto* bytes = std::get_if<QByteArray>(&p)) {
            // A non-null pointer keeps an empty byte set a zero-length value.
            const char* data = bytes->isEmpty() ? "" : bytes->constData();
            rc = sqlite3_bind_blob64(stmt, at, data, sqlite3_uint64(bytes->size()), keep);
        } else {
            const qint64 size = std::get<ZeroBlob>(p).size;
            rc = size < 0 ? SQLITE_RANGE : sqlite3_bind_zeroblob64(stmt, at, sqlite3_uint64(size));
        }
    }
    return rc;
}

}  // namespace

sqlite3_stmt* PrepareOne(sqlite3* db, const QString& sql, QString* error)
{
    const QByteArray utf8 = sql.toUtf8();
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

SqliteBackend::~SqliteBackend()
{
    Close();
}

// --- opening and closing ---------------------------------------------------

bool SqliteBackend::Open(const QString& path, const QString& password, QString* error)
{
    return open(path, password, false, error);
}

bool SqliteBackend::OpenForReading(const QString& path, const QString& password, QString* error)
{
    return open(path, password, true, error);
}

bool SqliteBackend::open(const QString& path, const QString& password, bool reading, QString* error)
{
    Close();
    sqlite3* db = OpenFile(path, false, reading, error);
    QString stored;
    int rc = db ? ReadGate(db, &stored) : SQLITE_CANTOPEN;
    if (db && rc != SQLITE_ROW && rc != SQLITE_DONE && sqlite3_db_readonly(db, "main") == 1) {
        // A read-only file in a folder where the WAL index cannot be made:
        // read it as it is. Writes then fail, as they must.
        sqlite3_close_v2(db);
        db = OpenFile(path, true, reading, error);
        rc = db ? ReadGate(db, &stored) : SQLITE_CANTOPEN;
    }
    if (!db)
        return false;
    if (rc != SQLITE_ROW || stored.isEmpty()) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        *error = rc == SQLITE_DONE || rc == SQLITE_ROW || why.contains(QLatin1String("no such table"))
                     ? QStringLiteral("the database file holds no database password")
                     : QStringLiteral("cannot read %1: %2").arg(path, why);
        sqlite3_close_v2(db);
        return false;
    }
    if (!PasswordMatches(password, stored)) {
        *error = QStringLiteral("wrong database password");
        sqlite3_close_v2(db);
        return false;
    }
    db_ = db;
    path_ = path;
    if (!adoptLayout(error)) {
        Close();
        return false;
    }
    watchLog();
    return true;
}

void SqliteBackend::Close()
{
    forgetLog();
    sqlite3_finalize(dataVersion_);
    dataVersion_ = nullptr;
    sqlite3_finalize(keyLookup_);
    keyLookup_ = nullptr;
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
    contentsApart_ = false;
    pairIndex_ = false;
    contentsKeyed_ = false;
}

DatabaseBackend::ChangeMarks SqliteBackend::Marks()
{
    ChangeMarks marks;
    if (!db_)
        return marks;
    marks.ownChanges = sqlite3_total_changes64(db_);
    // The pragma reads the file's present state: a commit of another
    // connection since the last read changes it.
    if (!dataVersion_)
        sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &dataVersion_, nullptr);
    if (dataVersion_ && sqlite3_step(dataVersion_) == SQLITE_ROW)
        marks.dataVersion = sqlite3_column_int64(dataVersion_, 0);
    else
        marks.dataVersion = --unknownVersions_;  // unknown: taken as changed whenever asked
    sqlite3_reset(dataVersion_);
    return marks;
}

bool SqliteBackend::CreateDatabaseFile(const QString& path, const QString& password, QString* error)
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

// --- statements and transactions ---------------------------------------------

std::vector<SqliteBackend::Step> SqliteBackend::Translate(const QString& sql, int paramCount, LikeIndexUse use,
                                                          const std::vector<SqlParam>* params) const
{
    // A file of the older layout has no substring index.
    Step step{contentsApart_ ? UseLikeIndexes(sql, use, nullptr, 0, pairIndex_, params) : sql, {}};
    for (int k = 0; k < paramCount; ++k)
        step.params.push_back(k);
    return {step};
}

std::unique_ptr<BackendResultSet> SqliteBackend::Query(const QString& sql, QString* error)
{
    return Query(sql, {}, error);
}

std::unique_ptr<BackendResultSet> SqliteBackend::Query(const QString& sql, const std::vector<SqlParam>& params,
                                                       QString* error)
{
    if (sql.trimmed().isEmpty()) {
        *error = QStringLiteral("empty statement");
        return nullptr;
    }
    const std::vector<Step> steps = Translate(sql, int(params.size()), LikeIndexUse::Lead, &params);
    if (steps.size() != 1) {
        *error = QStringLiteral("a result set is opened with a query only");
        return nullptr;
    }
    sqlite3_stmt* stmt = PrepareOne(db_, queryForm(sql, steps.front(), params), error);
    if (!stmt)
        return nullptr;
    // A result set is a query; a pragma that reads a setting counts as one.
    if (!sqlite3_stmt_readonly(stmt) && !sql.trimmed().startsWith(QLatin1String("pragma"), Qt::CaseInsensitive)) {
        sqlite3_finalize(stmt);
        *error = QStringLiteral("a result set is opened with a query only");
        return nullptr;
    }
    const std::vector<int>& which = steps.front().params;
    if (sqlite3_bind_parameter_count(stmt) != int(which.size())
        || BindAll(stmt, params, which, true) != SQLITE_OK) {
        *error = QStringLiteral("the query's parameters do not match its marks");
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return MakeResultSet(db_, stmt, error);
}

namespace {

// The rows a list shows before the rest: a few screens.
constexpr int kFirstRows = 1000;
// Matches few enough to be found by the indexes and sorted at once.
constexpr int kFewMatches = 20000;
// The walk allowed to find them in the order's index, in thousands of the
// engine's steps: some tens of milliseconds.
constexpr int kFirstRowsBudget = 1500;

int SpendBudget(void* budget)
{
    return --*static_cast<int*>(budget) < 0 ? 1 : 0;
}

}  // namespace

// A list in an order that an index gives (xh, the default) may be walked in
// that order with the conditions filtering, or found by the conditions'
// indexes and then sorted. Sorting waits for every match, which takes long
// when many match; the walk takes long to its first rows when few do. The
// matches found by the indexes are counted up to a few thousand: fewer are
// sorted at once. Else the walk is tried on the first rows within a bound:
// when they come, it is the form; else the matches are sorted after all.
QString SqliteBackend::queryForm(const QString& sql, const Step& step, const std::vector<SqlParam>& params)
{
    const QString& leading = step.sql;
    const Walk walk = contentsApart_ ? WalkedInOrder(leading) : Walk::No;
    if (walk == Walk::No)
        return leading;
    const std::vector<Step> walked = Translate(sql, 0, LikeIndexUse::Filter);
    if (walked.size() != 1 || walked.front().sql == leading || fewMatches(sql, params))
        return leading;
    // The walked form has the marks of the leading one, in the same order.
    return firstRowsSoon(walked.front().sql, walk == Walk::Limited, step, params) ? walked.front().sql : leading;
}

bool SqliteBackend::fewMatches(const QString& sql, const std::vector<SqlParam>& params)
{
    QStringList counts;
    UseLikeIndexes(sql, LikeIndexUse::Lead, &counts, kFewMatches, pairIndex_, &params);
    for (const QString& count : counts) {
        QString ignored;
        sqlite3_stmt* probe = PrepareOne(db_, count, &ignored);
        const bool few = probe && sqlite3_step(probe) == SQLITE_ROW && sqlite3_column_int64(probe, 0) < kFewMatches;
        sqlite3_finalize(probe);
        if (few)
            return true;
    }
    return false;
}

bool SqliteBackend::firstRowsSoon(const QString& sql, bool limited, const Step& step,
                                  const std::vector<SqlParam>& params)
{
    QString ignored;
    const QString first = limited ? sql : sql + QStringLiteral(" limit ") + QString::number(kFirstRows);
    sqlite3_stmt* probe = PrepareOne(db_, QStringLiteral("select count(*) from (%1)").arg(first), &ignored);
    if (!probe)
        return false;
    if (sqlite3_bind_parameter_count(probe) != int(step.params.size())
        || BindAll(probe, params, step.params) != SQLITE_OK) {
        sqlite3_finalize(probe);
        return false;
    }
    int budget = kFirstRowsBudget;
    sqlite3_progress_handler(db_, 1000, SpendBudget, &budget);
    const bool soon = sqlite3_step(probe) == SQLITE_ROW;
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    sqlite3_finalize(probe);
    return soon;
}

bool SqliteBackend::runStep(const Step& step, const std::vector<SqlParam>& params, QString* error)
{
    sqlite3_stmt* stmt = PrepareOne(db_, step.sql, error);
    if (!stmt)
        return false;
    const int marks = sqlite3_bind_parameter_count(stmt);
    if (marks != int(step.params.size())) {
        sqlite3_finalize(stmt);
        *error = QStringLiteral("the statement has %1 parameters, %2 were given").arg(marks).arg(step.params.size());
        return false;
    }
    int rc = BindAll(stmt, params, step.params);
    const bool bound = rc == SQLITE_OK;
    if (bound) {
        do
            rc = sqlite3_step(stmt);
        while (rc == SQLITE_ROW);
    }
    const bool ok = rc == SQLITE_DONE;
    // A refused binding leaves the connection's message as it was ("not an
    // error"): its own code says why (a value too big for the database).
    if (!ok && rc == SQLITE_RANGE)
        *error = QStringLiteral("a parameter is out of range");
    else if (!ok)
        *error = QString::fromUtf8(bound ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    sqlite3_finalize(stmt);
    return ok;
}

bool SqliteBackend::Execute(const QString& sql, const std::vector<SqlParam>& params, QString* error)
{
    // sqlite3_changes keeps the count of the last insert, update or delete
    // through other statements: the count is this statement's only when it
    // changed anything.
    const sqlite3_int64 before = db_ ? sqlite3_total_changes64(db_) : 0;
    const bool ok = execute(sql, params, error);
    changedRows_ = ok && db_ && sqlite3_total_changes64(db_) != before ? sqlite3_changes64(db_) : 0;
    return ok;
}

bool SqliteBackend::execute(const QString& sql, const std::vector<SqlParam>& params, QString* error)
{
    const std::vector<Step> steps = Translate(sql, int(params.size()));
    if (steps.size() == 1)
        return runStep(steps.front(), params, error);
    // Several statements stand for one: they succeed or fail together.
    if (!exec("SAVEPOINT mx_statement", error))
        return false;
    for (const Step& step : steps) {
        if (!runStep(step, params, error)) {
            QString ignored;
            exec("ROLLBACK TO mx_statement; RELEASE mx_statement", &ignored);
            return false;
        }
    }
    return exec("RELEASE mx_statement", error);
}

bool SqliteBackend::exec(const char* sql, QString* error)
{
    const bool ok = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        *error = QString::fromUtf8(sqlite3_errmsg(db_));
    return ok;
}

bool SqliteBackend::Begin(TransactionKind kind, QString* error)
{
    return exec(kind == TransactionKind::Write ? "BEGIN IMMEDIATE" : "BEGIN", error);
}

bool SqliteBackend::LockWrites(QString* error)
{
    // The transaction's first write takes SQLite's one write lock; the
    // rows read after it are the newest.
    Q_UNUSED(error);
    return true;
}

bool SqliteBackend::Commit(QString* error)
{
    return exec("COMMIT", error);
}

bool SqliteBackend::Rollback(QString* error)
{
    return exec("ROLLBACK", error);
}

bool SqliteBackend::WritesReachTheFile(QString* error) const
{
    return !db_ || LogStillInPlace(db_, path_, error);
}

bool SqliteBackend::InTransaction() const
{
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

qint64 SqliteBackend::LastInsertId() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

qint64 SqliteBackend::ChangedRows() const
{
    return changedRows_;
}

}  // namespace mx::sqlite

namespace mx::sqlite {

const SqlDialect& SqliteBackend::Dialect() const
{
    return SqliteDialect();
}

}  // namespace mx::sqlite
