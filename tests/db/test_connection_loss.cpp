// Test runs: postgres (what only a server has: a connection that can be lost, the trigram indexes).
// A connection to the server that goes (the server ends the session, as an
// administrator or an idle timeout does, or the session ends itself in the
// middle of a statement or a commit): the loss is found, every failure
// names its cause, nothing is reported done that is not, a change the
// server did not confirm is reported unknown, and the next operation
// outside a transaction connects again.

#include "db/postgres/pg_access.h"
#include "db_fixture.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

using mx::testing::TempDatabase;

namespace {

// The server ends the session of db from outside.
void EndSession(mx::DocumentDatabase& db)
{
    const int pid = PQbackendPID(mx::PostgresHandle(db));
    QVERIFY(mxtest::ServerCommand(QStringLiteral("select pg_terminate_backend(%1)").arg(pid)));
}

// Waits for the loss to reach the connection (the server ends the session
// a moment after it is asked to).
bool SeesLoss(mx::DocumentDatabase& db)
{
    QElapsedTimer clock;
    clock.start();
    while (!db.ConnectionLost() && clock.elapsed() < 5000)
        QThread::msleep(20);
    return db.ConnectionLost();
}

// A session that ends itself where the trigger runs: at the insert, or at
// the commit (a deferred constraint trigger).
void AddSelfEnd(TempDatabase& t, bool atCommit)
{
    t.exec(QStringLiteral("create function end_self() returns trigger language plpgsql as $f$"
                          " begin perform pg_terminate_backend(pg_backend_pid()); perform pg_sleep(5); return null; end $f$"));
    t.exec(atCommit ? QStringLiteral("create constraint trigger end_self after insert on u deferrable initially deferred"
                                     " for each row when (new.k = 'end') execute function end_self()")
                    : QStringLiteral("create trigger end_self after insert on u for each row when (new.k = 'end')"
                                     " execute function end_self()"));
}

bool SaysCutOff(const QString& text)
{
    return text.contains(QStringLiteral("与数据库服务器的连接已断开")) || text.contains(QStringLiteral("连接已断开"));
}

}  // namespace

class ConnectionLossTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (!mxtest::OnPostgres())
            QSKIP("only a connection to a server can be lost");
    }

    // An idle session ended by the server: found without a statement, and
    // the next statement runs on a new connection.
    void idleSessionEndedIsMadeAgain()
    {
        TempDatabase t;
        t.exec(t.ddl(QStringLiteral("create table u(id integer primary key autoincrement, k text)")));
        QVERIFY(!t.db.ConnectionLost());
        EndSession(t.db);
        QVERIFY(SeesLoss(t.db));
        QVERIFY2(t.db.LostConnectionText().contains(QStringLiteral("terminating connection due to administrator command")),
                 qPrintable(t.db.LostConnectionText()));
        QCOMPARE(t.db.Reconnections(), quint64(0));
        QVERIFY2(t.db.ExecuteSql(QStringLiteral("insert into u(k) values ('after')")), qPrintable(t.db.LastError()));
        QVERIFY(!t.db.ConnectionLost());
        QCOMPARE(t.db.Reconnections(), quint64(1));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from u")).toLongLong(), 1);
    }

    // The transaction goes with the connection: its statements and its
    // commit fail with the cause, nothing of it is stored, and no
    // statement of it runs on a new connection before it is ended.
    void transactionCutOffStoresNothing()
    {
        TempDatabase t;
        t.exec(t.ddl(QStringLiteral("create table u(id integer primary key autoincrement, k text)")));
        QVERIFY(t.db.BeginWriteTrans());
        t.exec(QStringLiteral("insert into u(k) values ('one')"));
        EndSession(t.db);
        QVERIFY(SeesLoss(t.db));
        QVERIFY(t.db.InTransaction());
        QVERIFY(!t.db.ExecuteSql(QStringLiteral("insert into u(k) values ('two')")));
        QVERIFY2(SaysCutOff(t.db.LastError()), qPrintable(t.db.LastError()));
        QVERIFY(!t.db.CommitTrans());
        QVERIFY(!t.db.OutcomeUnknown());
        QVERIFY2(t.db.LastError().contains(QStringLiteral("没有保存")), qPrintable(t.db.LastError()));
        QVERIFY(!t.db.InTransaction());
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from u")).toLongLong(), 0);
        QCOMPARE(t.db.Reconnections(), quint64(1));
        // A rollback after the loss ends the transaction as well.
        QVERIFY(t.db.BeginTrans());
        t.exec(QStringLiteral("insert into u(k) values ('three')"));
        EndSession(t.db);
        QVERIFY(SeesLoss(t.db));
        QVERIFY(t.db.RollbackTrans());
        QVERIFY(!t.db.InTransaction());
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from u")).toLongLong(), 0);
    }

    // The session ends while the server carries out a statement outside a
    // transaction, or a commit: whether it was done is not known, and that
    // is what is said, never success.
    void cutOffWhileCarriedOutIsUnknown_data()
    {
        QTest::addColumn<bool>("atCommit");
        QTest::newRow("statement") << false;
        QTest::newRow("commit") << true;
    }
    void cutOffWhileCarriedOutIsUnknown()
    {
        QFETCH(bool, atCommit);
        TempDatabase t;
        t.exec(t.ddl(QStringLiteral("create table u(id integer primary key autoincrement, k text)")));
        AddSelfEnd(t, atCommit);
        bool done = false;
        if (atCommit) {
            QVERIFY(t.db.BeginWriteTrans());
            t.exec(QStringLiteral("insert into u(k) values ('end')"));
            done = t.db.CommitTrans();
        } else {
            done = t.db.ExecuteSql(QStringLiteral("insert into u(k) values ('end')"));
        }
        QVERIFY(!done);
        QVERIFY(t.db.OutcomeUnknown());
        QVERIFY2(t.db.LastError().contains(QStringLiteral("未知")), qPrintable(t.db.LastError()));
        QVERIFY2(t.db.LastError().contains(QStringLiteral("terminating connection")), qPrintable(t.db.LastError()));
        QVERIFY(!t.db.InTransaction());
        // Connected again at the next statement; the row was not committed.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from u")).toLongLong(), 0);
        QVERIFY(!t.db.OutcomeUnknown());
        QCOMPARE(t.db.Reconnections(), quint64(1));
    }

    // While the server cannot be reached the tries wait longer each time.
    void triesWaitLongerEachTime()
    {
        TempDatabase t;
        t.exec(t.ddl(QStringLiteral("create table u(id integer primary key autoincrement, k text)")));
        // The database goes away: every try to connect again is refused.
        QVERIFY(mxtest::ServerCommand(QStringLiteral("alter database %1 allow_connections false").arg(t.server->name())));
        EndSession(t.db);
        QVERIFY(SeesLoss(t.db));
        QVERIFY(!t.db.Reconnect());
        QVERIFY2(t.db.LostConnectionText().contains(QStringLiteral("重新连接失败")), qPrintable(t.db.LostConnectionText()));
        const int first = t.db.SecondsToNextTry();
        QCOMPARE(first, 1);
        QVERIFY(!t.db.Reconnect());  // not due: no try
        QCOMPARE(t.db.SecondsToNextTry(), first);
        QThread::msleep(1100);
        QVERIFY(!t.db.OpenTable(QStringLiteral("select count(*) from u")));
        QVERIFY2(SaysCutOff(t.db.LastError()), qPrintable(t.db.LastError()));
        QCOMPARE(t.db.SecondsToNextTry(), 2);
        QVERIFY(mxtest::ServerCommand(QStringLiteral("alter database %1 allow_connections true").arg(t.server->name())));
        QThread::msleep(2100);
        QVERIFY2(t.db.Reconnect(), qPrintable(t.db.LastError()));
        QCOMPARE(t.db.SecondsToNextTry(), 0);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from u")).toLongLong(), 0);
    }
};

QTEST_GUILESS_MAIN(ConnectionLossTest)
#include "test_connection_loss.moc"
