// The recycle bin's and the versions' tables in SQLite (db/recycle_tables.h),
// and the keys of wjnr and wjzy they keep their contents under.

#include "db/recycle_tables.h"
#include "db/sqlite/sqlite_backend.h"
#include "db/sqlite/sqlite_contents.h"

namespace mx::sqlite {

namespace {

bool Exec(sqlite3* db, const QString& sql, QString* error)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(sqlite3_errmsg(db));
    return false;
}

}  // namespace

QStringList RecycleDefinitions()
{
    QStringList statements = RecycleTables("integer", "integer primary key");
    // A row moved into the bin keeps its contents and digest.
    statements << QStringLiteral("drop trigger if exists wjnr_follow_delete")
               << QStringLiteral("create trigger wjnr_follow_delete after delete on wj"
                                 " when not exists (select 1 from hsz where id=old.id) begin"
                                 " delete from wjnr where id=ifnull((select nr from nrj where id=old.id),old.id);"
                                 " delete from nrj where id=old.id; end")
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
    if (!contentsKeyed_)
        return RunWithIds(db_, "update wjnr set id=?2 where id=?1", {from, to}, error);
    // The bytes stay where they are: key to takes over their row, and from
    // is given a fresh row of the next generation (kFreshKeys; none yet:
    // it holds no contents until they are stored).
    return RunWithIds(db_, "insert or replace into nrj(id,nr) values (?2,ifnull((select nr from nrj where id=?1),?1))",
                      {from, to}, error)
           && RunWithIds(db_,
                         "insert or replace into nrj(id,nr) select ?1,"
                         "-((ifnull((select -nr from nrj where id=?1 and nr<?2),0)/?3+1)*?3)-?1",
                         {from, kFreshKeys, -kFreshKeys}, error);
}

bool SqliteBackend::DropContents(qint64 id, QString* error)
{
    if (!contentsApart_) {
        *error = QStringLiteral("this file keeps no contents apart");
        return false;
    }
    return RunWithIds(db_, "delete from wjnr where id=ifnull((select nr from nrj where id=?1),?1)", {id}, error)
           && RunWithIds(db_, "delete from nrj where id=?1", {id}, error)
           && RunWithIds(db_, "delete from wjzy where id=?1", {id}, error);
}

}  // namespace mx::sqlite
