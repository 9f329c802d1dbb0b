// The recycle bin's and the versions' tables in SQLite (db/recycle_tables.h),
// and the keys of wjnr and wjzy they keep their contents under.

#include "db/recycle_tables.h"
#include "db/sqlite/sqlite_backend.h"
#include "db/sqlite/sqlite_contents.h"

#include <initializer_list>

namespace mx::sqlite {

namespace {

bool Exec(sqlite3* db, const QString& sql, QString* error)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(sqlite3_errmsg(db));
    return false;
}

// Runs one statement with the integers bound in order; false with *error.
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

}  // namespace

QStringList RecycleDefinitions()
{
    QStringList statements = RecycleTables("integer", "integer primary key");
    // A row moved into the bin keeps its contents and digest.
    statements << QStringLiteral("drop trigger if exists wjnr_follow_delete")
               << QStringLiteral("create trigger wjnr_follow_delete after delete on wj"
                                 " when not exists (select 1 from hsz where id=old.id) begin"
                                 " delete from wjnr where id=old.id; end")
               << QStringLiteral("drop trigger if exists wjzy_follow_delete")
               << QStringLiteral("create trigger wjzy_follow_delete after delete on wj"
                                 " when not exists (select 1 from hsz where id=old.id) begin"
                                 " delete from wjzy where id=old.id; end");
    return statements;
}

bool AddRecycle(sqlite3* db, QString* error)
{
    for (const QString& sql : RecycleDefinitions()) {
        if (!Exec(db, sql, error))
            return false;
    }
    return true;
}

}  // namespace mx::sqlite

namespace mx::sqlite {

bool SqliteBackend::MoveContents(qint64 from, qint64 to, QString* error)
{
    if (!contentsApart_) {
        *error = QStringLiteral("this file keeps no contents apart");
        return false;
    }
    return RunWithIds(db_, "update wjnr set id=?2 where id=?1", {from, to}, error);
}

bool SqliteBackend::DropContents(qint64 id, QString* error)
{
    if (!contentsApart_) {
        *error = QStringLiteral("this file keeps no contents apart");
        return false;
    }
    return RunWithIds(db_, "delete from wjnr where id=?1", {id}, error)
           && RunWithIds(db_, "delete from wjzy where id=?1", {id}, error);
}

}  // namespace mx::sqlite
