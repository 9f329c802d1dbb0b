#pragma once
// The one connection to the document database (an SQLite file). The
// operations keep the shapes the windows use: result sets are numbered
// handles walked with MoveFirst / MoveNext / IsEOF and read by 1-based
// column position; statements are texts run as written, with "?"
// parameters bound to texts or byte sets; the fragments in which the
// backends differ come from Dialect(), and text kept in the archive in the
// Jet forms of its first database goes through TranslateStored. The engine is behind DatabaseBackend; the
// SQLite one is in db/sqlite/.

#include "db/database_backend.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

namespace mx {

class DocumentDatabase {
public:
    DocumentDatabase();
    ~DocumentDatabase();
    DocumentDatabase(const DocumentDatabase&) = delete;
    DocumentDatabase& operator=(const DocumentDatabase&) = delete;

    // Opens the database file. The password is checked against the salted
    // digest kept in the file; a wrong password fails the open. The file
    // must exist. A server address (postgresql://host[:port]/archive) opens
    // the archive on that server instead, the password being the role's.
    // Returns 1 when open, 0 otherwise.
    int NewOpenDatabase(const QString& path, const QString& password, const QString& user = {});
    // Opens the file for reading only (checks and reports): nothing in it
    // changes and every write fails. 1 when open, 0 otherwise.
    int OpenForReading(const QString& path, const QString& password);
    bool IsOpen() const;
    void CloseDatabase();

    // Runs one SELECT and returns its handle, 0 on failure (or empty text).
    int OpenTable(const QString& sql);
    // The same with the parameters bound in order to the query's "?" marks.
    int OpenTable(const QString& sql, const std::vector<SqlParam>& params);
    void MoveFirst(int handle);
    void MoveNext(int handle);
    void MoveLast(int handle);
    bool IsEOF(int handle) const;
    // The current row's value at the 1-based position: QString for text
    // columns, qint64 for integer columns, double for real columns, bool for
    // boolean columns, QByteArray for binary columns. With no current row,
    // or a NULL value, an empty value of the column's kind.
    QVariant ReadColByIndex(int handle, int column) const;
    void CloseTable(int handle);

    // Typed reads for callers that know the kind.
    QString ReadText(int handle, int column) const;
    qint64 ReadInt(int handle, int column) const;
    double ReadReal(int handle, int column) const;
    bool ReadBool(int handle, int column) const;
    QByteArray ReadBytes(int handle, int column) const;
    // The value of ReadColByIndex without a QVariant or a copy of its text,
    // for walks over many cells (the file list).
    CellValue ReadCell(int handle, int column) const;

    // Runs one statement; the parameters are bound in order to its "?"
    // marks. False when the statement is rejected (LastError() says why).
    // Outside a transaction, and at the start of one, the file at the path
    // must still be the file opened: a deleted or replaced file is refused.
    bool ExecuteSql(const QString& sql, const std::vector<SqlParam>& params = {});

    bool BeginTrans();
    // A transaction that holds the write lock from its start, for a change
    // that reads a value and writes it back (the file-number counter): no
    // other connection can change what it read before it commits.
    bool BeginWriteTrans();
    // Inside a transaction begun with BeginTrans: waits for the write lock
    // that BeginWriteTrans takes at its start; what is read afterwards
    // stays current until the commit. (SQLite's first write takes it.)
    bool LockWrites();
    bool CommitTrans();
    bool RollbackTrans();
    bool InTransaction() const;
    // While it lives, the statements run outside a transaction commit
    // lightly: a kill of the program keeps them, a power cut may take them
    // back (whole). For a counter that may lose its last steps (the view
    // count), never for a stored file or its row.
    class LightCommits {
    public:
        explicit LightCommits(DocumentDatabase& db);
        ~LightCommits();
        LightCommits(const LightCommits&) = delete;
        LightCommits& operator=(const LightCommits&) = delete;

    private:
        DocumentDatabase& db_;
        bool light_ = false;
    };

    // The id given to the row most recently inserted.
    qint64 LastInsertId() const;
    // The rows the last ExecuteSql inserted, changed or deleted.
    qint64 ChangedRows() const;
    // The error text of the last failed operation.
    QString LastError() const;

    // The files' contents under a key: a row's id of wj (a binned row keeps
    // its id), a version's -id. The backend keeps them in its own layout
    // (SQLite: the table wjnr, or the column wj of an older file's rows;
    // PostgreSQL: large objects named by wjnr) and streams them in chunks.
    // StoreContents puts size bytes read from source under key (the source
    // must hold exactly that many), PutContents the bytes given; each
    // replaces what the key held, takes its digest away and belongs to the
    // open transaction. ReadContents streams them into target: a key that
    // holds none (a row stored without contents) writes nothing and sets
    // *none. ContentsSize: their count, 0 for none, -1 on failure.
    bool StoreContents(qint64 key, QIODevice& source, qint64 size);
    bool PutContents(qint64 key, const QByteArray& bytes);
    bool ReadContents(qint64 key, QIODevice& target, bool* none = nullptr);
    qint64 ContentsSize(qint64 key);

    // The contents kept under key from moved to key to, and the contents
    // and digest of a key removed (DatabaseBackend::MoveContents); for the
    // versions (db/recycle_tables.h).
    bool MoveContents(qint64 from, qint64 to);
    bool DropContents(qint64 id);
    // Copies the database as of one moment into a new file at path (see
    // DatabaseBackend::SnapshotInto; atStart may read through this
    // connection); false with LastError() when it cannot, the file at path
    // removed again. Not inside a transaction.
    bool SnapshotInto(const QString& path, const std::function<bool(qint64 done, qint64 total)>& progress = {},
                      const std::function<bool()>& atStart = {}, const std::function<bool(const QString&)>& whileFlushing = {});

    // The groups (fz) of the files other workstations added, changed or
    // deleted since the last call; only a server tells them.
    QStringList ChangedGroups();
    // Whether other workstations changed the group tree since the last call.
    bool GroupsChanged();

    // A connection to a server can be lost (the server restarted, or ended
    // the session). ConnectionLost finds it without waiting; every
    // operation then fails with a text that names the cause, and the first
    // one outside a transaction connects again when a try is due (as
    // Reconnect). An open transaction went with the connection: it fails to
    // commit, and RollbackTrans ends it.
    bool ConnectionLost();
    // Tries to connect again when a try is due, the waits between tries
    // growing from 1 s to 30 s; true once connected.
    bool Reconnect();
    // Connections made again since the open: what is shown from before may
    // be out of date and the others' notices of the time away are lost.
    quint64 Reconnections() const { return reconnections_; }
    // What the operator is told of a lost connection: its cause, and why the
    // last try to connect again failed.
    QString LostConnectionText() const { return lostText(); }
    // The seconds until the next try of Reconnect (0: due).
    int SecondsToNextTry() const;
    // Whether the last failure left the change's fate unknown: the server
    // did not confirm a commit (the connection went while it ran). The
    // change may be stored.
    bool OutcomeUnknown() const { return outcomeUnknown_; }

    // A number that changes whenever what the archive holds may have
    // changed since it was last asked: a statement run or a transaction
    // ended on this connection, a change another connection committed (as
    // far as the engine tells), a notice of another workstation's change
    // (ChangedGroups). Never the same for two opens, so a figure kept with
    // it belongs to one open archive and one state of it.
    quint64 ChangeStamp();

    // The fragments of the open backend's dialect (SQLite's when closed).
    const SqlDialect& Dialect() const;
    // Statement text kept in the archive in the Jet forms (a saved search
    // condition, the list's sort expression, a list condition built in
    // their form) in the open backend's dialect; false with LastError()
    // naming the form that is not accepted (db/jet_sql.h lists them).
    bool TranslateStored(const QString& text, QString* out) const;
    // OpenTable of a whole statement in those forms (a list statement
    // built from a list condition): 0 with LastError() when refused.
    int OpenStoredTable(const QString& text, const std::vector<SqlParam>& params = {});

    // The path of the open file (or the server address).
    QString Path() const;
    // Whether the archive is on a server (several workstations may write).
    bool OnServer() const;
    // The engine behind the open connection (null when closed); for the
    // schema preparation and for engine-specific accessors such as
    // db/sqlite/sqlite_access.h.
    DatabaseBackend* Backend() const;

    // Creates a new, empty database file protected by the password (the
    // tables are made by the schema preparation). Fails when the file exists.
    // For a server address the database must exist on the server, be
    // reachable with the password and hold no archive yet.
    static bool CreateDatabaseFile(const QString& path, const QString& password, QString* error);

    // The quick check of an archive file's pages (PRAGMA quick_check) on a
    // connection of its own, opened for reading only, for a worker thread:
    // the lines of what it found wrong (or why it could not run), empty when
    // the pages are sound or the archive is on a server (which keeps its
    // own). Setting stop ends it early, with nothing found.
    static QStringList QuickCheckFile(const QString& path, const QString& password, const std::atomic<bool>& stop);
    // While one lives, no quick check runs in the program: those running
    // are ended (and their connections closed) when it is made, and none
    // starts until it goes. Made around copying, compacting or replacing the
    // file: closing any other descriptor of it would end the locks of a
    // connection still open on it.
    struct QuickChecksPaused {
        QuickChecksPaused();
        ~QuickChecksPaused();
        QuickChecksPaused(const QuickChecksPaused&) = delete;
        QuickChecksPaused& operator=(const QuickChecksPaused&) = delete;
    };

    // True when path is the open database file or its -wal or -shm (by
    // device and inode). Such a file must never be opened by another
    // handle: closing it would end the connection's locks.
    bool HoldsFile(const QString& path) const;

private:
    int openFile(const QString& path, const QString& password, bool reading);
    bool fail(const QString& text) const;
    // After a failure of the backend: its text, or the text of a lost
    // connection or of a change not confirmed.
    bool failed(const QString& error);
    bool open() const;
    // open(), and the connection there or made again.
    bool ready();
    QString lostText() const;
    // True when the file at the path is still the one opened.
    bool sameFile() const;
    BackendResultSet* find(int handle) const;
    // A new change stamp (after a write, a transaction's end, an open).
    void changed();

    std::unique_ptr<DatabaseBackend> backend_;
    QString path_;
    quint64 device_ = 0;
    quint64 inode_ = 0;
    bool server_ = false;
    mutable QString lastError_;
    bool outcomeUnknown_ = false;
    QString firstFailure_;  // the failure that ended the open transaction on a server
    quint64 reconnections_ = 0;
    qint64 nextTry_ = 0;       // ms since the epoch
    qint64 retryWait_ = 1000;  // ms
    QString reconnectError_;
    int nextHandle_ = 1;
    std::unordered_map<int, std::unique_ptr<BackendResultSet>> sets_;
    // The set found last: the walk of a list reads many cells of one set.
    quint64 stamp_ = 0;
    DatabaseBackend::ChangeMarks marks_;
    mutable int lastHandle_ = 0;
    mutable BackendResultSet* lastSet_ = nullptr;
};

}  // namespace mx
