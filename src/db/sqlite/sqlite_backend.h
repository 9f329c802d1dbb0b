#pragma once
// The SQLite backend of DocumentDatabase: one connection to the database
// file, the fragments of its dialect (sqlite_dialect.h),
// the contents of wj kept in a table of their own (sqlite_contents.h) and
// the substring index (sqlite_substring.h).

#include "db/database_backend.h"
#include "db/sqlite/sqlite_like_index.h"

#include <QString>
#include <QTimer>
#include <sqlite3.h>

#include <memory>

#include <vector>

namespace mx::sqlite {

// What a column reads as, from its declared type; Unknown (an expression
// such as count(*)) reads by the value's own storage class.
enum class Kind : unsigned char { Unknown, Text, Integer, Real, Boolean, Blob };

// The text of a column of the current row (any storage class).
inline QString TextAt(sqlite3_stmt* stmt, int i)
{
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, i));
}

// The bytes of a column of the current row; a zero-length value reads as an
// empty, non-null byte set.
inline QByteArray BytesAt(sqlite3_stmt* stmt, int i)
{
    const char* data = static_cast<const char*>(sqlite3_column_blob(stmt, i));
    const int size = sqlite3_column_bytes(stmt, i);
    return data ? QByteArray(data, size) : QByteArray("", 0);
}

// Prepares one statement already in SQLite's dialect; a second statement in
// the text is refused, so that a value spliced into the text can never add one.
sqlite3_stmt* PrepareOne(sqlite3* db, const QString& sql, QString* error);

// A result set over one prepared statement (sqlite_result_set.cpp).
std::unique_ptr<BackendResultSet> MakeResultSet(sqlite3* db, sqlite3_stmt* stmt, QString* error);

class SqliteBackend final : public DatabaseBackend {
public:
    SqliteBackend() = default;
    ~SqliteBackend() override;

    bool Open(const QString& path, const QString& password, QString* error) override;
    bool OpenForReading(const QString& path, const QString& password, QString* error) override;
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
    const SqlDialect& Dialect() const override;
    bool MoveContents(qint64 from, qint64 to, QString* error) override;
    bool DropContents(qint64 id, QString* error) override;
    // sqlite_contents.cpp
    bool PutContents(qint64 key, const QByteArray& bytes, QString* error) override;
    bool StoreContents(qint64 key, QIODevice& source, qint64 size, QString* error) override;
    bool ReadContents(qint64 key, QIODevice& target, bool* none, QString* error) override;
    qint64 ContentsSize(qint64 key, QString* error) override;
    // sqlite3_total_changes64 and PRAGMA data_version of the connection.
    ChangeMarks Marks() override;
    bool WritesReachTheFile(QString* error) const override;
    // synchronous=NORMAL while light: the log is flushed by a later commit
    // or checkpoint (sqlite_checkpoints.cpp).
    bool SetLightCommits(bool light, QString* error) override;
    bool SnapshotInto(const QString& path, const std::function<bool(qint64, qint64)>& progress,
                      const std::function<bool()>& atStart, const std::function<bool(const QString&)>& whileFlushing,
                      QString* error) override;  // sqlite_snapshot.cpp

    // Makes a new file protected by the password, with no tables yet.
    static bool CreateDatabaseFile(const QString& path, const QString& password, QString* error);

    sqlite3* Handle() const { return db_; }
    // Whether wj keeps its contents in wjnr (and its substring index wjsy).
    bool ContentsApart() const { return contentsApart_; }

    // The mapping a statement goes through before it is prepared: the
    // substring index (each step with its share of the parameters).
    struct Step {
        QString sql;
        std::vector<int> params;  // indexes into the caller's parameters
    };
    // params: the values, for the like patterns given as "?" (UseLikeIndexes).
    std::vector<Step> Translate(const QString& sql, int paramCount, LikeIndexUse use = LikeIndexUse::Lead,
                                const std::vector<SqlParam>* params = nullptr) const;

private:
    bool open(const QString& path, const QString& password, bool reading, QString* error);
    bool exec(const char* sql, QString* error);
    // The form of a query whose first rows are to come soon: the order's
    // index leading when its first rows come within a bounded walk, else
    // the indexes of the condition leading (see LikeIndexUse).
    // The values are bound to the probes as step binds them to the query.
    QString queryForm(const QString& sql, const Step& step, const std::vector<SqlParam>& params);
    // Whether one of the indexes that would lead the query finds only a
    // few rows (then they are found and sorted at once).
    bool fewMatches(const QString& sql, const std::vector<SqlParam>& params);
    // Whether the first rows of the query (all of them when it is limited
    // already) come within a bounded walk.
    bool firstRowsSoon(const QString& sql, bool limited, const Step& step, const std::vector<SqlParam>& params);
    bool runStep(const Step& step, const std::vector<SqlParam>& params, QString* error);
    bool execute(const QString& sql, const std::vector<SqlParam>& params, QString* error);
    // Reads the version of the open file's layout and brings an old one up
    // to date (sqlite_tables.cpp).
    bool adoptLayout(QString* error);
    // Inside the upgrade's transaction: the tables, indexes and triggers an
    // older layout lacks; its contents out of wj's rows when they are there.
    bool upgradeLayout(bool contentsInRows, QString* error);
    // The row of wjnr that holds the contents of key: the one nrj names for
    // it, else the key's own (sqlite_contents.cpp).
    bool storedKey(qint64 key, qint64* stored, QString* error);
    // The checkpoints of the write-ahead log (sqlite_checkpoints.cpp): taken
    // out of the commits and run when the program is idle.
    void watchLog();
    void forgetLog();
    static int logCommitted(void* self, sqlite3* db, const char* name, int pages);
    void checkpointWhenIdle();
    void checkpointNow();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* dataVersion_ = nullptr;  // PRAGMA data_version, prepared once
    sqlite3_stmt* keyLookup_ = nullptr;    // storedKey's, prepared once
    qint64 unknownVersions_ = 0;
    QString path_;
    bool contentsApart_ = false;
    bool pairIndex_ = false;  // the file has wjdc (files made before it lack it when read only)
    bool contentsKeyed_ = false;  // the file has nrj (files made before it lack it when read only)
    qint64 changedRows_ = 0;
    std::unique_ptr<QTimer> idleCheckpoint_;  // made on first use, on the connection's thread
};

}  // namespace mx::sqlite
