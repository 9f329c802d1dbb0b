// The database component: typed reads, walking result sets, transactions,
// values that must not change a statement, and opening the file.

#include "common/sql_text.h"
#include "db/password_hash.h"
#include "db_fixture.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <sqlite3.h>

using mx::DocumentDatabase;
using mx::SqlParam;
using mx::testing::TempDatabase;

namespace {

// Drives DocumentDatabase from outside, on the backend of the run, the way a caller would. Most
// tests make a TempDatabase, create tables with statements passed through ddl() to suit the
// backend, and then follow one path: OpenTable gives a handle, or 0 on failure, MoveFirst, IsEOF
// and MoveNext walk the rows, the Read calls take columns counted from 1, and CloseTable ends the
// set. Transaction tests wrap ExecuteSql in BeginTrans and CommitTrans or RollbackTrans. The
// opening tests work on files of their own in a temporary folder and build some with the bare
// SQLite interface. The column list here is shared by the tests that need one column of each kind.
const char* kTypes =
    "create table t(id integer primary key autoincrement, s text, m memo, v varchar(50), n integer, "
    "l long, r real, d double, b boolean, c blob)";

// The same seed gives the same bytes, so a failing round trip can be repeated. Whole 32-bit words
// are filled first and the one to three bytes left over one by one: a size of 10 gives two words,
// then bytes 8 and 9.
QByteArray RandomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    // The count is in words, not bytes. The array starts uninitialised, so this call and the loop
    // after it must cover it completely.
    gen.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    for (qsizetype i = size / 4 * 4; i < size; ++i)
        bytes[i] = char(gen.bounded(256));
    return bytes;
}

}  // namespace

// Tests share no database and no handle; what one leaves behind cannot change the result of the
// next, so slots can be added or moved freely after initTestCase.
class DocumentDatabaseTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { mx::UseFastPasswordHashing(true); }

    void readsAreTypedByColumn()
    {
        TempDatabase t;
        t.exec(t.ddl(QString::fromLatin1(kTypes)));
        // The length 3 is given because the first byte is zero; without it the byte set would end
        // there and be empty.
        t.exec(QStringLiteral("insert into t(s,m,v,n,l,r,d,b,c) values ('文本','备注','v',42,-7,1.5,2.25,true,?)"),
               {QByteArray("\x00\x01\xff", 3)});
        // Nine plain columns are followed by four expressions. SQLite has no declared type for an
        // expression, so for these the kind has to come from the value itself.
        const int h = t.db.OpenTable(QStringLiteral("select s,m,v,n,l,r,d,b,c,(select count(*) from t),s||'!',n+1,r*2 from t"));
        QVERIFY(h != 0);
        QVERIFY(!t.db.IsEOF(h));
        const QList<QPair<QMetaType::Type, QVariant>> expected{
            {QMetaType::QString, QStringLiteral("文本")}, {QMetaType::QString, QStringLiteral("备注")},
            {QMetaType::QString, QStringLiteral("v")},    {QMetaType::LongLong, qint64(42)},
            {QMetaType::LongLong, qint64(-7)},            {QMetaType::Double, 1.5},
            {QMetaType::Double, 2.25},                    {QMetaType::Bool, true},
            {QMetaType::QByteArray, QByteArray("\x00\x01\xff", 3)},
            {QMetaType::LongLong, qint64(1)},             {QMetaType::QString, QStringLiteral("文本!")},
            {QMetaType::LongLong, qint64(43)},            {QMetaType::Double, 3.0}};
        for (int c = 0; c < expected.size(); ++c) {
            const QVariant v = t.db.ReadColByIndex(h, c + 1);
            // The type is checked apart from the value because QVariant converts numbers when it
            // compares: an int 42 would equal a qint64 42 and hide a wrong type.
            QCOMPARE(v.typeId(), int(expected[c].first));
            QCOMPARE(v, expected[c].second);
        }
        // The readers named after a type convert: the integer 42 reads as the text 42 and the real
        // 1.5 as the text 1.5.
        QCOMPARE(t.db.ReadText(h, 4), QStringLiteral("42"));
        QCOMPARE(t.db.ReadText(h, 6), QStringLiteral("1.5"));
        QCOMPARE(t.db.ReadInt(h, 4), 42);
        QCOMPARE(t.db.ReadReal(h, 6), 1.5);
        QVERIFY(t.db.ReadBool(h, 8));
        QCOMPARE(t.db.ReadBytes(h, 9), QByteArray("\x00\x01\xff", 3));
        // Outside the select list: an empty text.
        QCOMPARE(t.db.ReadColByIndex(h, 0), QVariant(QString()));
        // The select list has 13 columns, so 14 is the first number past its end, as 0 is the last
        // one before it.
        QCOMPARE(t.db.ReadColByIndex(h, 14), QVariant(QString()));
        t.db.MoveNext(h);
        QVERIFY(t.db.IsEOF(h));
        // No current row: empty values of each kind.
        QCOMPARE(t.db.ReadColByIndex(h, 1), QVariant(QString()));
        // An integer column still gives 0, not an empty text, so the kind must be known from the
        // column even when no row is there to look at.
        QCOMPARE(t.db.ReadColByIndex(h, 4), QVariant(qint64(0)));
        QCOMPARE(t.db.ReadColByIndex(h, 8), QVariant(false));
        QCOMPARE(t.db.ReadInt(h, 4), 0);
        QCOMPARE(t.db.ReadText(h, 1), QString());
        t.db.CloseTable(h);
    }

    void nullReadsAsEmptyOfItsKind()
    {
        TempDatabase t;
        t.exec(t.ddl(QString::fromLatin1(kTypes)));
        // Only s is named, so every other column but the id is null as well. The inner select
        // below finds no n above 0, and max() of no rows is null too.
        t.exec(QStringLiteral("insert into t(s) values (null)"));
        const int h = t.db.OpenTable(QStringLiteral("select s,n,r,b,c,(select max(n) from t where n>0) from t"));
        QVERIFY(h != 0);
        QCOMPARE(t.db.ReadColByIndex(h, 1), QVariant(QString()));
        QCOMPARE(t.db.ReadColByIndex(h, 2), QVariant(qint64(0)));
        QCOMPARE(t.db.ReadColByIndex(h, 3), QVariant(0.0));
        QCOMPARE(t.db.ReadColByIndex(h, 4), QVariant(false));
        QCOMPARE(t.db.ReadColByIndex(h, 5), QVariant(QByteArray()));
        // An expression of no declared type reads as text on SQLite; the
        // server knows the type of every expression.
        QCOMPARE(t.db.ReadColByIndex(h, 6), mxtest::OnPostgres() ? QVariant(qint64(0)) : QVariant(QString()));
        t.db.CloseTable(h);
    }

    void byteSetsRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // This value is a null QByteArray on the way in. It must be stored as an empty byte set
        // and not as NULL, which the typeof check below proves on SQLite.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one zero byte") << QByteArray(1, '\0');
        QTest::newRow("20 MB") << RandomBytes(20 * 1000 * 1000, 7);
    }

    void byteSetsRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        TempDatabase t;
        t.exec(t.ddl(QString::fromLatin1(kTypes)));
        t.exec(QStringLiteral("insert into t(s,c) values ('x',?)"), {bytes});
        if (!mxtest::OnPostgres())
            QCOMPARE(t.scalar(QStringLiteral("select typeof(c) from t")).toString(), QStringLiteral("blob"));
        const int h = t.db.OpenTable(QStringLiteral("select c from t"));
        QVERIFY(h != 0);
        const QVariant v = t.db.ReadColByIndex(h, 1);
        QCOMPARE(v.typeId(), int(QMetaType::QByteArray));
        const QByteArray back = v.toByteArray();
        // An empty byte set must come back as empty but not null, so a caller can rely on isNull()
        // for it.
        QVERIFY(!back.isNull());
        QCOMPARE(back.size(), bytes.size());
        // QVERIFY reports only the expression, so a mismatch does not try to print 20 MB. The
        // sizes are compared first to give a readable message.
        QVERIFY(back == bytes);
        t.db.CloseTable(h);
    }

    void walkAndMoveLast()
    {
        TempDatabase t;
        t.exec(t.ddl(QString::fromLatin1(kTypes)));
        for (int k = 1; k <= 5; ++k)
            t.exec(QStringLiteral("insert into t(n) values (%1)").arg(k * 10));
        const int h = t.db.OpenTable(QStringLiteral("select id,n from t order by id asc"));
        QVERIFY(h != 0);
        QList<qint64> seen;
        for (t.db.MoveFirst(h); !t.db.IsEOF(h); t.db.MoveNext(h))
            seen << t.db.ReadInt(h, 2);
        QCOMPARE(seen, (QList<qint64>{10, 20, 30, 40, 50}));
        // The walk above ended past the last row; MoveLast must come back from there to a real
        // row. Calling it again on the last row, as below, must not move past it.
        t.db.MoveLast(h);
        QVERIFY(!t.db.IsEOF(h));
        QCOMPARE(t.db.ReadColByIndex(h, 1), QVariant(qint64(5)));
        QCOMPARE(t.db.ReadInt(h, 2), 50);
        t.db.MoveLast(h);
        QCOMPARE(t.db.ReadInt(h, 2), 50);
        t.db.MoveNext(h);
        QVERIFY(t.db.IsEOF(h));
        // An SQLite statement steps only forward, yet MoveFirst has to work after the end was
        // reached. The step after it then lets MoveLast start from the middle of the set.
        t.db.MoveFirst(h);
        QCOMPARE(t.db.ReadInt(h, 2), 10);
        t.db.MoveNext(h);
        t.db.MoveLast(h);
        QCOMPARE(t.db.ReadInt(h, 2), 50);
        t.db.CloseTable(h);

        // MoveLast straight after the open, as the file list does.
        const int h2 = t.db.OpenTable(QStringLiteral("select  id,n from t order by id asc"));
        // The set has not been walked and MoveFirst was not called, so MoveLast has to find row 5
        // by itself.
        t.db.MoveLast(h2);
        QCOMPARE(t.db.ReadInt(h2, 1), 5);
        t.db.CloseTable(h2);
    }

    void emptyResult()
    {
        TempDatabase t;
        t.exec(t.ddl(QString::fromLatin1(kTypes)));
        const int h = t.db.OpenTable(QStringLiteral("select id from t"));
        QVERIFY(h != 0);
        QVERIFY(t.db.IsEOF(h));
        // Moving in an empty set must leave it at its end and not produce a row; the read below
        // still gives the zero of an integer column.
        t.db.MoveFirst(h);
        QVERIFY(t.db.IsEOF(h));
        t.db.MoveLast(h);
        QVERIFY(t.db.IsEOF(h));
        QCOMPARE(t.db.ReadColByIndex(h, 1), QVariant(qint64(0)));
        t.db.CloseTable(h);
        QVERIFY(t.db.IsEOF(h));  // closed handles read as the end
        // An empty statement and one that names no existing table both give 0, the value callers
        // test for before they use a handle.
        QCOMPARE(t.db.OpenTable(QString()), 0);
        QCOMPARE(t.db.OpenTable(QStringLiteral("select nothing from nowhere")), 0);
        QVERIFY(!t.db.LastError().isEmpty());
    }

    void statementsWhileASetIsOpen()
    {
        TempDatabase t;
        t.exec(t.ddl(QString::fromLatin1(kTypes)));
        for (int k = 1; k <= 3; ++k)
            t.exec(QStringLiteral("insert into t(n) values (%1)").arg(k));
        t.exec(t.ddl(QStringLiteral("create table log(id integer primary key autoincrement, nr text)")));
        const int h = t.db.OpenTable(QStringLiteral("select n from t order by id"));
        int rows = 0;
        // Each turn writes to another table and to the very table being read. The set must neither
        // end early nor show a row twice, so exactly three rows are counted.
        for (t.db.MoveFirst(h); !t.db.IsEOF(h); t.db.MoveNext(h)) {
            QVERIFY(t.db.ExecuteSql(QStringLiteral("insert into log(nr) values ('%1')").arg(t.db.ReadInt(h, 1))));
            QVERIFY(t.db.ExecuteSql(QStringLiteral("update t set r=1.0 where n=%1").arg(t.db.ReadInt(h, 1))));
            ++rows;
        }
        t.db.CloseTable(h);
        QCOMPARE(rows, 3);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from log")).toLongLong(), 3);
        // The last insert went into log and got id 3; the update that followed it must not change
        // the answer.
        QCOMPARE(t.db.LastInsertId(), 3);
    }

    void failedStatementIsRolledBack()
    {
        TempDatabase t;
        t.exec(t.ddl(QStringLiteral("create table u(id integer primary key autoincrement, k text unique)")));
        QVERIFY(t.db.BeginTrans());
        QVERIFY(t.db.InTransaction());
        // Transactions do not nest: a second BeginTrans is refused and the first one stays open.
        QVERIFY(!t.db.BeginTrans());
        QVERIFY(t.db.ExecuteSql(QStringLiteral("insert into u(k) values ('a')")));
        QVERIFY(t.db.ExecuteSql(QStringLiteral("insert into u(k) values ('b')")));
        // The repeated key breaks the unique rule but does not end the transaction. The caller has
        // to call RollbackTrans, which takes the two good inserts away as well, so the count below
        // is 0.
        QVERIFY(!t.db.ExecuteSql(QStringLiteral("insert into u(k) values ('a')")));
        QVERIFY(!t.db.LastError().isEmpty());
        QVERIFY(!t.db.ExecuteSql(QStringLiteral("insert into nowhere values (1)")));
        QVERIFY(t.db.RollbackTrans());
        QVERIFY(!t.db.InTransaction());
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from u")).toLongLong(), 0);

        QVERIFY(t.db.BeginTrans());
        QVERIFY(t.db.ExecuteSql(QStringLiteral("insert into u(k) values ('c')")));
        QVERIFY(t.db.CommitTrans());
        QVERIFY(!t.db.InTransaction());
        QVERIFY(t.db.RollbackTrans());  // nothing open: nothing to undo
        QCOMPARE(t.scalar(QStringLiteral("select k from u")).toString(), QStringLiteral("c"));
    }

    // A statement with bound values that comes again (the server keeps it
    // prepared) still works after a rollback, after its table changed and
    // after the table was made anew with other types; one that cannot run
    // fails as it would the first time.
    void boundStatementsFollowTheirTables()
    {
        TempDatabase t;
        t.exec(t.ddl(QStringLiteral("create table u(id integer primary key autoincrement, k text, n integer)")));
        // Both texts are reused unchanged through the whole test, so a statement kept under its
        // text would be found again after each change to the table.
        const QString insert = QStringLiteral("insert into u(k,n) values (?,?)");
        const QString update = QStringLiteral("update u set n=? where k=?");
        QVERIFY(t.db.BeginTrans());
        // Numbers are bound as text on purpose; the integer column n has to turn them into
        // numbers, as the sum further down confirms.
        t.exec(insert, {QStringLiteral("a"), QStringLiteral("1")});
        QVERIFY(t.db.RollbackTrans());
        t.exec(insert, {QStringLiteral("b"), QStringLiteral("2")});
        t.exec(update, {QStringLiteral("5"), QStringLiteral("b")});
        QCOMPARE(t.db.ChangedRows(), 1);
        t.exec(QStringLiteral("alter table u add column z text"));
        t.exec(insert, {QStringLiteral("c"), QStringLiteral("3")});
        QCOMPARE(t.db.LastInsertId(), t.scalar(QStringLiteral("select max(id) from u")).toLongLong());
        t.exec(update, {QStringLiteral("6"), QStringLiteral("c")});
        // The rows are b with 5 and c with 6. The row a was rolled back and must not add its 1.
        QCOMPARE(t.scalar(QStringLiteral("select sum(n) from u")).toLongLong(), 11);

        t.exec(QStringLiteral("drop table u"));
        // The types of n and k are swapped. A statement still prepared for an integer n would
        // reject x4, so it has to be prepared anew.
        t.exec(t.ddl(QStringLiteral("create table u(id integer primary key autoincrement, n text, k text)")));
        t.exec(insert, {QStringLiteral("d"), QStringLiteral("x4")});
        t.exec(update, {QStringLiteral("y4"), QStringLiteral("d")});
        QCOMPARE(t.scalar(QStringLiteral("select n from u where k='d'")).toString(), QStringLiteral("y4"));

        t.exec(QStringLiteral("drop table u"));
        QVERIFY(t.db.BeginTrans());
        // The table is gone, so the insert must fail, and it does so inside a transaction, which
        // has to be rolled back before the table can be made again.
        QVERIFY(!t.db.ExecuteSql(insert, {QStringLiteral("e"), QStringLiteral("5")}));
        QVERIFY(t.db.LastError().contains(QLatin1String("u")));
        QVERIFY(t.db.RollbackTrans());
        t.exec(t.ddl(QStringLiteral("create table u(id integer primary key autoincrement, k text, n integer)")));
        // The earlier failure must not stick to the text: once the table exists again, the same
        // insert runs.
        t.exec(insert, {QStringLiteral("f"), QStringLiteral("6")});
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from u")).toLongLong(), 1);
    }

    // The count of the rows a statement changed belongs to that statement:
    // one that changes nothing, fails or is no change at all counts none.
    void changedRowsAreTheLastStatements()
    {
        TempDatabase t;
        t.exec(t.ddl(QStringLiteral("create table u(id integer primary key autoincrement, k text)")));
        for (const char* k : {"a", "b", "c"})
            t.exec(QStringLiteral("insert into u(k) values ('%1')").arg(QLatin1String(k)));
        // Three inserts ran, each a statement of its own, so the count is 1 and not 3.
        QCOMPARE(t.db.ChangedRows(), 1);
        t.exec(QStringLiteral("update u set k='x' where k<>'c'"));
        QCOMPARE(t.db.ChangedRows(), 2);
        t.exec(t.ddl(QStringLiteral("create table v(id integer primary key autoincrement, k text)")));
        // SQLite's own change counter keeps its old value over a create table. Passed on as it is,
        // it would still say 2 here.
        QCOMPARE(t.db.ChangedRows(), 0);
        t.exec(QStringLiteral("update u set k='y' where k='none'"));
        QCOMPARE(t.db.ChangedRows(), 0);
        t.exec(QStringLiteral("delete from u"));
        QCOMPARE(t.db.ChangedRows(), 3);
        QVERIFY(!t.db.ExecuteSql(QStringLiteral("update nowhere set k='z'")));
        QCOMPARE(t.db.ChangedRows(), 0);
    }

    // A transaction that holds the write lock commits on the server without
    // waiting for the disk, to let the other workstations on at once; it is
    // reported committed only when the server's log holds it on the disk.
    void writeCommitIsOnTheDiskWhenReported_data()
    {
        QTest::addColumn<bool>("lockedMidway");
        QTest::newRow("write transaction") << false;
        QTest::newRow("lock taken midway") << true;
    }

    void writeCommitIsOnTheDiskWhenReported()
    {
        // The test asks for log positions through functions that only PostgreSQL has, so it is
        // skipped on SQLite.
        if (!mxtest::OnPostgres())
            QSKIP("the server's log");
        QFETCH(bool, lockedMidway);
        TempDatabase t;
        t.exec(t.ddl(QStringLiteral("create table u(id integer primary key autoincrement, k text)")));
        // Several rounds are run because the server also writes its log out in the background, and
        // a single commit could be on the disk by chance.
        for (int round = 0; round < 5; ++round) {
            // Both ways to the write lock are covered: taken at the start by BeginWriteTrans, or
            // later by LockWrites inside a plain transaction.
            QVERIFY(lockedMidway ? t.db.BeginTrans() && t.db.LockWrites() : t.db.BeginWriteTrans());
            t.exec(QStringLiteral("insert into u(k) values ('%1')").arg(round));
            // The commit's record goes after everything written so far.
            const QString written = t.scalar(QStringLiteral("select pg_current_wal_insert_lsn()::text")).toString();
            QVERIFY(t.db.CommitTrans());
            QVERIFY(!t.db.InTransaction());
            // The comparison is strict: a flush position equal to the noted one would mean that
            // nothing after it, the commit's record included, had reached the disk.
            QCOMPARE(t.scalar(QStringLiteral("select pg_current_wal_flush_lsn() > '%1'::pg_lsn").arg(written)), QVariant(true));
        }
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from u")).toLongLong(), 5);
    }

    void valuesCannotChangeTheStatement_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("quote") << QStringLiteral("O'Brien");
        QTest::newRow("doubled quotes") << QStringLiteral("a''b'''");
        // If the quote were not doubled, it would close the value, and the rest would read as a
        // statement that drops guard.
        QTest::newRow("injection") << QStringLiteral("x'); drop table guard; --");
        QTest::newRow("comment") << QStringLiteral("-- not a comment");
        QTest::newRow("semicolon") << QStringLiteral(";");
        QTest::newRow("wildcards") << QStringLiteral("50% _off_");
        QTest::newRow("hashes") << QStringLiteral("#2021-03-05# delete * from guard");
        QTest::newRow("question mark") << QStringLiteral("why?");
        QString binary;
        // Starts at 1 because PostgreSQL cannot hold a zero character in a text.
        for (char16_t c = 1; c < 256; ++c)
            binary += QChar(c);
        // Adds characters beyond the first 256, among them one that takes two QChar units, and a
        // backslash sequence that must stay as typed.
        binary += QStringLiteral("中文\U0001F600\\x00");
        QTest::newRow("binary-looking") << binary;
        QString longText;
        // The fixed seed gives the same long text on each run, and the alphabet is made of
        // characters that mean something in SQL or in patterns.
        QRandomGenerator gen(3);
        const QString alphabet = QStringLiteral("ab'%_;-中 \"#?");
        for (int i = 0; i < 10000; ++i)
            longText += alphabet.at(gen.bounded(int(alphabet.size())));
        QTest::newRow("10000 characters") << longText;
        // A null QString must be stored as an empty text and not as NULL; otherwise the search by
        // value below would not find both rows.
        QTest::newRow("empty") << QString();
    }

    void valuesCannotChangeTheStatement()
    {
        QFETCH(QString, value);
        TempDatabase t;
        t.exec(t.ddl(QString::fromLatin1(kTypes)));
        t.exec(t.ddl(QStringLiteral("create table guard(id integer primary key autoincrement, s text)")));
        t.exec(QStringLiteral("insert into guard(s) values ('kept')"));
        // Row 1 carries the value inside the statement, with its quotes doubled by Sq; row 2
        // carries it as a bound value. Both routes must give the same stored text.
        QVERIFY2(t.db.ExecuteSql(QStringLiteral("insert into t(s,n) values ('") + mx::Sq(value) + QStringLiteral("',1)")),
                 qPrintable(t.db.LastError()));
        QVERIFY2(t.db.ExecuteSql(QStringLiteral("insert into t(s,n) values (?,2)"), {value}), qPrintable(t.db.LastError()));

        const int h = t.db.OpenTable(QStringLiteral("select s,n from t order by id"));
        QVERIFY(h != 0);
        for (int n = 1; n <= 2; ++n) {
            QVERIFY(!t.db.IsEOF(h));
            QCOMPARE(t.db.ReadInt(h, 2), n);
            QCOMPARE(t.db.ReadText(h, 1).size(), value.size());
            QCOMPARE(t.db.ReadText(h, 1), value);
            t.db.MoveNext(h);
        }
        QVERIFY(t.db.IsEOF(h));
        t.db.CloseTable(h);
        // The value is now used in a condition, and both rows have to match it, which also shows
        // that the two were stored alike.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from t where s='") + mx::Sq(value) + QStringLiteral("'"))
                     .toLongLong(),
                 2);
        // A value that broke out of its quotes could have dropped or emptied guard, so its one row
        // must still be there.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from guard")).toLongLong(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select s from guard")).toString(), QStringLiteral("kept"));
    }

    void oneStatementAtATime()
    {
        TempDatabase t;
        t.exec(t.ddl(QStringLiteral("create table guard(id integer primary key autoincrement, s text)")));
        // The whole text has to be refused before its first part runs: the final count of 1 leaves
        // no room for a row from here. A closing semicolon with blanks after it, as in the next
        // line, is no second statement.
        QVERIFY(!t.db.ExecuteSql(QStringLiteral("insert into guard(s) values ('a'); drop table guard")));
        QVERIFY(t.db.ExecuteSql(QStringLiteral("insert into guard(s) values ('a');  ")));
        QCOMPARE(t.db.OpenTable(QStringLiteral("select 1; delete from guard")), 0);
        // OpenTable takes only statements that give rows; the delete must be turned away without
        // removing the row.
        QCOMPARE(t.db.OpenTable(QStringLiteral("delete from guard")), 0);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from guard")).toLongLong(), 1);
    }

    void parametersMustMatchTheMarks()
    {
        TempDatabase t;
        t.exec(t.ddl(QString::fromLatin1(kTypes)));
        QVERIFY(!t.db.ExecuteSql(QStringLiteral("insert into t(s,c) values (?,?)"), {QStringLiteral("a")}));
        // A question mark inside quotes is text and not a mark, so this statement has none and the
        // one value given is too many.
        QVERIFY(!t.db.ExecuteSql(QStringLiteral("insert into t(s) values ('?')"), {QStringLiteral("a")}));
        QVERIFY(t.db.ExecuteSql(QStringLiteral("insert into t(s) values ('?')")));
        QCOMPARE(t.scalar(QStringLiteral("select s from t")).toString(), QStringLiteral("?"));
    }

    void openChecksThePassword()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("files.dat"));
        QString error;
        QVERIFY(DocumentDatabase::CreateDatabaseFile(path, QStringLiteral("秘密'pw"), &error));
        // An existing file must not be made anew. The first password still has to open it further
        // down.
        QVERIFY(!DocumentDatabase::CreateDatabaseFile(path, QStringLiteral("x"), &error));
        QVERIFY(!error.isEmpty());

        DocumentDatabase db;
        QCOMPARE(db.NewOpenDatabase(path, QStringLiteral("wrong")), 0);
        QVERIFY(!db.IsOpen());
        QVERIFY(db.LastError().contains(QLatin1String("password")));
        QCOMPARE(db.NewOpenDatabase(path, QString()), 0);
        // The failed attempts above must leave the object usable: the same one opens the file once
        // the right password is given.
        QCOMPARE(db.NewOpenDatabase(path, QStringLiteral("秘密'pw")), 1);
        QVERIFY(db.IsOpen());
        QCOMPARE(db.Path(), path);
        // The digest is kept, never the password.
        const int h = db.OpenTable(QStringLiteral("select v from mx_gate where k='dbpwd'"));
        QVERIFY(mx::IsHashedPassword(db.ReadText(h, 1)));
        db.CloseTable(h);
        db.CloseDatabase();
        QVERIFY(!db.IsOpen());
    }

    void openFailures()
    {
        QTemporaryDir dir;
        DocumentDatabase db;
        const QString missing = dir.filePath(QStringLiteral("missing.dat"));
        QCOMPARE(db.NewOpenDatabase(missing, QStringLiteral("pw")), 0);
        // By default SQLite creates a file that it is asked to open and does not find. Opening
        // must not do so here, or a mistyped path would leave an empty file behind.
        QVERIFY(!QFile::exists(missing));
        QVERIFY(!db.LastError().isEmpty());
        QCOMPARE(db.NewOpenDatabase(dir.path(), QStringLiteral("pw")), 0);  // a folder

        const QString text = dir.filePath(QStringLiteral("text.dat"));
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // SQLite does not look at the content when it opens a file, only at the first read. The
        // check of the password therefore has to read from it and report the failure.
        f.write(QByteArray(5000, 'x'));
        f.close();
        QCOMPARE(db.NewOpenDatabase(text, QStringLiteral("pw")), 0);

        // An SQLite file without the password gate.
        const QString bare = dir.filePath(QStringLiteral("bare.dat"));
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(bare).constData(), &raw), SQLITE_OK);
        QCOMPARE(sqlite3_exec(raw, "create table wj(id integer primary key)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
        QCOMPARE(db.NewOpenDatabase(bare, QStringLiteral("pw")), 0);
        // With no gate there is nothing to compare the password with. Even an empty one must not
        // pass, and the message has to say that none is kept.
        QCOMPARE(db.NewOpenDatabase(bare, QString()), 0);
        QCOMPARE(db.LastError(), QStringLiteral("the database file holds no database password"));
        // A gate row with an empty value holds no password either.
        QCOMPARE(sqlite3_open(QFile::encodeName(bare).constData(), &raw), SQLITE_OK);
        QCOMPARE(sqlite3_exec(raw, "create table mx_gate(k text primary key, v text);"
                                   "insert into mx_gate values ('dbpwd','');",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(raw);
        // Here an empty password would equal the empty stored value, so a plain comparison would
        // let it in; the empty value has to be ruled out first.
        QCOMPARE(db.NewOpenDatabase(bare, QString()), 0);
        QCOMPARE(db.LastError(), QStringLiteral("the database file holds no database password"));
        QVERIFY(!db.IsOpen());
        // After all the failed attempts nothing is open, and calls on the closed object must fail
        // in the ordinary way, with false and with handle 0.
        QVERIFY(!db.ExecuteSql(QStringLiteral("select 1")));
        QCOMPARE(db.OpenTable(QStringLiteral("select 1")), 0);
    }

    // On a server the password is the role's: a wrong one opens nothing, and
    // no message shows a password that the address holds.
    void openChecksTheServerPassword()
    {
        if (!mxtest::OnPostgres())
            QSKIP("the server's password");
        mxtest::ServerDatabase server;
        DocumentDatabase db;
        QCOMPARE(db.NewOpenDatabase(server.address(), QStringLiteral("wrong")), 0);
        QVERIFY(db.LastError().contains(QLatin1String("password")));
        // A refused password must not block the object; the next attempt with the right one
        // succeeds.
        QCOMPARE(db.NewOpenDatabase(server.address(), mxtest::DbPassword()), 1);
        QVERIFY(db.OnServer());
        db.CloseDatabase();
        QString address = server.address();
        // Puts a user and a password between the scheme and the host, the form in which an address
        // carries its own login.
        address.replace(QLatin1String("postgresql://"), QStringLiteral("postgresql://%1:secret-in-url@")
                                                            .arg(qEnvironmentVariable("PGUSER", QStringLiteral("postgres"))));
        // The database name is changed to one that does not exist, so the connection fails and
        // there is a message to look at.
        address.replace(QLatin1String("/mx_test"), QLatin1String("/no_such_mx_test"));
        QCOMPARE(db.NewOpenDatabase(address, QString()), 0);
        QVERIFY(!db.LastError().isEmpty());
        QVERIFY2(!db.LastError().contains(QLatin1String("secret-in-url")), qPrintable(db.LastError()));
        QString error;
        // Creating a database takes another path to the server and fills its own message, which
        // must keep the password out as well.
        QVERIFY(!DocumentDatabase::CreateDatabaseFile(address, QString(), &error));
        QVERIFY(!error.contains(QLatin1String("secret-in-url")));
    }

    void olderClearTextGateIsAccepted()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.dat"));
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        // The gate is written by hand because CreateDatabaseFile stores a digest, while this row
        // must hold the password as plain text.
        QCOMPARE(sqlite3_exec(raw, "create table mx_gate(k text primary key, v text);"
                                   "insert into mx_gate values ('dbpwd','plain');",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(raw);
        DocumentDatabase db;
        // The comparison with a clear text minds case, so Plain does not open a file whose gate
        // holds plain.
        QCOMPARE(db.NewOpenDatabase(path, QStringLiteral("Plain")), 0);
        QCOMPARE(db.NewOpenDatabase(path, QStringLiteral("plain")), 1);
    }
};

// The moc file is included below because the class with Q_OBJECT is declared in this source and
// not in a header.
QTEST_GUILESS_MAIN(DocumentDatabaseTest)
#include "test_document_database.moc"
