// The tables of a prepared database in SQLite's types, and the bringing up
// to date of a file made by an older version.

#include "db/sqlite/sqlite_access.h"
#include "db/sqlite/sqlite_backend.h"
#include "db/sqlite/sqlite_content_index.h"
#include "db/sqlite/sqlite_contents.h"
#include "db/sqlite/sqlite_like_index.h"

#include <QDebug>
#include <QFileInfo>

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
// reads and compares as empty. The contents of wj are in wjnr
// (sqlite_contents.h), its indexes with the substring index
// (sqlite_like_index.h).
const char* const kTables[] = {
    "create table wj (id integer primary key autoincrement, xh integer default 0,"
    " bh text default '', mc text default '', fz text default '', lx text default '',"
    " dx text default '', dxsz integer default 0,"
    " b1 text default '', b2 text default '', b3 text default '', b4 text default '', b5 text default '',"
    " b6 text default '', b7 text default '', b8 text default '', b9 text default '', b10 text default '',"
    " b11 text default '', b12 text default '', b13 text default '', b14 text default '', b15 text default '',"
    " bz text default '', scr text default '', scsj text default '', xgr text default '', xgsj text default '',"
    " ylcs integer default 0, lj text default '')",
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

// Tables that files prepared by an older version lack: made with the others,
// and added when such a file is opened for writing.
struct LaterTable {
    const char* name;
    const char* definition;
};
const LaterTable kLaterTables[] = {
    // Failed password attempts in a row (auth/password_attempts.h).
    {"mmcw", "create table mmcw (lb text default '', dx text default '', cs integer default 0,"
             " dd integer default 0, primary key (lb, dx))"},
};

// Reads one number from the connection; -1 when the query fails.
qint64 Number(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    qint64 value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

// A free name beside the file for the copy kept before the layout changes.
QString BackupName(const QString& path)
{
    QString name = path + QStringLiteral(".old-layout");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = path + QStringLiteral(".old-layout-%1").arg(n);
    return name;
}

}  // namespace

bool SqliteBackend::CreateTables(QString* error)
{
    QStringList statements;
    for (const char* sql : kTables)
        statements.append(QString::fromUtf8(sql));
    for (const LaterTable& table : kLaterTables)
        statements.append(QString::fromUtf8(table.definition));
    statements += ContentsDefinitions();
    statements += DigestDefinitions();
    statements += LikeIndexDefinitions();
    statements += RecycleDefinitions();
    statements += ContentIndexDefinitions();
    for (const QString& sql : statements) {
        if (!exec(sql.toUtf8().constData(), error))
            return false;
    }
    contentsApart_ = true;
    pairIndex_ = true;
    return true;
}

void SqliteBackend::addLaterTables()
{
    for (const LaterTable& table : kLaterTables) {
        const QByteArray count =
            QByteArray("select count(*) from sqlite_master where type='table' and name='") + table.name + '\'';
        if (Number(db_, count.constData()) != 0)
            continue;
        QString why;
        if (exec(table.definition, &why))
            qInfo().noquote() << "[Database] table" << table.name << "added";
        else
            qWarning().noquote() << "[Database] table" << table.name << "cannot be added:" << why;
    }
}

// The layouts: a file without wj (made by CreateDatabaseFile, before its
// tables) and a file of an older version, whose wj held the contents in its
// column wj, are used as they are; a writable file of the older layout is
// brought up to date first: a copy of it is kept beside it, then the
// contents move to wjnr and the indexes are made, in one transaction. When
// that cannot be done the file is used in its older layout, as before.
bool SqliteBackend::adoptLayout(QString* error)
{
    if (!adoptContentsLayout(error))
        return false;
    // A file whose contents are apart gets the recycle bin and the versions
    // (db/recycle_tables.h), in one transaction.
    if (!contentsApart_ || sqlite3_db_readonly(db_, "main") != 0
        || Number(db_, "select count(*) from sqlite_master where name in ('hsz','wjbb')") == 2)
        return true;
    QString why;
    if (!exec("BEGIN IMMEDIATE", &why) || !AddRecycle(db_, &why) || !exec("COMMIT", &why)) {
        qWarning().noquote() << "[Database] the recycle bin cannot be made:" << why;
        exec("ROLLBACK", &why);
    } else {
        qInfo().noquote() << "[Database] the recycle bin and the versions added";
    }
    return true;
}

bool SqliteBackend::adoptContentsLayout(QString* error)
{
    Q_UNUSED(error);
    contentsApart_ = false;
    pairIndex_ = false;
    const qint64 rows = Number(db_, "select count(*) from sqlite_master where type='table' and name='wj'");
    const qint64 inRows = Number(db_, "select count(*) from pragma_table_info('wj') where name='wj'");
    const qint64 apart = Number(db_, "select count(*) from sqlite_master where type='table' and name='wjnr'");
    if (rows != 1)
        return true;
    const bool writable = sqlite3_db_readonly(db_, "main") == 0;
    if (writable)
        addLaterTables();
    // Every layout keeps the digests of its contents; a file made before
    // them gets the table, its rows get their digests as they are read.
    const qint64 digests = Number(db_, "select count(*) from sqlite_master where name in ('wjzy','wjzy_follow_delete',"
                                       "'wjzy_follow_contents')");
    if (writable && digests != (apart == 1 ? 3 : 2)) {
        QString why;
        if (!exec("BEGIN IMMEDIATE", &why) || !AddMissingDigests(db_, &why) || !exec("COMMIT", &why)) {
            qWarning().noquote() << "[Database] the digest table cannot be made:" << why;
            exec("ROLLBACK", &why);
        }
    }
    if (inRows == 0 && apart == 1) {
        contentsApart_ = true;
        const QStringList names = LikeIndexNames();
        const qint64 made = Number(db_, QStringLiteral("select count(*) from sqlite_master where name in ('%1')")
                                            .arg(names.join(QLatin1String("','")))
                                            .toUtf8()
                                            .constData());
        if (writable)
            AddMissingContentIndex(db_);
        if (writable && made != names.size()) {
            QString why;
            if (!exec("BEGIN IMMEDIATE", &why) || !AddMissingLikeIndexes(db_, &why) || !exec("COMMIT", &why)) {
                qWarning().noquote() << "[Database] the indexes cannot be made:" << why;
                exec("ROLLBACK", &why);
            }
        }
        pairIndex_ = Number(db_, "select count(*) from sqlite_master where name='wjdc'") == 1;
        return true;
    }
    if (inRows != 1 || apart != 0 || !writable)
        return true;
    QString why;
    const QString backup = BackupName(path_);
    QString quoted = backup;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    if (!exec(QStringLiteral("VACUUM INTO '%1'").arg(quoted).toUtf8().constData(), &why)) {
        qWarning().noquote() << "[Database] no copy could be kept before the layout changes, it stays:" << why;
        return true;
    }
    if (exec("BEGIN IMMEDIATE", &why) && MoveContentsOutOfRows(db_, &why) && AddMissingLikeIndexes(db_, &why)
        && AddMissingDigests(db_, &why) && exec("COMMIT", &why)) {
        contentsApart_ = true;
        pairIndex_ = true;
        qInfo().noquote() << "[Database] the contents moved to their own table; the former file is kept as" << backup;
        AddMissingContentIndex(db_);
        return true;
    }
    qWarning().noquote() << "[Database] the layout could not be brought up to date, it stays:" << why;
    QString ignored;
    exec("ROLLBACK", &ignored);
    return true;
}

}  // namespace mx::sqlite
