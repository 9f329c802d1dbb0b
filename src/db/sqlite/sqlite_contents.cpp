#include "db/sqlite/sqlite_contents.h"

#include "db/sqlite/sqlite_backend.h"

namespace mx::sqlite {

bool RunWithIds(sqlite3* db, const char* sql, std::initializer_list<qint64> ids, QString* error)
{
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK;
    int position = 0;
    for (const qint64 id : ids)
        ok = ok && sqlite3_bind_int64(stmt, ++position, id) == SQLITE_OK;
    ok = ok && sqlite3_step(stmt) == SQLITE_DONE;
    if (!ok)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return ok;
}

namespace {

// Where the contents are: wjnr.wj, or the column wj of an older file's rows.
const QString kApart = QStringLiteral("wjnr");
const QString kInRows = QStringLiteral("wj");
const QString kColumn = QStringLiteral("wj");

}  // namespace

// --- the typed operations on the contents ---------------------------------------

bool SqliteBackend::storedKey(qint64 key, qint64* stored, QString* error)
{
    *stored = key;
    if (!contentsKeyed_)
        return true;
    // Asked before every read and store: prepared once per connection.
    if (!keyLookup_ && sqlite3_prepare_v2(db_, "select nr from nrj where id=?1", -1, &keyLookup_, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db_));
        return false;
    }
    const int rc = sqlite3_bind_int64(keyLookup_, 1, key) == SQLITE_OK ? sqlite3_step(keyLookup_) : SQLITE_ERROR;
    if (rc == SQLITE_ROW)
        *stored = sqlite3_column_int64(keyLookup_, 0);
    const bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    if (!ok)
        *error = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_reset(keyLookup_);
    return ok;
}

bool SqliteBackend::PutContents(qint64 key, const QByteArray& bytes, QString* error)
{
    // The bytes bound as they are: "insert or replace" fires the insert
    // triggers of wjnr (the digest goes, the content index queues the file).
    const char* sql = contentsApart_ ? "insert or replace into wjnr(id,wj) values (?1,?2)"
                                     : "update wj set wj=?2 where id=?1";
    qint64 stored = key;
    if (contentsApart_ && !storedKey(key, &stored, error))
        return false;
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK
              && sqlite3_bind_int64(stmt, 1, stored) == SQLITE_OK
              && sqlite3_bind_blob64(stmt, 2, bytes.isNull() ? "" : bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_STATIC) == SQLITE_OK
              && sqlite3_step(stmt) == SQLITE_DONE;
    if (!ok)
        *error = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_finalize(stmt);
    if (ok && !contentsApart_ && sqlite3_changes(db_) != 1) {
        *error = QStringLiteral("no row %1 to hold the contents").arg(key);
        return false;
    }
    return ok;
}

bool SqliteBackend::StoreContents(qint64 key, QIODevice& source, qint64 size, QString* error)
{
    if (size < 0) {
        *error = QStringLiteral("a size of %1 bytes").arg(size);
        return false;
    }
    // A byte set of the size, filled in chunks: never the whole file in memory.
    const char* sql = contentsApart_ ? "insert or replace into wjnr(id,wj) values (?1,zeroblob(?2))"
                                     : "update wj set wj=zeroblob(?2) where id=?1";
    qint64 stored = key;
    if ((contentsApart_ && !storedKey(key, &stored, error)) || !RunWithIds(db_, sql, {stored, size}, error))
        return false;
    if (!contentsApart_ && sqlite3_changes(db_) != 1) {
        *error = QStringLiteral("no row %1 to hold the contents").arg(key);
        return false;
    }
    return WriteBlob(contentsApart_ ? kApart : kInRows, kColumn, stored, source, error);
}

bool SqliteBackend::ReadContents(qint64 key, QIODevice& target, bool* none, QString* error)
{
    *none = false;
    qint64 stored = key;
    if (contentsApart_ && !storedKey(key, &stored, error))
        return false;
    if (ReadBlob(contentsApart_ ? kApart : kInRows, kColumn, stored, target, error))
        return true;
    // A key without contents (no row of wjnr, or NULL) cannot be opened:
    // it holds none. Anything else is the failure it was.
    sqlite3_stmt* probe = nullptr;
    const char* sql = contentsApart_ ? "select count(*) from wjnr where id=?1 and wj is not null"
                                     : "select count(*) from wj where id=?1 and wj is not null";
    const bool held = sqlite3_prepare_v2(db_, sql, -1, &probe, nullptr) != SQLITE_OK
                      || sqlite3_bind_int64(probe, 1, stored) != SQLITE_OK || sqlite3_step(probe) != SQLITE_ROW
                      || sqlite3_column_int64(probe, 0) != 0;
    sqlite3_finalize(probe);
    if (held)
        return false;
    *none = true;
    error->clear();
    return true;
}

qint64 SqliteBackend::ContentsSize(qint64 key, QString* error)
{
    // length() of a byte set reads its size, not its bytes.
    const char* sql = contentsApart_ ? "select ifnull((select length(wj) from wjnr where id=?1),0)"
                                     : "select ifnull((select length(wj) from wj where id=?1),0)";
    qint64 stored = key;
    if (contentsApart_ && !storedKey(key, &stored, error))
        return -1;
    sqlite3_stmt* stmt = nullptr;
    qint64 size = -1;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_bind_int64(stmt, 1, stored) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        size = sqlite3_column_int64(stmt, 0);
    else
        *error = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_finalize(stmt);
    return size;
}

QStringList ContentsDefinitions()
{
    QStringList statements{QStringLiteral("create table wjnr (id integer primary key, wj blob)")};
    statements += KeyDefinitions();
    statements << QStringLiteral("create trigger wjnr_follow_delete after delete on wj begin"
                                 " delete from wjnr where id=ifnull((select nr from nrj where id=old.id),old.id);"
                                 " delete from nrj where id=old.id; end");
    return statements;
}

QStringList KeyDefinitions()
{
    return {QStringLiteral("create table if not exists nrj (id integer primary key, nr integer not null)")};
}

QString KeyOfStored(const char* stored)
{
    // A fresh row -(g * 2^40 + id) says whose it is; any other is the key's own.
    return QStringLiteral("(case when %1<%2 then (-%1)%%3 else %1 end)")
        .arg(QLatin1String(stored))
        .arg(kFreshKeys)
        .arg(-kFreshKeys);
}

QStringList DigestDefinitions()
{
    return {
        QStringLiteral("create table if not exists wjzy (id integer primary key, zy text default '')"),
        QStringLiteral("create trigger if not exists wjzy_follow_delete after delete on wj begin"
                       " delete from wjzy where id=old.id; end"),
        // "insert or replace" of an update fires the insert trigger.
        QStringLiteral("create trigger if not exists wjzy_follow_contents after insert on wjnr begin"
                       " delete from wjzy where id=%1; end")
            .arg(KeyOfStored("new.id")),
    };
}

namespace {

bool Exec(sqlite3* db, const QString& sql, QString* error)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(sqlite3_errmsg(db));
    return false;
}

// Copies the bytes of wj.wj of the row into wjnr.wj (already of their size).
bool CopyContents(sqlite3* db, sqlite3_int64 id, QByteArray* buffer)
{
    sqlite3_blob* from = nullptr;
    sqlite3_blob* to = nullptr;
    bool ok = sqlite3_blob_open(db, "main", "wj", "wj", id, 0, &from) == SQLITE_OK
              && sqlite3_blob_open(db, "main", "wjnr", "wj", id, 1, &to) == SQLITE_OK;
    const int size = ok ? sqlite3_blob_bytes(from) : 0;
    for (int offset = 0; ok && offset < size;) {
        const int n = qMin(size - offset, int(buffer->size()));
        ok = sqlite3_blob_read(from, buffer->data(), n, offset) == SQLITE_OK
             && sqlite3_blob_write(to, buffer->constData(), n, offset) == SQLITE_OK;
        offset += n;
    }
    sqlite3_blob_close(from);
    return sqlite3_blob_close(to) == SQLITE_OK && ok;
}

}  // namespace

bool AddMissingDigests(sqlite3* db, QString* error)
{
    sqlite3_stmt* probe = nullptr;
    const bool apart = sqlite3_prepare_v2(db, "select 1 from sqlite_master where type='table' and name='wjnr'", -1, &probe,
                                          nullptr)
                           == SQLITE_OK
                       && sqlite3_step(probe) == SQLITE_ROW;
    sqlite3_finalize(probe);
    for (const QString& sql : DigestDefinitions()) {
        if ((apart || !sql.contains(QLatin1String(" on wjnr "))) && !Exec(db, sql, error))
            return false;
    }
    return true;
}

bool AddContentKeys(sqlite3* db, QString* error)
{
    QStringList statements = KeyDefinitions();
    // Made again after this with the key they follow (AddMissingDigests,
    // the content index's definitions).
    statements << QStringLiteral("drop trigger if exists wjzy_follow_contents")
               << QStringLiteral("drop trigger if exists nrwbdl_follow_contents");
    for (const QString& sql : statements) {
        if (!Exec(db, sql, error))
            return false;
    }
    return true;
}

bool MoveContentsOutOfRows(sqlite3* db, QString* error)
{
    for (const QString& sql : ContentsDefinitions()) {
        if (!Exec(db, sql, error))
            return false;
    }
    // Empty and NULL contents (and any value that is no byte set) are copied
    // at once; typeof and length read no contents.
    if (!Exec(db,
              QStringLiteral("insert into wjnr(id,wj) select id,wj from wj where typeof(wj)<>'blob' or length(wj)=0"),
              error))
        return false;
    // Each row's bytes leave the row once copied, so the pages they free take
    // the next row's copy and the file grows by about one file, not by all.
    std::vector<sqlite3_int64> ids;
    sqlite3_stmt* rows = nullptr;
    bool ok = sqlite3_prepare_v2(db, "select id from wj where typeof(wj)='blob' and length(wj)>0", -1, &rows, nullptr)
              == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(rows)) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(rows, 0));
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(rows);
    sqlite3_stmt* size = nullptr;
    sqlite3_stmt* clear = nullptr;
    ok = ok
         && sqlite3_prepare_v2(db, "insert into wjnr(id,wj) select id,zeroblob(length(wj)) from wj where id=?", -1,
                               &size, nullptr)
                == SQLITE_OK
         && sqlite3_prepare_v2(db, "update wj set wj=null where id=?", -1, &clear, nullptr) == SQLITE_OK;
    auto run = [](sqlite3_stmt* stmt, sqlite3_int64 id) {
        return sqlite3_bind_int64(stmt, 1, id) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_DONE
               && sqlite3_reset(stmt) == SQLITE_OK;
    };
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (size_t k = 0; ok && k < ids.size(); ++k)
        ok = run(size, ids[k]) && CopyContents(db, ids[k], &buffer) && run(clear, ids[k]);
    if (!ok)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(size);
    sqlite3_finalize(clear);
    return ok && Exec(db, QStringLiteral("alter table wj drop column wj"), error);
}

}  // namespace mx::sqlite
