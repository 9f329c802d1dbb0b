// Test runs: sqlite (the SQLite file itself).
// What holds for an archive in an SQLite file only: the settings of a new
// file, a file deleted or replaced under the open connection, and the
// largest value the file takes. (An archive on a server has no file that
// could go, and a large object there holds up to 4 TB.)

#include "db/password_hash.h"
#include "db_fixture.h"
#include "files/file_store.h"
#include "program_folder.h"
#include "warning_catcher.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using mx::DocumentDatabase;
using mx::testing::TempDatabase;

namespace {

mx::FileFields BigFields()
{
    mx::FileFields f;
    f.bh = QStringLiteral("0000000001");
    f.mc = QStringLiteral("big");
    f.lx = QStringLiteral("bin");
    f.fz = QStringLiteral("组");
    return f;
}

}  // namespace

class SqliteFileTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { mx::UseFastPasswordHashing(true); }

    void newFileUsesWalAndLargePages()
    {
        TempDatabase t;
        QCOMPARE(t.scalar(QStringLiteral("pragma journal_mode")).toString(), QStringLiteral("wal"));
        QCOMPARE(t.scalar(QStringLiteral("pragma page_size")).toLongLong(), 16384);
        // FULL: a commit is on the disk before "保存成功!" is shown.
        QCOMPARE(t.scalar(QStringLiteral("pragma synchronous")).toLongLong(), 2);
    }

    // A file deleted or replaced under the open connection takes no more
    // writes: they would be lost with the connection while reported saved.
    void writesRefusedWhenTheFileIsGone_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("deleted") << false;
        QTest::newRow("replaced") << true;
    }

    void writesRefusedWhenTheFileIsGone()
    {
        QFETCH(bool, replace);
        TempDatabase t;
        t.exec(QStringLiteral("create table t(id integer primary key, s text)"));
        t.exec(QStringLiteral("insert into t(s) values ('a')"));
        QVERIFY(QFile::rename(t.path, t.path + QStringLiteral(".away")));
        if (replace) {
            QString error;
            QVERIFY2(DocumentDatabase::CreateDatabaseFile(t.path, QStringLiteral("pw"), &error), qPrintable(error));
        }
        const QString gone = QStringLiteral("数据库文件已被删除或替换");
        QVERIFY(!t.db.ExecuteSql(QStringLiteral("insert into t(s) values ('b')")));
        QVERIFY2(t.db.LastError().contains(gone), qPrintable(t.db.LastError()));
        QVERIFY(!t.db.BeginTrans());
        QVERIFY(t.db.LastError().contains(gone));
        QVERIFY(!t.db.BeginWriteTrans());
        QVERIFY(t.db.LastError().contains(gone));
        QVERIFY(!t.db.InTransaction());
        if (replace)
            return;
        // Put back, the same file takes writes again.
        QVERIFY(QFile::rename(t.path + QStringLiteral(".away"), t.path));
        QVERIFY(t.db.BeginWriteTrans());
        t.exec(QStringLiteral("insert into t(s) values ('c')"));
        QVERIFY(t.db.CommitTrans());
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from t")).toLongLong(), 2);
    }

    // The same for the file's write-ahead log: deleted or replaced under
    // the connection, what it commits would reach no other process and be
    // gone after a kill, while each save said "保存成功!".
    void writesRefusedWhenTheLogIsGone_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("deleted") << false;
        QTest::newRow("replaced") << true;
    }

    void writesRefusedWhenTheLogIsGone()
    {
        QFETCH(bool, replace);
        TempDatabase t;
        t.exec(QStringLiteral("create table t(id integer primary key, s text)"));
        t.exec(QStringLiteral("insert into t(s) values ('a')"));
        const QString log = t.path + QStringLiteral("-wal");
        QVERIFY(QFileInfo::exists(log));
        QVERIFY(QFile::remove(log));
        if (replace) {
            QFile other(log);
            QVERIFY(other.open(QIODevice::WriteOnly));
        }
        QVERIFY(!t.db.ExecuteSql(QStringLiteral("insert into t(s) values ('b')")));
        QVERIFY2(t.db.LastError().contains(replace ? QStringLiteral("日志文件已被替换") : QStringLiteral("日志文件已被删除")),
                 qPrintable(t.db.LastError()));
        QVERIFY(!t.db.BeginWriteTrans());
        QVERIFY(!t.db.InTransaction());
        // Reopened, the connection has a log of its own again.
        t.db.CloseDatabase();
        QFile::remove(log);
        QCOMPARE(t.db.NewOpenDatabase(t.path, QStringLiteral("pw")), 1);
        t.exec(QStringLiteral("insert into t(s) values ('c')"));
        QVERIFY(t.db.BeginWriteTrans());
        t.exec(QStringLiteral("insert into t(s) values ('d')"));
        QVERIFY(t.db.CommitTrans());
    }

    // A value beyond what the database takes (a sparse file, so no disk is
    // used) is refused with the database's reason in the log.
    void aValueTooBigForTheDatabaseSaysWhy()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QFile big(folder.path() + QStringLiteral("/big.bin"));
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(1'000'000'001));
        big.close();
        mx::StoredContents c;
        c.sourcePath = big.fileName();
        c.size = big.size();
        const mxtest::WarningCatcher log;
        QCOMPARE(mx::InsertFile(folder.db(), BigFields(), c, QStringLiteral("1"), QStringLiteral("A"),
                            QStringLiteral("t")),
                 mx::InsertResult::InsertFailed);
        QVERIFY2(log.text().contains(QStringLiteral("storing the contents failed: string or blob too big")), qPrintable(log.text()));
        QVERIFY(!log.text().contains(QStringLiteral("not an error")));
        QCOMPARE(folder.count(QStringLiteral("select count(*) from wj")), 0);
        QVERIFY(!folder.db().InTransaction());
    }
};

QTEST_MAIN(SqliteFileTest)
#include "test_sqlite_file.moc"
