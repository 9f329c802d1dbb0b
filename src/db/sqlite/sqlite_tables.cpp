// The tables of a prepared database in SQLite's types, and the bringing up
// to date of a file made by an older version.

#include "db/sqlite/sqlite_access.h"
#include "db/sqlite/sqlite_backend.h"

namespace mx {

sqlite3* SqliteHandle(const DocumentDatabase& db)
{
    const auto* backend = dynamic_cast<const sqlite::SqliteBackend*>(db.Backend());
    return backend ? backend->Handle() : nullptr;
}

}  // namespace mx

namespace mx::sqlite {

namespace {

// Texts default to "" and numbers to 0, so a column an insert leaves out
// reads and compares as empty.
const char* const kTables[] = {
    "create table wj (id integer primary key autoincrement, xh integer default 0,"
    " bh text default '', mc text default '', fz text default '', lx text default '',"
    " dx text default '', dxsz integer default 0,"
    " b1 text default '', b2 text default '', b3 text default '', b4 text default '', b5 text default '',"
    " b6 text default '', b7 text default '', b8 text default '', b9 text default '', b10 text default '',"
    " b11 text default '', b12 text default '', b13 text default '', b14 text default '', b15 text default '',"
    " bz text default '', scr text default '', scsj text default '', xgr text default '', xgsj text default '',"
    " ylcs integer default 0, lj text default '', wj blob default x'')",
    "create index wj_fz on wj(fz)",
    "create index wj_mc on wj(mc)",
    "create table wjfz (id integer primary key autoincrement, fxmid integer default 0,"
    " xmmc text default '', tpid integer default 0, xztp integer default 0, mm text default '')",
    "create table lbsz (id integer primary key autoincrement, bm text default '', bh integer default 0,"
    " zdm text default '', btm text default '', xs boolean default false, wz integer default 0,"
    " lk integer default 0, px integer default 0)",
    "create table xx (id integer primary key autoincrement, xm text default '', bh integer default 0,"
    " nr text default '')",
    "create table zdbh (xm text primary key, nr text default '')",
    "create table zcbj (id integer primary key, pxfs text default '', ylcs integer default 0,"
    " wz text default '', ms integer default 1, bjfs integer default 1, bjys integer default 0,"
    " bjtp blob default x'')",
    "create table czygl (id integer primary key autoincrement, yhm text default '', mm text default '',"
    " qrmm text default '', zt text default '', ms text default '', qx text default '')",
    "create table tj (id integer primary key autoincrement, syr text default '', cjr text default '',"
    " mc text default '', nr text default '', sq text default '')",
    "create table rz (id integer primary key autoincrement, sj text default '', czy text default '',"
    " nr text default '')",
};

}  // namespace

bool SqliteBackend::CreateTables(QString* error)
{
    for (const char* sql : kTables) {
        if (!exec(sql, error))
            return false;
    }
    return true;
}

bool SqliteBackend::adoptLayout(QString* error)
{
    Q_UNUSED(error);
    return true;
}

}  // namespace mx::sqlite
