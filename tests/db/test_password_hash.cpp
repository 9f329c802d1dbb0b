// Test runs: sqlite (no archive).
// Stored passwords: salted Argon2id digests, older clear-text values.

#include "db/password_hash.h"

#include <QTest>

// Checks that a password verifies against what is stored for it, be that a salted Argon2id digest
// or plain text compared exactly. New digests come from HashPassword, while the table rows and the
// broken digests are fixed strings handed straight to PasswordMatches. The tests share one piece
// of state, the fast hashing switch, which is turned on before the first test and must be on again
// after any test that turns it off.
class PasswordHashTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { mx::UseFastPasswordHashing(true); }

    void digestIsSaltedAndVerifies()
    {
        const QString a = mx::HashPassword(QStringLiteral("口令'1"));
        const QString b = mx::HashPassword(QStringLiteral("口令'1"));
        QVERIFY(a.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(mx::IsHashedPassword(a));
        // Each call salts anew, so equal passwords give different digests and only PasswordMatches
        // can compare them.
        QVERIFY(a != b);
        QVERIFY(mx::PasswordMatches(QStringLiteral("口令'1"), a));
        QVERIFY(mx::PasswordMatches(QStringLiteral("口令'1"), b));
        QVERIFY(!mx::PasswordMatches(QStringLiteral("口令'2"), a));
        QVERIFY(!mx::PasswordMatches(QString(), a));
        QVERIFY(!mx::PasswordMatches(a, a));  // the digest itself is no password
    }

    void emptyPasswordHasADigestToo()
    {
        const QString d = mx::HashPassword(QString());
        QVERIFY(mx::IsHashedPassword(d));
        QVERIFY(mx::PasswordMatches(QString(), d));
        QVERIFY(!mx::PasswordMatches(QStringLiteral(" "), d));
    }

    void interactiveLimitsByDefault()
    {
        mx::UseFastPasswordHashing(false);
        const QString d = mx::HashPassword(QStringLiteral("x"));
        // Restored before the checks, because a failing QVERIFY returns at once and would leave
        // the slow setting to later tests.
        mx::UseFastPasswordHashing(true);
        // Argon2 counts m in KiB, so 65536 is 64 MiB, gone over in t=2 passes.
        QVERIFY(d.contains(QLatin1String("m=65536,t=2")));
        QVERIFY(mx::PasswordMatches(QStringLiteral("x"), d));
        QVERIFY(!mx::HashPassword(QStringLiteral("x")).contains(QLatin1String("m=65536")));
    }

    void clearTextValues_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("matches");
        QTest::newRow("equal") << "abc" << "abc" << true;
        QTest::newRow("case differs") << "ABC" << "abc" << false;
        QTest::newRow("trailing blank") << "abc " << "abc" << false;
        QTest::newRow("both empty") << "" << "" << true;
        QTest::newRow("empty stored") << "abc" << "" << false;
        QTest::newRow("empty typed") << "" << "abc" << false;
        QTest::newRow("looks like a digest prefix") << "$argon2" << "$argon2" << true;
    }

    void clearTextValues()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, matches);
        // Makes sure the row really exercises the text comparison, even "$argon2", which begins
        // like a digest.
        QVERIFY(!mx::IsHashedPassword(stored));
        QCOMPARE(mx::PasswordMatches(typed, stored), matches);
    }

    void brokenDigestNeverMatches()
    {
        QVERIFY(!mx::PasswordMatches(QStringLiteral("x"), QStringLiteral("$argon2id$garbage")));
        // Equal strings would match as clear text, so this shows that a malformed digest doesn't
        // fall back to that comparison.
        QVERIFY(!mx::PasswordMatches(QStringLiteral("$argon2id$garbage"), QStringLiteral("$argon2id$garbage")));
    }
};

QTEST_GUILESS_MAIN(PasswordHashTest)
#include "test_password_hash.moc"
