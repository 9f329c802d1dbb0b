// The tables of a prepared database in SQLite's types, and the bringing up
// to date of a file made by an older version.

#include "db/schema.h"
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
    if (!exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion).toUtf8().constData(), error))
        return false;
    contentsApart_ = true;
    pairIndex_ = true;
    contentsKeyed_ = true;
    return true;
}

// The layouts: a file without wj (made by CreateDatabaseFile, before its
// tables) is used as it is; a file of this version (PRAGMA user_version)
// too. A file without a version was made by an older program: opened for
// reading it is read as it is (its contents in wj's column wj, or apart);
// opened for writing it is brought up to date once, in one transaction
// that sets the version at its end: the tables and indexes it lacks are
// made, and contents kept in wj's rows move to wjnr (a copy of the file is
// kept beside it first). When that fails the file is left as it was and
// the open fails. A file of a later version is refused.
bool SqliteBackend::adoptLayout(QString* error)
{
    contentsApart_ = false;
    pairIndex_ = false;
    contentsKeyed_ = false;
    const qint64 version = Number(db_, "PRAGMA user_version");
    if (version > kSchemaVersion) {
        *error = NewerSchemaText(version);
        return false;
    }
    if (Number(db_, "select count(*) from sqlite_master where type='table' and name='wj'") != 1)
        return true;
    if (version == kSchemaVersion) {
        contentsApart_ = true;
        pairIndex_ = true;
        contentsKeyed_ = true;
        return true;
    }
    const bool inRows = Number(db_, "select count(*) from pragma_table_info('wj') where name='wj'") == 1;
    const bool apart = Number(db_, "select count(*) from sqlite_master where type='table' and name='wjnr'") == 1;
    if (sqlite3_db_readonly(db_, "main") != 0) {
        contentsApart_ = !inRows && apart;
        pairIndex_ = Number(db_, "select count(*) from sqlite_master where name='wjdc'") == 1;
        contentsKeyed_ = contentsApart_ && Number(db_, "select count(*) from sqlite_master where name='nrj'") == 1;
        return true;
    }
    if (inRows && !apart) {
        QString why;
        const QString backup = BackupName(path_);
        QString quoted = backup;
        quoted.replace(QLatin1Char('\''), QLatin1String("''"));
        if (!exec(QStringLiteral("VACUUM INTO '%1'").arg(quoted).toUtf8().constData(), &why)) {
            *error = QStringLiteral("no copy could be kept before the layout changes: %1").arg(why);
            return false;
        }
        qInfo().noquote() << "[Database] the former file is kept as" << backup;
    }
    QString why;
    if (!exec("BEGIN IMMEDIATE", &why) || !upgradeLayout(inRows && !apart, &why)
        || !exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion).toUtf8().constData(), &why)
        || !exec("COMMIT", &why)) {
        QString ignored;
        exec("ROLLBACK", &ignored);
        *error = QStringLiteral("数据库结构无法升级，文件保持原样 / the archive's layout could not be brought up to date,"
                                " it is left as it was: %1")
                     .arg(why);
        return false;
    }
    qInfo().noquote() << "[Database] the layout was brought up to version" << kSchemaVersion;
    contentsApart_ = true;
    pairIndex_ = true;
    contentsKeyed_ = true;
    return true;
}

// Inside the upgrade's transaction: what an older layout lacks.
bool SqliteBackend::upgradeLayout(bool contentsInRows, QString* error)
{
    for (const LaterTable& table : kLaterTables) {
        const QByteArray count =
            QByteArray("select count(*) from sqlite_master where type='table' and name='") + table.name + '\'';
        if (Number(db_, count.constData()) == 0 && !exec(table.definition, error))
            return false;
    }
    if (contentsInRows && !MoveContentsOutOfRows(db_, error))
        return false;
    if (!AddMissingLikeIndexes(db_, error) || !AddContentKeys(db_, error) || !AddMissingDigests(db_, error))
        return false;
    const bool textsThere = Number(db_, "select count(*) from sqlite_master where name='nrwb'") == 1;
    QStringList statements = ContentIndexDefinitions();
    if (!textsThere)
        statements.append(QStringLiteral("insert or ignore into nrwbdl(id) select id from wj"));
    for (const QString& sql : statements) {
        if (!exec(sql.toUtf8().constData(), error))
            return false;
    }
    // Made where missing; its delete triggers are made again as they are now.
    return AddRecycle(db_, error);
}

}  // namespace mx::sqlite
