// The operator statements when a password cannot be hashed: nothing is
// written, so no operator is left with an empty (clear-text) password. A name
// with quotes, wildcards, a backslash or Chinese is stored, signs in, counts
// its wrong passwords and is logged as it is.
#include "auth/operator_store.h"
#include "auth/password_attempts.h"
#include "common/log_store.h"
#include "common/log_writer.h"
#include "db/password_hash.h"
#include "program_folder.h"

#include <QtTest>

using namespace mx;

// Drives the operator functions against the database of a ProgramFolder in two data-driven tests.
// One makes password hashing fail, tries one of three writes and compares a text image of the
// czygl table from before and after. The other takes a difficult name through insert, password
// check, attempt counting, logging, reading, changing and deleting, with a near-miss name beside
// it where a wrong match could show. Its steps share one database and build on each other, so
// their order matters.
class OperatorStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after each data row too, so a row that ends with the switch still on
    // cannot make the next row's inserts fail.
    void cleanup() { FailPasswordHashing(false); }

    void unhashablePasswordWritesNothing_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("insert") << "insert";
        QTest::newRow("update") << "update";
        QTest::newRow("change") << "change";
    }
    void unhashablePasswordWritesNothing()
    {
        QFETCH(QString, write);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // Folds the table into one string, such as "Admin=h1/h1;B=h2/h2", so that a single
        // comparison notices an added or removed row as well as a changed name or password.
        const QString table = QStringLiteral("select ")
                              + folder.db().Dialect().StringAggregate(QStringLiteral("yhm || '=' || mm || '/' || qrmm"),
                                                                      QStringLiteral("';'"))
                              + QStringLiteral(" from czygl");
        const QString before = folder.scalar(table);
        const qint64 admin = folder.count(QStringLiteral("select id from czygl where yhm='Admin'"));
        // The name differs from Admin's on purpose: in the update row, a write that stored the
        // record but skipped the password would still show in the snapshot as a renamed operator.
        const OperatorRecord record{QStringLiteral("张三"), QStringLiteral("可用"), QString(), QStringLiteral("增加|")};
        FailPasswordHashing(true);
        bool written = true;
        if (write == QLatin1String("insert"))
            written = InsertOperator(folder.db(), record, QStringLiteral("pw"), QStringLiteral("pw"));
        else if (write == QLatin1String("update"))
            written = UpdateOperator(folder.db(), admin, record, false, QStringLiteral("pw"), QStringLiteral("pw"));
        else
            written = ChangeOperatorPassword(folder.db(), QStringLiteral("Admin"), QStringLiteral("pw"));
        // Hashing works again before the first check, because a failing QVERIFY leaves the
        // function at once.
        FailPasswordHashing(false);
        QVERIFY(!written);
        QCOMPARE(folder.scalar(table), before);
        QCOMPARE(folder.count(QStringLiteral("select count(*) from czygl where mm='' or qrmm=''")), 0);
    }

    void anyNameIsText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("nearMiss");  // what a like or a pasted quote would take for it
        // The near miss is what would be stored if the quote were doubled for SQL and the text
        // then bound as a value as well.
        QTest::newRow("a quote") << QStringLiteral("O'Neil") << QStringLiteral("O''Neil");
        // Pasted between quotes this reads yhm='x' or '1'='1', which is true for every row, so the
        // existing Admin would be matched.
        QTest::newRow("a statement") << QStringLiteral("x' or '1'='1") << QStringLiteral("Admin");
        // As a like pattern the name matches the near miss: % takes the "%", _ takes the space,
        // and the rest is equal.
        QTest::newRow("wildcards") << QStringLiteral("50%_off") << QStringLiteral("50% off");
        QTest::newRow("a backslash") << QStringLiteral("back\\slash") << QStringLiteral("backslash");
        QTest::newRow("Chinese and a quote") << QStringLiteral("张'三丰") << QStringLiteral("张''三丰");
    }
    void anyNameIsText()
    {
        QFETCH(QString, name);
        QFETCH(QString, nearMiss);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        DocumentDatabase& db = folder.db();
        const OperatorRecord record{name, QStringLiteral("可用"), QStringLiteral("说明'%"), QStringLiteral("增加|")};
        QVERIFY(!OperatorNameTaken(db, name));
        QVERIFY(InsertOperator(db, record, QStringLiteral("pw'1"), QStringLiteral("pw'1")));
        QVERIFY(OperatorNameTaken(db, name));
        // Admin is exempt because that operator exists before the insert; the other near misses
        // must not be found.
        QVERIFY(!OperatorNameTaken(db, nearMiss) || nearMiss == QLatin1String("Admin"));
        QVERIFY(ReadActiveOperatorNames(db).contains(name));
        QVERIFY(OperatorPasswordMatches(db, name, QStringLiteral("pw'1")));
        QVERIFY(!OperatorPasswordMatches(db, nearMiss, QStringLiteral("pw'1")));

        // A wrong password counts for this name only, and is cleared by the right one.
        const qint64 now = 1'000'000;
        QCOMPARE(RecordFailedAttempt(db, OperatorAttempts(name), now).failed, 1);
        QCOMPARE(RecordFailedAttempt(db, OperatorAttempts(name), now).failed, 2);
        // The near miss keeps its own counter. It stands at 1 while the name is cleared and starts
        // again at 1, and its next failure gives 2, so the clearing did not reach it.
        QCOMPARE(RecordFailedAttempt(db, OperatorAttempts(nearMiss), now).failed, 1);
        ClearFailedAttempts(db, OperatorAttempts(name));
        QCOMPARE(RecordFailedAttempt(db, OperatorAttempts(name), now).failed, 1);
        QCOMPARE(RecordFailedAttempt(db, OperatorAttempts(nearMiss), now).failed, 2);

        // Logged under the name, and found by it.
        QVERIFY(WriteLog(db, name, QStringLiteral("登录：") + name));
        LogRows rows;
        const QDate today = QDate::currentDate();
        QVERIFY(ReadLogRows(db, LogQueryCondition(db.Dialect(), {today, today, name, QString()}), &rows));
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.text(0, 1).toString(), name);
        QCOMPARE(rows.text(0, 2).toString(), QStringLiteral("登录：") + name);

        QList<OperatorEntry> entries;
        QVERIFY(ListOperators(db, &entries));
        // Stays 0 when the list lacks the name, which the check after the loop catches. Reading
        // and updating go by this id, while the password change and the delete go by name.
        qint64 id = 0;
        for (const OperatorEntry& e : entries) {
            if (e.yhm == name)
                id = e.id;
        }
        QVERIFY(id > 0);
        OperatorRecord read;
        QVERIFY(ReadOperator(db, id, &read));
        QCOMPARE(read.yhm, name);
        QCOMPARE(read.ms, record.ms);
        QVERIFY(ChangeOperatorPassword(db, name, QStringLiteral("新'口令")));
        QVERIFY(OperatorPasswordMatches(db, name, QStringLiteral("新'口令")));
        QVERIFY(UpdateOperator(db, id, {name, QStringLiteral("停用"), QStringLiteral("b\\'"), QStringLiteral("增加|")}, true, {}, {}));
        QVERIFY(ReadOperator(db, id, &read));
        QCOMPARE(read.ms, QStringLiteral("b\\'"));
        // The update moved the status from 可用 to 停用, which takes the name off the active list
        // although the operator still exists.
        QVERIFY(!ReadActiveOperatorNames(db).contains(name));
        QVERIFY(DeleteOperator(db, name));
        QVERIFY(!OperatorNameTaken(db, name));
        // A delete that took the name as part of the statement could have removed other rows too;
        // Admin must survive it.
        QVERIFY(OperatorNameTaken(db, QStringLiteral("Admin")));
    }
};

QTEST_MAIN(OperatorStoreTest)
#include "test_operator_store.moc"
