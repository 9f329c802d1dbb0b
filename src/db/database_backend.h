#pragma once
// What DocumentDatabase asks of a database engine. DocumentDatabase keeps
// the handles, the walk of a result set and the error text; a backend runs
// the statements in the forms the windows build (translating them into its
// own dialect), keeps each file's contents where it wants them, and knows
// its own table definitions. db/sqlite/ holds the SQLite backend.

#include "db/sql_dialect.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace mx {

// A byte set of the given size filled with zeros, bound without building it
// in memory (the files' contents have operations of their own below).
struct ZeroBlob {
    qint64 size = 0;
};

using SqlParam = std::variant<QString, QByteArray, ZeroBlob>;

// The current row's value at a column as ReadColByIndex types it, without a
// copy: a text as UTF-8 bytes (valid until the set moves), a number, a
// boolean or a byte set. A NULL reads as the empty value of its kind.
struct CellValue {
    enum Kind : unsigned char { Text, Integer, Real, Boolean, Bytes };
    Kind kind = Text;
    const char* data = "";  // Text and Bytes
    qsizetype size = 0;
    qint64 integer = 0;  // Integer, Boolean (0 or 1)
    double real = 0;
};

// An open result set, positioned on its first row (or at its end).
class BackendResultSet {
public:
    virtual ~BackendResultSet() = default;
    virtual void MoveFirst() = 0;
    virtual void MoveNext() = 0;
    virtual void MoveLast() = 0;
    virtual bool IsEOF() const = 0;
    // The readers of DocumentDatabase, by 1-based column position.
    virtual QVariant Read(int column) const = 0;
    virtual QString ReadText(int column) const = 0;
    virtual qint64 ReadInt(int column) const = 0;
    virtual double ReadReal(int column) const = 0;
    virtual bool ReadBool(int column) const = 0;
    virtual QByteArray ReadBytes(int column) const = 0;
    virtual CellValue ReadCell(int column) const = 0;
    // Whether the set stopped on an error; the text then says why.
    virtual QString Error() const = 0;
};

enum class TransactionKind {
    Read,   // takes the write lock at the first write
    Write,  // holds the write lock from the start: what it reads stays current until the commit
};

class DatabaseBackend {
public:
    virtual ~DatabaseBackend() = default;

    virtual bool Open(const QString& path, const QString& password, QString* error) = 0;
    // Opens the file for reading only: nothing in it changes, not even its
    // layout, and no write lock is taken. A backend that cannot refuses.
    virtual bool OpenForReading(const QString& path, const QString& password, QString* error)
    {
        Q_UNUSED(path);
        Q_UNUSED(password);
        *error = QStringLiteral("this database cannot be opened for reading only");
        return false;
    }
    virtual void Close() = 0;

    // One query; null with *error set when it is refused.
    virtual std::unique_ptr<BackendResultSet> Query(const QString& sql, QString* error) = 0;
    // One query with its "?" marks bound in order to the parameters.
    virtual std::unique_ptr<BackendResultSet> Query(const QString& sql, const std::vector<SqlParam>& params,
                                                    QString* error) = 0;
    virtual bool Execute(const QString& sql, const std::vector<SqlParam>& params, QString* error) = 0;

    virtual bool Begin(TransactionKind kind, QString* error) = 0;
    // In an open transaction: takes the write lock of TransactionKind::Write.
    virtual bool LockWrites(QString* error) = 0;
    virtual bool Commit(QString* error) = 0;
    virtual bool Rollback(QString* error) = 0;
    virtual bool InTransaction() const = 0;
    virtual qint64 LastInsertId() const = 0;
    // The rows the last statement of Execute inserted, changed or deleted.
    virtual qint64 ChangedRows() const = 0;

    // Streaming of one stored byte set of a table as the backend lays it
    // out (the contents below are streamed so).
    virtual qint64 BlobSize(const QString& table, const QString& column, qint64 rowid, QString* error) = 0;
    virtual bool WriteBlob(const QString& table, const QString& column, qint64 rowid, QIODevice& source,
                           QString* error) = 0;
    virtual bool ReadBlob(const QString& table, const QString& column, qint64 rowid, QIODevice& target,
                          QString* error) = 0;

    // The contents kept under key from move to key to (which holds none),
    // without rewriting their bytes; from holds none after. A version of a
    // file keeps its contents so (db/recycle_tables.h), its digest in its
    // own row. DropContents removes the contents and digest of a key.
    virtual bool MoveContents(qint64 from, qint64 to, QString* error)
    {
        Q_UNUSED(from);
        Q_UNUSED(to);
        *error = QStringLiteral("this database keeps no contents apart");
        return false;
    }
    virtual bool DropContents(qint64 id, QString* error)
    {
        Q_UNUSED(id);
        *error = QStringLiteral("this database keeps no contents apart");
        return false;
    }

    // The files' contents under a key (a row's id of wj, a version's -id),
    // written and read in the backend's own layout, every value bound.
    // PutContents stores bytes under key and StoreContents size bytes
    // streamed from source, each replacing what the key held (and taking
    // its digest away); in the caller's transaction when one is open.
    // ReadContents streams them into target; a key that holds none (a row
    // stored without contents) writes nothing and sets *none. ContentsSize
    // is their count, 0 for none, -1 when they cannot be read.
    virtual bool PutContents(qint64 key, const QByteArray& bytes, QString* error)
    {
        Q_UNUSED(key);
        Q_UNUSED(bytes);
        *error = QStringLiteral("this database keeps no contents");
        return false;
    }
    virtual bool StoreContents(qint64 key, QIODevice& source, qint64 size, QString* error)
    {
        Q_UNUSED(key);
        Q_UNUSED(source);
        Q_UNUSED(size);
        *error = QStringLiteral("this database keeps no contents");
        return false;
    }
    virtual bool ReadContents(qint64 key, QIODevice& target, bool* none, QString* error)
    {
        Q_UNUSED(key);
        Q_UNUSED(target);
        *none = false;
        *error = QStringLiteral("this database keeps no contents");
        return false;
    }
    virtual qint64 ContentsSize(qint64 key, QString* error)
    {
        Q_UNUSED(key);
        *error = QStringLiteral("this database keeps no contents");
        return -1;
    }

    // The groups (fz) of the files that other connections added, changed or
    // deleted since the last call, as the engine tells them (none for an
    // engine that tells nothing).
    virtual QStringList ChangedGroups() { return {}; }
    // The groups of the tree (wjfz) that other connections changed since the
    // last call: true when any did.
    virtual bool GroupsChanged() { return false; }

    // A connection to a server can be lost (the server restarted, or ended
    // the session). Whether it is, found without waiting; the text then
    // says why.
    virtual bool ConnectionLost() { return false; }
    virtual QString LostCause() const { return {}; }
    // Connects again as the archive was opened (and listens again for the
    // others' changes); false with *error while the server cannot be
    // reached. Never inside a transaction.
    virtual bool Reconnect(QString* error)
    {
        *error = QStringLiteral("this database cannot connect again");
        return false;
    }
    // Whether the last failure left it unknown if the change was made: the
    // connection went while the server was carrying out a commit (or a
    // statement outside a transaction), so it may be stored.
    virtual bool OutcomeUnknown() const { return false; }

    // Whether the commits that follow are waited on until they are on the
    // disk (the default) or are light: a light commit survives a kill of
    // the program, but a power cut may take it back (whole, never a part of
    // it); the commits after it are as durable as ever. A backend that
    // cannot tell them apart keeps every commit durable.
    virtual bool SetLightCommits(bool light, QString* error)
    {
        Q_UNUSED(light);
        Q_UNUSED(error);
        return true;
    }

    // Whether what the connection writes still reaches the files others
    // read (the file's write-ahead log was not deleted or replaced under
    // it); false with *error saying what happened.
    virtual bool WritesReachTheFile(QString* error) const
    {
        Q_UNUSED(error);
        return true;
    }

    // Copies the whole database as of one moment into a new file at path
    // (owner-only modes, flushed to disk), while other connections go on
    // writing. atStart runs first, inside the read transaction of that
    // moment (what it reads on this connection is what the copy holds);
    // progress(done, total) is told the pages copied. A false answer of
    // either stops the copy. The copy's pages are checked (SQLite's quick
    // check) while they are copied. whileFlushing, when given, runs once the
    // copy is complete and closed, while another thread flushes it to disk,
    // and is told the first damage that check found (empty when none); a
    // false answer fails the copy. Without it a damage fails the copy. A
    // backend that keeps no file refuses.
    virtual bool SnapshotInto(const QString& path, const std::function<bool(qint64, qint64)>& progress,
                              const std::function<bool()>& atStart, const std::function<bool(const QString&)>& whileFlushing,
                              QString* error)
    {
        Q_UNUSED(path);
        Q_UNUSED(progress);
        Q_UNUSED(atStart);
        Q_UNUSED(whileFlushing);
        *error = QStringLiteral("this database is kept by a server: use the server's tools");
        return false;
    }

    // Marks that differ whenever rows may have changed that DocumentDatabase
    // did not write itself: writes on the engine's handle by other means,
    // commits of other connections to the same file. Zeros for an engine
    // that cannot tell (its other writers are told by ChangedGroups).
    struct ChangeMarks {
        qint64 ownChanges = 0;
        qint64 dataVersion = 0;
        bool operator==(const ChangeMarks&) const = default;
    };
    virtual ChangeMarks Marks() { return {}; }

    // Makes every table of a prepared database in this backend's own types,
    // with its indexes and triggers, inside the caller's transaction.
    virtual bool CreateTables(QString* error) = 0;

    // The fragments of the backend's dialect.
    virtual const SqlDialect& Dialect() const = 0;
};

}  // namespace mx
