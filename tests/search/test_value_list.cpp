// Test runs: sqlite (what it checks does not depend on the backend).
// The value box's values read as the operator types: for every text typed
// (longer, shorter, another case, quotes, wildcards, Chinese) the values
// that begin with it exactly as like finds them, whether read anew or
// narrowed from a complete page in memory; an incomplete page is a page of
// those values.

#include "../db/db_fixture.h"

#include "db/password_hash.h"
#include "db/sqlite/sqlite_access.h"
#include "search/value_list.h"

#include <QTest>

#include <memory>

using mx::testing::TempDatabase;

namespace {

// The distinct values of b1 that begin with typed, ASCII letters folded,
// as bare SQLite finds them (lower() folds ASCII only, as like does).
QStringList Expected(TempDatabase& t, const QString& typed)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(mx::SqliteHandle(t.db),
                       "select distinct b1 from wj where substr(lower(b1),1,length(?1))=lower(?1) order by b1", -1, &stmt,
                       nullptr);
    const QByteArray bytes = typed.toUtf8();
    sqlite3_bind_text(stmt, 1, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
    QStringList values;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return values;
}

}  // namespace

class ValueListTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { mx::UseFastPasswordHashing(true); }

    void theValuesAreThoseLikeFinds_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("complete pages, narrowed in memory") << 1000;
        QTest::newRow("pages of two, read anew") << 2;
    }
    void theValuesAreThoseLikeFinds()
    {
        QFETCH(int, page);
        TempDatabase t(QStringLiteral("pw"), TempDatabase::Prepared);
        const char* const values[] = {"abc",  "ABd",  "abc",  "Abc x", "a%c",  "a_c", "ab_",  "o'Brien", "O'brien",
                                      "合同", "合同书", "合", "5%",   "50",    "Äb",   "äb",  "",     "x_y"};
        for (const char* v : values)
            t.exec(QStringLiteral("insert into wj(mc,b1) values ('f',?)"), {QString::fromUtf8(v)});
        mx::ValueList list(t.db, QStringLiteral("b1"), page);
        const char* const typed[] = {"", "a", "ab", "abc", "ab", "A", "a%", "a_", "ab_", "o'", "O'B", "合", "合同",
                                     "合同书", "5", "5%", "ä", "Ä", "x_", "q", "qz", ""};
        for (const char* text : typed) {
            const QString typedText = QString::fromUtf8(text);
            const QStringList got = list.valuesBeginning(typedText);
            const QStringList expected = Expected(t, typedText);
            if (expected.size() <= page) {
                QCOMPARE(got, expected);
            } else {
                QCOMPARE(got.size(), page);
                for (const QString& v : got)
                    QVERIFY2(expected.contains(v), qPrintable(typedText + QLatin1String(": ") + v));
            }
        }
    }
};

QTEST_MAIN(ValueListTest)
#include "test_value_list.moc"
