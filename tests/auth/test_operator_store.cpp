// The operator statements when a password cannot be hashed: nothing is
// written, so no operator is left with an empty (clear-text) password.
#include "auth/operator_store.h"
#include "db/password_hash.h"
#include "program_folder.h"

#include <QtTest>

using namespace mx;

class OperatorStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
        const QString table = QStringLiteral("select ")
                              + folder.db().Dialect().StringAggregate(QStringLiteral("yhm || '=' || mm || '/' || qrmm"),
                                                                      QStringLiteral("';'"))
                              + QStringLiteral(" from czygl");
        const QString before = folder.scalar(table);
        const qint64 admin = folder.count(QStringLiteral("select id from czygl where yhm='Admin'"));
        const OperatorRecord record{QStringLiteral("张三"), QStringLiteral("可用"), QString(), QStringLiteral("增加|")};
        FailPasswordHashing(true);
        bool written = true;
        if (write == QLatin1String("insert"))
            written = InsertOperator(folder.db(), record, QStringLiteral("pw"), QStringLiteral("pw"));
        else if (write == QLatin1String("update"))
            written = UpdateOperator(folder.db(), admin, record, false, QStringLiteral("pw"), QStringLiteral("pw"));
        else
            written = ChangeOperatorPassword(folder.db(), QStringLiteral("Admin"), QStringLiteral("pw"));
        FailPasswordHashing(false);
        QVERIFY(!written);
        QCOMPARE(folder.scalar(table), before);
        QCOMPARE(folder.count(QStringLiteral("select count(*) from czygl where mm='' or qrmm=''")), 0);
    }
};

QTEST_MAIN(OperatorStoreTest)
#include "test_operator_store.moc"
