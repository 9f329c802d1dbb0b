#include "db/postgres/pg_backend.h"

#include "db/postgres/pg_content_index.h"
#include "db/postgres/pg_dialect.h"
#include "db/schema.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <utility>

namespace mx::postgres {

QString RedactedAddress(const QString& address)
{
    QUrl url(address);
    if (!url.isValid())
        return QStringLiteral("postgresql://…");
    url.setPassword(QString());
    return url.toString();
}

namespace {

// The first line of libpq's text (the server's message, or libpq's own)
// without the severity.
QString OneLine(const QString& text)
{
    QString line = text.section(QLatin1Char('\n'), 0, 0).simplified();
    static const QRegularExpression severity(QStringLiteral("^(FATAL|PANIC|ERROR):\\s*"));
    return line.remove(severity);
}

}  // namespace

QString ConnectionError(PGconn* conn)
{
    return OneLine(QString::fromUtf8(PQerrorMessage(conn)));
}

namespace {

QString ErrorOf(PGconn* conn)
{
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

QString ErrorOf(const PGresult* result)
{
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    return QString::fromUtf8(primary ? primary : PQresultErrorMessage(result)).trimmed();
}

bool Succeeded(const PGresult* result)
{
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

PGconn* Connect(const QString& address, const QString& password, QString* error)
{
    const QByteArray dbname = address.toUtf8();
    const QByteArray secret = password.toUtf8();
    std::vector<const char*> keys{"dbname", "client_encoding", "application_name", "connect_timeout"};
    std::vector<const char*> values{dbname.constData(), "UTF8", "moxia", "10"};
    if (!password.isEmpty()) {
        keys.push_back("password");
        values.push_back(secret.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString why = ErrorOf(conn);
        *error = why.contains(QLatin1String("password authentication failed")) || why.contains(QLatin1String("no password"))
                     ? QStringLiteral("wrong database password (%1)").arg(RedactedAddress(address))
                     : QStringLiteral("cannot connect to %1: %2").arg(RedactedAddress(address), why);
        PQfinish(conn);
        return nullptr;
    }
    // Notices (a table dropped that was not there...) are no messages for
    // the operator.
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    return conn;
}

QByteArray LockStatement()
{
    return "SELECT pg_advisory_xact_lock(" + QByteArray::number(PostgresBackend::kWriteLock) + ")";
}

bool IsQuery(const QString& sql)
{
    static const QRegularExpression first(QStringLiteral("^\\s*\\(*\\s*(select|with|values|show)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return first.match(sql).hasMatch();
}

}  // namespace

PostgresBackend::~PostgresBackend()
{
    Close();
}

bool PostgresBackend::Open(const QString& address, const QString& password, QString* error)
{
    Close();
    address_ = address;
    password_ = password;
    reading_ = false;
    return connect(error) || (Close(), false);
}

bool PostgresBackend::OpenForReading(const QString& address, const QString& password, QString* error)
{
    Close();
    address_ = address;
    password_ = password;
    reading_ = true;
    return connect(error) || (Close(), false);
}

bool PostgresBackend::connect(QString* error)
{
    conn_ = Connect(address_, password_, error);
    if (!conn_)
        return false;
    farewell_.clear();
    // A session the server ends while idle says why in a message that
    // libpq hands on as a notice: kept as the cause of the loss.
    PQsetNoticeReceiver(
        conn_,
        [](void* self, const PGresult* notice) {
            const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
            const char* text = PQresultErrorField(notice, PG_DIAG_MESSAGE_PRIMARY);
            if (severity && text && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0))
                static_cast<PostgresBackend*>(self)->farewell_ = QString::fromUtf8(text);
        },
        this);
    // The layout's version is the comment of wj ("mx schema N"); an archive
    // made before it has wj and no version.
    PGresult* r = run("select to_regclass('wjnr') is not null,"
                      "coalesce(substring(obj_description(to_regclass('wj'),'pg_class') from '^mx schema ([0-9]+)$'),'0'),"
                      "coalesce(has_function_privilege("
                      "to_regprocedure('pg_catalog.pg_logical_emit_message(boolean,text,text)'),'execute'),false)",
                      error);
    if (!r)
        return false;
    const bool tables = QByteArray(PQgetvalue(r, 0, 0)) == "t";  // a prepared archive: wj keeps its contents in wjnr
    const qint64 version = QByteArray(PQgetvalue(r, 0, 1)).toLongLong();
    confirmsCommits_ = QByteArray(PQgetvalue(r, 0, 2)) == "t";
    PQclear(r);
    if (version > kSchemaVersion) {
        *error = NewerSchemaText(version);
        return false;
    }
    contentsApart_ = tables;
    // An archive made before the version is brought up to date by the first
    // workstation whose role may change its tables, in one transaction; the
    // others use it as it is meanwhile.
    if (tables && version < kSchemaVersion && !reading_ && !upgradeLayout(error))
        return false;
    if (contentsApart_ && !addBlobFunctions(error))
        return false;
    // And before the content index.
    if (contentsApart_ && !reading_)
        AddMissingContentIndex(conn_);
    // The other workstations' changes of wj and of the group tree are told
    // (wj_notify, wjfz_notify).
    if (contentsApart_ && !exec("LISTEN mx_wj; LISTEN mx_wjfz", error))
        return false;
    return !reading_ || exec("SET default_transaction_read_only = on", error);
}

void PostgresBackend::dropConnection()
{
    if (conn_)
        PQfinish(conn_);
    conn_ = nullptr;
    lastInsertId_ = 0;
    changedRows_ = 0;
    writeLocked_ = false;
    lockAsked_ = false;
    transOpen_ = false;
    outcomeUnknown_ = false;
    idColumns_.clear();
    prepared_.clear();
}

void PostgresBackend::Close()
{
    dropConnection();
    contentsApart_ = false;
    confirmsCommits_ = false;
    address_.clear();
    password_.clear();
    lostCause_.clear();
    groupsChanged_ = false;
    toldGroups_.clear();
}

// --- a connection lost -------------------------------------------------------------

bool PostgresBackend::cutOff()
{
    if (!conn_ || PQstatus(conn_) == CONNECTION_OK)
        return false;
    if (lostCause_.isEmpty())
        lostCause_ = OneLine(farewell_.isEmpty() ? ErrorOf(conn_) : farewell_);
    if (lostCause_.isEmpty())
        lostCause_ = QStringLiteral("the server closed the connection");
    return true;
}

bool PostgresBackend::ConnectionLost()
{
    if (address_.isEmpty())
        return false;  // never opened, or closed
    if (!conn_)
        return true;  // connecting again failed
    // The server's farewell and then the end of the stream: two reads.
    for (int read = 0; read < 2 && PQstatus(conn_) == CONNECTION_OK && !PQisBusy(conn_); ++read) {
        if (PQconsumeInput(conn_) != 1)
            break;
    }
    return cutOff();
}

bool PostgresBackend::Reconnect(QString* error)
{
    dropConnection();
    if (!connect(error)) {
        dropConnection();
        return false;
    }
    lostCause_.clear();
    // What was told while away is lost: the caller reads everything again.
    groupsChanged_ = false;
    toldGroups_.clear();
    return true;
}

bool PostgresBackend::PrepareEmptyDatabase(const QString& address, const QString& password, QString* error)
{
    PostgresBackend backend;
    if (!backend.Open(address, password, error))
        return false;
    PGresult* r = backend.run("select count(*) from pg_tables where schemaname=current_schema() and tablename='wj'", error);
    if (!r)
        return false;
    const bool empty = QByteArray(PQgetvalue(r, 0, 0)) == "0";
    PQclear(r);
    if (!empty) {
        *error = QStringLiteral("the database holds an archive already: %1").arg(RedactedAddress(address));
        return false;
    }
    if (!backend.exec("BEGIN", error))
        return false;
    for (const QString& sql : JetFunctions()) {
        if (!backend.exec(sql.toUtf8().constData(), error)) {
            QString ignored;
            backend.exec("ROLLBACK", &ignored);
            return false;
        }
    }
    return backend.exec("COMMIT", error);
}

// --- statements ----------------------------------------------------------------

PGresult* PostgresBackend::run(const char* sql, QString* error)
{
    if (!conn_) {
        *error = QStringLiteral("the database is not open");
        return nullptr;
    }
    if (!takeAskedLock(error))
        return nullptr;
    PGresult* r = PQexec(conn_, sql);
    if (!Succeeded(r)) {
        *error = r ? ErrorOf(r) : ErrorOf(conn_);
        PQclear(r);
        return nullptr;
    }
    return r;
}

bool PostgresBackend::exec(const char* sql, QString* error)
{
    PGresult* r = run(sql, error);
    PQclear(r);
    return r != nullptr;
}

bool PostgresBackend::takeAskedLock(QString* error)
{
    if (!lockAsked_)
        return true;
    lockAsked_ = false;
    return exec(LockStatement().constData(), error);
}

namespace {

// The statements a session keeps prepared, at most.
constexpr int kPreparedLimit = 128;

QByteArray PreparedKey(const QByteArray& sql, int count, const Oid* types)
{
    QByteArray key = sql;
    key += '\0';
    if (types)
        key.append(reinterpret_cast<const char*>(types), qsizetype(sizeof(Oid)) * count);
    return key;
}

// Whether a statement is planned once per session: a change of rows with
// its values bound (the same text comes again with other values), which
// returns nothing or only the new ids. Planning a statement on a guarded
// table takes its policies in each time; a prepared one is planned anew
// only when a table or a policy under it changes.
bool WorthPreparing(const QByteArray& sql, int count)
{
    if (count == 0)
        return false;
    const QByteArray head = sql.left(8).trimmed().toLower();
    if (!head.startsWith("insert") && !head.startsWith("update") && !head.startsWith("delete"))
        return false;
    const qsizetype at = sql.toLower().indexOf("returning");
    return at < 0 || sql.mid(at).simplified().toLower() == "returning id";
}

}  // namespace

QByteArray PostgresBackend::prepared(const QByteArray& sql, int count, const Oid* types, PGresult** failed)
{
    if (!WorthPreparing(sql, count))
        return {};
    const QByteArray key = PreparedKey(sql, count, types);
    const auto found = prepared_.constFind(key);
    if (found != prepared_.constEnd())
        return found.value();
    if (prepared_.size() >= kPreparedLimit)
        return {};
    // Names are never used twice in a session: one forgotten may still be
    // on the server.
    const QByteArray name = "mx_s" + QByteArray::number(++preparedMade_);
    PGresult* r = PQprepare(conn_, name.constData(), sql.constData(), count, types);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        // The statement's own failure, as running it would have told.
        *failed = r ? r : PQmakeEmptyPGresult(conn_, PGRES_FATAL_ERROR);
        return {};
    }
    PQclear(r);
    prepared_.insert(key, name);
    return name;
}

void PostgresBackend::forgetPrepared()
{
    if (prepared_.isEmpty())
        return;
    prepared_.clear();
    // A failure (an aborted transaction) leaves them on the server unused.
    QString ignored;
    exec("DEALLOCATE ALL", &ignored);
}

PGresult* PostgresBackend::execParams(const QByteArray& sql, int count, const Oid* types, const char* const* values,
                                      const int* lengths, const int* formats)
{
    if (lockAsked_ && PQenterPipelineMode(conn_) != 1) {
        QString ignored;
        if (!takeAskedLock(&ignored))
            return nullptr;
    }
    if (!lockAsked_) {
        PGresult* failed = nullptr;
        const QByteArray name = prepared(sql, count, types, &failed);
        if (failed)
            return failed;
        return name.isEmpty() ? PQexecParams(conn_, sql.constData(), count, types, values, lengths, formats, 0)
                              : PQexecPrepared(conn_, name.constData(), count, values, lengths, formats, 0);
    }
    // The lock and the statement go to the server together: the statement
    // runs (and takes its view of the rows) once the lock is held.
    lockAsked_ = false;
    const QByteArray lock = LockStatement();
    const QByteArray known = prepared_.value(PreparedKey(sql, count, types));
    const bool sent = PQsendQueryParams(conn_, lock.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1
                      && (known.isEmpty()
                              ? PQsendQueryParams(conn_, sql.constData(), count, types, values, lengths, formats, 0)
                              : PQsendQueryPrepared(conn_, known.constData(), count, values, lengths, formats, 0))
                             == 1
                      && PQpipelineSync(conn_) == 1;
    PGresult* locked = nullptr;
    PGresult* result = nullptr;
    // The lock's result, the statement's (each ended by a null), then the
    // end of the trip.
    for (int part = 0; sent && part < 2;) {
        PGresult* r = PQgetResult(conn_);
        if (!r) {
            ++part;
            continue;
        }
        PGresult*& kept = part == 0 ? locked : result;
        if (kept)
            PQclear(r);
        else
            kept = r;
    }
    while (sent && PQstatus(conn_) == CONNECTION_OK) {
        PGresult* r = PQgetResult(conn_);
        const bool end = !r || PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (end)
            break;
    }
    PQexitPipelineMode(conn_);
    if (PQresultStatus(locked) != PGRES_TUPLES_OK) {
        // The lock's failure is the statement's.
        PQclear(result);
        return locked;
    }
    PQclear(locked);
    return result;
}

bool PostgresBackend::hasId(const QString& table)
{
    if (table == QLatin1String("wjnr") || table == QLatin1String("zdbh"))
        return false;
    const auto known = idColumns_.constFind(table);
    if (known != idColumns_.constEnd())
        return *known;
    const QByteArray name = table.toUtf8();
    const char* values[] = {name.constData()};
    PGresult* r = PQexecParams(conn_,
                               "select count(*) from information_schema.columns where table_schema=current_schema()"
                               " and table_name=$1 and column_name='id'",
                               1, nullptr, values, nullptr, nullptr, 0);
    const bool found = PQresultStatus(r) == PGRES_TUPLES_OK && QByteArray(PQgetvalue(r, 0, 0)) != "0";
    PQclear(r);
    idColumns_.insert(table, found);
    return found;
}

namespace {

// The parameters of a step in libpq's form.
struct PgValues {
    std::vector<QByteArray> data;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<Oid> types;
};

bool ToPgValues(const PgStep& step, const std::vector<SqlParam>& params, PgValues* out, QString* error)
{
    std::vector<QByteArray>& data = out->data;
    std::vector<Oid>& types = out->types;
    std::vector<int>& formats = out->formats;
    data.reserve(step.params.size());
    for (const int which : step.params) {
        if (which < 0 || which >= int(params.size())) {
            *error = QStringLiteral("the statement has more parameters than were given");
            return false;
        }
        const SqlParam& p = params[size_t(which)];
        if (const auto* text = std::get_if<QString>(&p)) {
            data.push_back(text->toUtf8());
            types.push_back(0);
            formats.push_back(0);
        } else if (const auto* bytes = std::get_if<QByteArray>(&p)) {
            data.push_back(*bytes);
            types.push_back(17);  // bytea
            formats.push_back(1);
        } else {
            const qint64 size = std::get<ZeroBlob>(p).size;
            if (size < 0) {
                *error = QStringLiteral("a parameter is out of range");
                return false;
            }
            data.push_back(QByteArray::number(size));
            types.push_back(20);  // bigint
            formats.push_back(0);
        }
    }
    for (const QByteArray& d : data) {
        out->values.push_back(d.constData());
        out->lengths.push_back(int(d.size()));
    }
    return true;
}

}  // namespace

std::unique_ptr<BackendResultSet> PostgresBackend::Query(const QString& sql, QString* error)
{
    return Query(sql, {}, error);
}

std::unique_ptr<BackendResultSet> PostgresBackend::Query(const QString& sql, const std::vector<SqlParam>& params,
                                                         QString* error)
{
    if (!conn_) {
        *error = QStringLiteral("the database is not open");
        return nullptr;
    }
    if (sql.trimmed().isEmpty()) {
        *error = QStringLiteral("empty statement");
        return nullptr;
    }
    std::vector<ParamKind> kinds;
    for (const SqlParam& p : params)
        kinds.push_back(std::holds_alternative<QByteArray>(p) ? ParamKind::Bytes : ParamKind::Text);
    const std::vector<PgStep> steps =
        TranslateStatement(sql, kinds, contentsApart_, [this](const QString& table) { return hasId(table); });
    if (steps.size() != 1 || !IsQuery(steps.front().sql)) {
        *error = QStringLiteral("a result set is opened with a query only");
        return nullptr;
    }
    PgValues v;
    if (!ToPgValues(steps.front(), params, &v, error))
        return nullptr;
    // One statement only: the protocol with parameters refuses a second.
    PGresult* r = execParams(steps.front().sql.toUtf8(), int(v.values.size()), v.types.data(), v.values.data(),
                             v.lengths.data(), v.formats.data());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        *error = r ? ErrorOf(r) : ErrorOf(conn_);
        PQclear(r);
        return nullptr;
    }
    return MakeResultSet(r);
}

bool PostgresBackend::runStep(const PgStep& step, const std::vector<SqlParam>& params, QString* error)
{
    PgValues v;
    if (!ToPgValues(step, params, &v, error))
        return false;
    PGresult* r = execParams(step.sql.toUtf8(), int(v.values.size()), v.types.data(), v.values.data(),
                             v.lengths.data(), v.formats.data());
    const bool ok = Succeeded(r);
    changedRows_ = ok ? QByteArray(PQcmdTuples(r)).toLongLong() : 0;
    if (!ok) {
        *error = r ? ErrorOf(r) : ErrorOf(conn_);
    } else if (step.returnsId) {
        const int column = PQfnumber(r, "id");
        for (int row = 0; column >= 0 && row < PQntuples(r); ++row)
            lastInsertId_ = qMax(row == 0 ? 0 : lastInsertId_, QByteArray(PQgetvalue(r, row, column)).toLongLong());
    }
    PQclear(r);
    return ok;
}

bool PostgresBackend::Execute(const QString& sql, const std::vector<SqlParam>& params, QString* error)
{
    changedRows_ = 0;
    if (!conn_) {
        *error = QStringLiteral("the database is not open");
        return false;
    }
    // A table made, changed or dropped may have an id now or no more.
    static const QRegularExpression ddl(QStringLiteral("^\\s*(create|alter|drop)\\b"), QRegularExpression::CaseInsensitiveOption);
    if (ddl.match(sql).hasMatch()) {
        idColumns_.clear();
        forgetPrepared();
    }
    std::vector<ParamKind> kinds;
    kinds.reserve(params.size());
    for (const SqlParam& p : params)
        kinds.push_back(std::holds_alternative<QString>(p)      ? ParamKind::Text
                        : std::holds_alternative<QByteArray>(p) ? ParamKind::Bytes
                                                                : ParamKind::Zero);
    const std::vector<PgStep> steps =
        TranslateStatement(sql, kinds, contentsApart_, [this](const QString& table) { return hasId(table); });
    int marks = 0;
    for (const PgStep& step : steps)
        marks = qMax(marks, step.params.empty() ? 0 : *std::max_element(step.params.begin(), step.params.end()) + 1);
    if (marks != int(params.size())) {
        *error = QStringLiteral("the statement has %1 parameters, %2 were given").arg(marks).arg(params.size());
        return false;
    }
    outcomeUnknown_ = false;
    if (steps.size() == 1) {
        const bool own = !InTransaction();
        if (runStep(steps.front(), params, error))
            return true;
        // A change outside a transaction commits as it runs: cut off, it
        // may have been made.
        outcomeUnknown_ = own && cutOff();
        return false;
    }
    // Several statements stand for one: they succeed or fail together. In
    // the caller's transaction a failed step ends the transaction, which
    // can then only be rolled back; outside, they get one of their own.
    const bool own = !InTransaction();
    if (own && !exec("BEGIN", error))
        return false;
    // The rows changed are the statement's own (the first step's), not
    // those of a sequence moved after it.
    qint64 changed = -1;
    for (const PgStep& step : steps) {
        if (!runStep(step, params, error)) {
            QString ignored;
            if (own)
                exec("ROLLBACK", &ignored);
            return false;
        }
        if (changed < 0)
            changed = changedRows_;
    }
    changedRows_ = changed;
    if (!own || exec("COMMIT", error))
        return true;
    outcomeUnknown_ = cutOff();
    return false;
}

// --- transactions -----------------------------------------------------------------

// A write transaction holds the archive's write lock from its start, as a
// writing SQLite transaction does: another workstation's write transaction
// waits until this one ends, so what it reads (the file-number counter, the
// newest row) stays current until the commit.
bool PostgresBackend::Begin(TransactionKind kind, QString* error)
{
    lockAsked_ = false;
    if (kind == TransactionKind::Read)
        return transOpen_ = exec("BEGIN", error);
    const QByteArray sql = "BEGIN; " + LockStatement();
    if (exec(sql.constData(), error))
        return transOpen_ = writeLocked_ = true;
    QString ignored;
    if (InTransaction())
        exec("ROLLBACK", &ignored);
    return false;
}

// The lock is asked for here and taken with the next statement, in the same
// trip to the server: the other workstations wait for one trip less.
bool PostgresBackend::LockWrites(QString* error)
{
    Q_UNUSED(error);
    lockAsked_ = true;
    writeLocked_ = true;
    return true;
}

bool PostgresBackend::Commit(QString* error)
{
    if (!conn_) {
        *error = QStringLiteral("the database is not open");
        return false;
    }
    outcomeUnknown_ = false;
    const bool opened = std::exchange(transOpen_, false);
    if (cutOff()) {
        writeLocked_ = false;
        *error = opened ? QStringLiteral("the transaction ended with the connection, nothing of it is stored: %1").arg(lostCause_)
                        : lostCause_;
        return false;
    }
    const bool failedBefore = PQtransactionStatus(conn_) == PQTRANS_INERROR;
    // A transaction that holds the write lock keeps the other workstations
    // waiting until its commit ends, and a commit that notifies (a change of
    // wj) holds the server's lock of the notification queue as long: it
    // commits without waiting for the disk, and releases both at once. The
    // tiny transaction that follows writes a record of its own and waits
    // for the disk as every commit does; the log reaches the disk in order,
    // so then the first commit is there too, and only then is it reported.
    // (A transaction that writes no record of its own, as one that only
    // takes an id, would not wait.)
    const bool confirmAfter = writeLocked_ && confirmsCommits_ && !failedBefore;
    writeLocked_ = false;
    PGresult* r = run(confirmAfter ? "SET LOCAL synchronous_commit TO off; COMMIT" : "COMMIT", error);
    if (!r) {
        // The commit was sent: whether the server carried it out before the
        // connection went is not known.
        outcomeUnknown_ = cutOff();
        return false;
    }
    // A transaction in which a statement failed is rolled back by COMMIT.
    const bool committed = QByteArray(PQcmdStatus(r)) == "COMMIT" && !failedBefore;
    PQclear(r);
    if (!committed) {
        *error = QStringLiteral("the transaction was rolled back: a statement in it failed");
        return false;
    }
    if (confirmAfter && !exec("SELECT pg_logical_emit_message(true, 'mx_commit', '')", error)) {
        // Committed, but not known to be on the server's disk.
        outcomeUnknown_ = true;
        *error = QStringLiteral("the server did not confirm that the change is kept: %1").arg(*error);
        return false;
    }
    return true;
}

bool PostgresBackend::Rollback(QString* error)
{
    writeLocked_ = false;
    lockAsked_ = false;
    transOpen_ = false;
    // The server undid the transaction when its connection went.
    if (cutOff())
        return true;
    return exec("ROLLBACK", error);
}

bool PostgresBackend::InTransaction() const
{
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
        return transOpen_;  // until the caller ends it
    const PGTransactionStatusType status = PQtransactionStatus(conn_);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

void PostgresBackend::readNotices()
{
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK || PQconsumeInput(conn_) != 1)
        return;
    const int self = PQbackendPID(conn_);
    while (PGnotify* n = PQnotifies(conn_)) {
        if (n->be_pid != self) {
            if (qstrcmp(n->relname, "mx_wjfz") == 0) {
                groupsChanged_ = true;
            } else {
                const QString group = QString::fromUtf8(n->extra);
                if (!toldGroups_.contains(group))
                    toldGroups_.append(group);
            }
        }
        PQfreemem(n);
    }
}

QStringList PostgresBackend::ChangedGroups()
{
    readNotices();
    return std::exchange(toldGroups_, {});
}

bool PostgresBackend::GroupsChanged()
{
    readNotices();
    return std::exchange(groupsChanged_, false);
}

qint64 PostgresBackend::LastInsertId() const
{
    return lastInsertId_;
}

qint64 PostgresBackend::ChangedRows() const
{
    return changedRows_;
}

}  // namespace mx::postgres
