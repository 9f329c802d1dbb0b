#pragma once
// The PostgreSQL backend of DocumentDatabase: one libpq connection to an
// archive on a server (postgresql://host[:port]/archive), the statements
// run as written ("?" bound as $n, pg_dialect.h), the contents of wj kept as
// large objects named by wjnr (pg_contents.h).
//
// Every statement runs on its own unless a transaction is open; a
// statement that stands for several runs them in one transaction (or in the
// caller's). A statement that fails inside a transaction ends it: the
// transaction can then only be rolled back, and a commit reports the
// failure.

#include "db/database_backend.h"
#include "db/postgres/pg_dialect.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace mx::postgres {

// The address with any password it holds left out, for messages and logs.
QString RedactedAddress(const QString& address);

// The connection's last error as the operator reads it: its first line,
// without the severity ("ERROR:").
QString ConnectionError(PGconn* conn);

// A result set over one complete result (pg_result_set.cpp).
std::unique_ptr<BackendResultSet> MakeResultSet(PGresult* result);

class PostgresBackend final : public DatabaseBackend {
public:
    PostgresBackend() = default;
    ~PostgresBackend() override;

    // The password is the role's password on the server; empty leaves it to
    // libpq (PGPASSWORD, ~/.pgpass).
    bool Open(const QString& address, const QString& password, QString* error) override;
    // Every transaction of the connection is read-only: any write fails.
    bool OpenForReading(const QString& address, const QString& password, QString* error) override;
    void Close() override;

    std::unique_ptr<BackendResultSet> Query(const QString& sql, QString* error) override;
    std::unique_ptr<BackendResultSet> Query(const QString& sql, const std::vector<SqlParam>& params,
                                            QString* error) override;
    bool Execute(const QString& sql, const std::vector<SqlParam>& params, QString* error) override;

    bool Begin(TransactionKind kind, QString* error) override;
    bool LockWrites(QString* error) override;
    bool Commit(QString* error) override;
    bool Rollback(QString* error) override;
    bool InTransaction() const override;
    qint64 LastInsertId() const override;
    qint64 ChangedRows() const override;

    qint64 BlobSize(const QString& table, const QString& column, qint64 rowid, QString* error) override;
    bool WriteBlob(const QString& table, const QString& column, qint64 rowid, QIODevice& source,
                   QString* error) override;
    bool ReadBlob(const QString& table, const QString& column, qint64 rowid, QIODevice& target,
                  QString* error) override;

    bool CreateTables(QString* error) override;
    const SqlDialect& Dialect() const override { return PostgresDialect(); }
    bool MoveContents(qint64 from, qint64 to, QString* error) override;
    bool DropContents(qint64 id, QString* error) override;
    // pg_contents.cpp
    bool PutContents(qint64 key, const QByteArray& bytes, QString* error) override;
    bool StoreContents(qint64 key, QIODevice& source, qint64 size, QString* error) override;
    bool ReadContents(qint64 key, QIODevice& target, bool* none, QString* error) override;
    qint64 ContentsSize(qint64 key, QString* error) override;
    // From the notices of wj's trigger (LISTEN mx_wj), without waiting.
    QStringList ChangedGroups() override;
    bool GroupsChanged() override;

    // A connection gone is found by reading what the server sent without
    // waiting (its farewell, the end of the stream); a statement that the
    // connection's end cut short finds it too.
    bool ConnectionLost() override;
    QString LostCause() const override { return lostCause_; }
    bool Reconnect(QString* error) override;
    bool OutcomeUnknown() const override { return outcomeUnknown_; }

    // Makes a database on the server ready for a new archive: it must be
    // reachable with the password and hold no archive yet; it gets the
    // functions of the Jet forms (as a new SQLite file gets its gate).
    static bool PrepareEmptyDatabase(const QString& address, const QString& password, QString* error);
    // What keeps the trigram indexes from serving the "contains" searches of
    // a prepared archive (no pg_trgm, or a character class that sees no
    // Chinese); empty when nothing does.
    static QString TrigramWarning(const QString& address, const QString& password);
    // The functions the dialect's fragments call (mx_format, mx_mid, the
    // contents' large objects).
    static QStringList JetFunctions();
    // The calls through which the contents' large objects are made, read and
    // written (mx_lo_from_bytea, mx_lo_copy, mx_contents, mx_contents_size,
    // mx_contents_part, mx_contents_write; mx_lo_sized is the mapping's).
    static QStringList BlobFunctions();
    // The triggers that tell the other connections of changes of wj and wjfz.
    static QStringList NoticeDefinitions();

    PGconn* Handle() const { return conn_; }

    // The key of the advisory lock that a write transaction holds.
    static constexpr qint64 kWriteLock = 0x6d78'0001;

private:
    // Connects to address_ and makes the connection ready (the layout read,
    // the notices listened to, read-only when so opened).
    bool connect(QString* error);
    // Ends the connection and forgets the state of its session.
    void dropConnection();
    // After a failure: whether the connection went with it (then noted).
    bool cutOff();
    // Takes the notices the server sent into groupsChanged_ / toldGroups_.
    void readNotices();
    // Runs a statement without parameters; its result, or null with *error.
    PGresult* run(const char* sql, QString* error);
    bool exec(const char* sql, QString* error);
    // Takes the write lock that LockWrites asked for, when not taken yet.
    bool takeAskedLock(QString* error);
    // PQexecParams, with the write lock asked for taken first in the same
    // trip; the lock's failure is the statement's.
    PGresult* execParams(const QByteArray& sql, int count, const Oid* types, const char* const* values,
                         const int* lengths, const int* formats);
    // The name under which the statement is prepared on the session (made
    // on its first run), or empty to run it unnamed; a failure to prepare
    // it is *failed, the statement's result.
    QByteArray prepared(const QByteArray& sql, int count, const Oid* types, PGresult** failed);
    // Forgets the prepared statements after a change of the tables: a
    // statement's values keep the types it was prepared with.
    void forgetPrepared();
    bool runStep(const PgStep& step, const std::vector<SqlParam>& params, QString* error);
    bool hasId(const QString& table);
    // Brings the layout of an archive made before its version up to date
    // in one transaction (the tree's notices, the recycle bin, the version;
    // pg_tables.cpp). A role that may not change the tables leaves it as
    // it is (logged); false only when the connection fails.
    bool upgradeLayout(QString* error);
    // Whether the archive is open with its contents table; else *error.
    bool contentsReady(QString* error) const;
    // The oid and the size of the large object that holds the contents of
    // the row.
    bool contentsObject(qint64 rowid, unsigned* oid, qint64* size, QString* error);
    // BlobSize, with the contents' object in *oid.
    qint64 blobSize(const QString& table, const QString& column, qint64 rowid, unsigned* oid, QString* error);
    // Makes the contents calls (BlobFunctions) of an archive made before
    // them, when the session may (pg_blob.cpp).
    bool addBlobFunctions(QString* error);
    // Runs f in a transaction of its own unless one is open.
    template <class F>
    bool inTransaction(F f, QString* error);

    PGconn* conn_ = nullptr;
    qint64 lastInsertId_ = 0;
    qint64 changedRows_ = 0;
    bool contentsApart_ = false;  // wj keeps its contents in wjnr
    bool confirmsCommits_ = false;  // the role may write the record that confirms a commit
    bool writeLocked_ = false;      // the open transaction holds the write lock (or asked for it)
    bool lockAsked_ = false;        // LockWrites asked for it, the next statement takes it
    QHash<QString, bool> idColumns_;
    QHash<QByteArray, QByteArray> prepared_;  // statement text and types -> its name on the session
    int preparedMade_ = 0;
    QString address_;   // as opened, for connecting again
    QString password_;
    bool reading_ = false;
    bool transOpen_ = false;       // Begin was called and neither Commit nor Rollback since
    bool outcomeUnknown_ = false;  // see OutcomeUnknown
    QString lostCause_;
    QString farewell_;  // the server's last fatal message
    // Notices read and not asked for yet: a change of the tree (wjfz), the
    // groups of the files changed.
    bool groupsChanged_ = false;
    QStringList toldGroups_;
};

}  // namespace mx::postgres
