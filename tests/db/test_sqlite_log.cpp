// Test runs: sqlite (the SQLite file itself).
// The write-ahead log of an SQLite archive: its pages are copied into the
// file once the program is idle, not inside the commits, while the log
// stays bounded without an event loop; light commits (the view count) are
// light for their scope only and survive a kill of the program.

#include "db/password_hash.h"
#include "db_fixture.h"

#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using mx::DocumentDatabase;
using mx::testing::TempDatabase;

namespace {

qint64 SizeOf(const QString& path)
{
    return QFileInfo(path).size();
}

constexpr qint64 kMB = 1024 * 1024;

}  // namespace

class SqliteLogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { mx::UseFastPasswordHashing(true); }

    void theLogIsCopiedIntoTheFileWhenIdle()
    {
        TempDatabase t;
        t.exec(QStringLiteral("create table t(b blob)"));
        const qint64 before = SizeOf(t.path);
        t.exec(QStringLiteral("insert into t(b) values (randomblob(6*1024*1024))"));
        // Committed into the log only: the file has not grown yet.
        QVERIFY(SizeOf(t.path + QStringLiteral("-wal")) > 6 * kMB);
        QCOMPARE(SizeOf(t.path), before);
        QTRY_VERIFY_WITH_TIMEOUT(SizeOf(t.path) > 6 * kMB, 5000);
        QCOMPARE(t.scalar(QStringLiteral("select length(b) from t")).toLongLong(), 6 * kMB);
    }

    // Without an event loop (mx_tool) the commit that takes the log past
    // its bound copies it.
    void theLogStaysBoundedWithoutAnEventLoop()
    {
        TempDatabase t;
        t.exec(QStringLiteral("create table t(b blob)"));
        for (int i = 0; i < 80; ++i)
            t.exec(QStringLiteral("insert into t(b) values (randomblob(1024*1024))"));
        QVERIFY2(SizeOf(t.path) > 48 * kMB, qPrintable(QString::number(SizeOf(t.path))));
        QVERIFY2(SizeOf(t.path + QStringLiteral("-wal")) < 72 * kMB,
                 qPrintable(QString::number(SizeOf(t.path + QStringLiteral("-wal")))));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from t")).toLongLong(), 80);
    }

    void lightCommitsAreLightForTheirScopeOnly()
    {
        TempDatabase t;
        t.exec(QStringLiteral("create table t(n int)"));
        {
            DocumentDatabase::LightCommits light(t.db);
            QCOMPARE(t.scalar(QStringLiteral("pragma synchronous")).toLongLong(), 1);
            t.exec(QStringLiteral("insert into t(n) values (1)"));
        }
        QCOMPARE(t.scalar(QStringLiteral("pragma synchronous")).toLongLong(), 2);
        // Inside a transaction the commit is the caller's, durable as ever.
        QVERIFY(t.db.BeginTrans());
        {
            DocumentDatabase::LightCommits light(t.db);
            QCOMPARE(t.scalar(QStringLiteral("pragma synchronous")).toLongLong(), 2);
            t.exec(QStringLiteral("insert into t(n) values (2)"));
        }
        QVERIFY(t.db.CommitTrans());
        QCOMPARE(t.scalar(QStringLiteral("select sum(n) from t")).toLongLong(), 3);
    }

    // A light commit is in the log when it returns: a program killed right
    // after it keeps it.
    void aLightCommitSurvivesAKill()
    {
        TempDatabase t;
        t.exec(QStringLiteral("create table t(n int)"));
        t.exec(QStringLiteral("insert into t(n) values (0)"));
        t.db.CloseDatabase();
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(ready[0]);
            DocumentDatabase db;
            if (db.NewOpenDatabase(t.path, QStringLiteral("pw")) != 1)
                ::_exit(2);
            for (int i = 1; i <= 5; ++i) {
                DocumentDatabase::LightCommits light(db);
                if (!db.ExecuteSql(QStringLiteral("update t set n=n+1")))
                    ::_exit(3);
            }
            const char done = 'k';
            if (::write(ready[1], &done, 1) != 1)
                ::_exit(4);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char got = 0;
        const ssize_t n = ::read(ready[0], &got, 1);
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        QCOMPARE(n, ssize_t(1));
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(t.db.NewOpenDatabase(t.path, QStringLiteral("pw")), 1);
        QCOMPARE(t.scalar(QStringLiteral("select n from t")).toLongLong(), 5);
    }
};

QTEST_MAIN(SqliteLogTest)
#include "test_sqlite_log.moc"
