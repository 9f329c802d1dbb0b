// The failed password attempts kept in the database: a database that
// refuses the write still makes the next try wait for the rest of the
// session. (A file of an older version gets their table when opened:
// db/test_contents_table.)
#include "auth/password_attempts.h"
#include "program_folder.h"

#include <QtTest>

using namespace mx;

namespace {
constexpr qint64 kNow = 1'700'000'000'000;
}

class PasswordAttemptsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusedWriteKeptInMemory()
    {
        mxtest::ProgramFolder folder;
        const AttemptSubject who = GroupAttempts(QStringLiteral("合同/2020"));
        QVERIFY(folder.exec(QStringLiteral("pragma query_only=1")));
        FailedAttempt last;
        for (int i = 0; i < 4; ++i)
            last = RecordFailedAttempt(folder.db(), who, kNow);
        QCOMPARE(last.failed, 4);
        QCOMPARE(last.delaySeconds, 4);
        QCOMPARE(AttemptWaitSeconds(folder.db(), who, kNow + 1000), 3);
        // The operator of the same name is another subject.
        QCOMPARE(AttemptWaitSeconds(folder.db(), OperatorAttempts(who.name), kNow), 0);
        QVERIFY(folder.exec(QStringLiteral("pragma query_only=0")));
        QCOMPARE(folder.count(QStringLiteral("select count(*) from mmcw")), 0);
        // Written again once the database takes it, and cleared from both.
        QCOMPARE(RecordFailedAttempt(folder.db(), who, kNow).failed, 5);
        QCOMPARE(folder.scalar(QStringLiteral("select cs from mmcw")), QStringLiteral("5"));
        ClearFailedAttempts(folder.db(), who);
        QCOMPARE(AttemptWaitSeconds(folder.db(), who, kNow), 0);
        QCOMPARE(folder.count(QStringLiteral("select count(*) from mmcw")), 0);
    }
};

QTEST_MAIN(PasswordAttemptsTest)
#include "test_password_attempts.moc"
