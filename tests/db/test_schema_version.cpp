// The version of an archive's layout: a new archive has it, an archive
// made before it is brought up to date once in one transaction (and left
// as it was when that fails), an archive of a later version is refused.

#include "db/password_hash.h"
#include "db/schema.h"
#include "db_fixture.h"

#include <QFile>
#include <QTest>

#include <sqlite3.h>

using mx::DocumentDatabase;
using mx::testing::TempDatabase;

namespace {

// Runs statements on the closed file through a handle of its own.
bool RawExec(const QString& path, const QString& sql)
{
    sqlite3* raw = nullptr;
    const QByteArray name = QFile::encodeName(path);
    bool ok = sqlite3_open_v2(name.constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
              && sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        qWarning("%s", sqlite3_errmsg(raw));
    sqlite3_close_v2(raw);
    return ok;
}

qint64 RawNumber(const QString& path, const char* sql)
{
    sqlite3* raw = nullptr;
    sqlite3_stmt* stmt = nullptr;
    qint64 value = -1;
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close_v2(raw);
    return value;
}

qint64 Objects(const QString& path, const char* names)
{
    return RawNumber(path, QByteArray("select count(*) from sqlite_master where name in (") + names + ")");
}

// A prepared archive made to look as one of an older program: no version,
// without the failed-attempts table, the recycle bin and an index.
void MakeOld(TempDatabase& t)
{
    t.db.CloseDatabase();
    QVERIFY(RawExec(t.path, QStringLiteral("drop table mmcw; drop table hsz; drop table wjbb; drop index wj_fz;"
                                           "drop index wj_lj; PRAGMA user_version=0")));
}

}  // namespace

class SchemaVersionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { mx::UseFastPasswordHashing(true); }

    void newArchiveHasTheVersion()
    {
        TempDatabase t(QStringLiteral("pw"), TempDatabase::Prepared);
        if (mxtest::OnPostgres()) {
            QCOMPARE(t.scalar(QStringLiteral("select obj_description('wj'::regclass,'pg_class')")).toString(),
                     QStringLiteral("mx schema %1").arg(mx::kSchemaVersion));
            return;
        }
        QCOMPARE(t.scalar(QStringLiteral("PRAGMA user_version")).toLongLong(), qint64(mx::kSchemaVersion));
    }

    void oldArchiveIsBroughtUpToDateOnce()
    {
        if (mxtest::OnPostgres())
            QSKIP("the file's layout: the server's is below");
        TempDatabase t(QStringLiteral("pw"), TempDatabase::Prepared);
        t.exec(QStringLiteral("insert into wj(mc,fz) values ('报告','人事')"));
        MakeOld(t);
        QCOMPARE(Objects(t.path, "'mmcw','hsz','wjbb','wj_fz','wj_lj'"), qint64(0));
        // Read only, it is read as it is.
        QCOMPARE(t.db.OpenForReading(t.path, QStringLiteral("pw")), 1);
        QCOMPARE(t.scalar(QStringLiteral("select mc from wj")).toString(), QStringLiteral("报告"));
        t.db.CloseDatabase();
        QCOMPARE(RawNumber(t.path, "PRAGMA user_version"), qint64(0));

        QCOMPARE(t.db.NewOpenDatabase(t.path, QStringLiteral("pw")), 1);
        t.db.CloseDatabase();
        QCOMPARE(RawNumber(t.path, "PRAGMA user_version"), qint64(mx::kSchemaVersion));
        QCOMPARE(Objects(t.path, "'mmcw','hsz','wjbb','wj_fz','wj_lj'"), qint64(5));
        // Once: what is made later by hand is not looked for again.
        QVERIFY(RawExec(t.path, QStringLiteral("drop index wj_fz")));
        QCOMPARE(t.db.NewOpenDatabase(t.path, QStringLiteral("pw")), 1);
        QCOMPARE(t.scalar(QStringLiteral("select mc from wj")).toString(), QStringLiteral("报告"));
        t.db.CloseDatabase();
        QCOMPARE(Objects(t.path, "'wj_fz'"), qint64(0));
    }

    // A step of the upgrade fails (a view stands where the versions' table
    // is made, and a view takes no index): nothing of it stays, the open
    // fails and says so; once the cause is gone the next open brings it up
    // to date.
    void failedUpgradeLeavesTheArchiveAsItWas()
    {
        if (mxtest::OnPostgres())
            QSKIP("the file's layout: the server's is below");
        TempDatabase t(QStringLiteral("pw"), TempDatabase::Prepared);
        MakeOld(t);
        QVERIFY(RawExec(t.path, QStringLiteral("create view wjbb as select 1 as id, 0 as wjid, 0 as bbh")));
        const qint64 objects = RawNumber(t.path, "select count(*) from sqlite_master");
        QCOMPARE(t.db.NewOpenDatabase(t.path, QStringLiteral("pw")), 0);
        QVERIFY2(t.db.LastError().contains(QLatin1String("left as it was")), qPrintable(t.db.LastError()));
        QCOMPARE(RawNumber(t.path, "PRAGMA user_version"), qint64(0));
        QCOMPARE(RawNumber(t.path, "select count(*) from sqlite_master"), objects);
        QCOMPARE(Objects(t.path, "'mmcw','hsz','wj_fz'"), qint64(0));

        QVERIFY(RawExec(t.path, QStringLiteral("drop view wjbb")));
        QCOMPARE(t.db.NewOpenDatabase(t.path, QStringLiteral("pw")), 1);
        t.db.CloseDatabase();
        QCOMPARE(RawNumber(t.path, "PRAGMA user_version"), qint64(mx::kSchemaVersion));
        QCOMPARE(Objects(t.path, "'mmcw','hsz','wjbb','wj_fz'"), qint64(4));
    }

    void laterVersionIsRefused()
    {
        if (mxtest::OnPostgres())
            QSKIP("the file's layout: the server's is below");
        TempDatabase t(QStringLiteral("pw"), TempDatabase::Prepared);
        t.db.CloseDatabase();
        QVERIFY(RawExec(t.path, QStringLiteral("PRAGMA user_version=%1").arg(mx::kSchemaVersion + 1)));
        QCOMPARE(t.db.NewOpenDatabase(t.path, QStringLiteral("pw")), 0);
        QVERIFY2(t.db.LastError().contains(QLatin1String("later version")), qPrintable(t.db.LastError()));
        QCOMPARE(t.db.OpenForReading(t.path, QStringLiteral("pw")), 0);
        QCOMPARE(RawNumber(t.path, "PRAGMA user_version"), qint64(mx::kSchemaVersion + 1));
    }

    // On a server the version is the comment of wj. An archive without it
    // gets what it lacks and the version in one transaction; when a step
    // fails nothing of it stays and the archive is used as it is (another
    // workstation's role may be the one that can change it); a later
    // version is refused.
    void serverLayout()
    {
        if (!mxtest::OnPostgres())
            QSKIP("the server's layout: the file's is above");
        TempDatabase t(QStringLiteral("pw"), TempDatabase::Prepared);
        const QString version = QStringLiteral("select coalesce(obj_description('wj'::regclass,'pg_class'),'')");
        const QString bin = QStringLiteral("select count(*) from pg_tables where tablename in ('hsz','wjbb')");
        auto reopen = [&t] {
            t.db.CloseDatabase();
            return t.db.NewOpenDatabase(t.path, mxtest::DbPassword());
        };
        t.exec(QStringLiteral("comment on table wj is null"));
        t.exec(QStringLiteral("drop table wjbb"));
        t.exec(QStringLiteral("drop table hsz"));
        t.exec(QStringLiteral("create view wjbb as select 1::bigint as id, 0::bigint as wjid, 0::bigint as bbh"));
        QCOMPARE(reopen(), 1);
        QCOMPARE(t.scalar(version).toString(), QString());
        QCOMPARE(t.scalar(bin).toLongLong(), 0);

        t.exec(QStringLiteral("drop view wjbb"));
        QCOMPARE(reopen(), 1);
        QCOMPARE(t.scalar(version).toString(), QStringLiteral("mx schema %1").arg(mx::kSchemaVersion));
        QCOMPARE(t.scalar(bin).toLongLong(), 2);

        t.exec(QStringLiteral("comment on table wj is 'mx schema %1'").arg(mx::kSchemaVersion + 1));
        QCOMPARE(reopen(), 0);
        QVERIFY2(t.db.LastError().contains(QLatin1String("later version")), qPrintable(t.db.LastError()));
    }
};

QTEST_GUILESS_MAIN(SchemaVersionTest)
#include "test_schema_version.moc"
