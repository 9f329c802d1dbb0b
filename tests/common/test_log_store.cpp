// The statements of the log viewer: the shapes of its conditions, what the
// filters find (combined by "and", both ends of the range included, typed
// quotes kept as text, % and _ as the wildcards of like), the deletion of a
// range and the operators who may sign in.
#include "common/log_store.h"
#include "db/sql_dialect.h"
#include "program_folder.h"

#include <QtTest>

using namespace mx;

namespace {

// One row of rz as UTF-8 literals. The fields stand in the order of the insert in addEntries and
// of the selected columns, so sj, czy and nr are read back as columns 0, 1 and 2.
struct Entry {
    const char* sj;
    const char* czy;
    const char* nr;
};

// Stored in this order (the ids rise): the list shows them the other way round.
const Entry kEntries[] = {
    {"2026-11-30 23:59:59", "Admin", "增加文件：0000000001，甲.doc"},
    {"2026-12-01 00:00:00", "张三", "阅览文件：0000000002，乙.doc"},
    {"2026-12-15 10:00:00", "Admin", "删除文件：0000000003，O'Brien.doc"},
    {"2026-12-20 11:00:00", "张三丰", "修改文件：0000000004，100%.doc"},
    {"2026-12-31 23:59:59", "李四", "导出文件：0000000005，丙_1.doc"},
    {"2027-01-01 00:00:00", "Admin", "批量增加：0000000006，丁.doc"},
};

// Empties rz before filling it, so that the row counts and results below depend on kEntries alone.
// Returns false at the first statement that fails.
bool addEntries(mxtest::ProgramFolder& folder)
{
    if (!folder.exec(QStringLiteral("delete from rz")))
        return false;
    for (const Entry& e : kEntries) {
        // The values are bound to the placeholders, so the quote in O'Brien and the percent sign
        // in 100% need no escaping on the way in.
        if (!folder.db().ExecuteSql(QStringLiteral("insert into rz(sj,czy,nr) values (?,?,?)"),
                                    {QString::fromUtf8(e.sj), QString::fromUtf8(e.czy), QString::fromUtf8(e.nr)}))
            return false;
    }
    return true;
}

// The nr column of the rows in the order they were read; comparing this list checks the sorting as
// well as the selection.
QStringList contents(const LogRows& rows)
{
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.text(r, 2).toString();
    return out;
}

// The text of an entry by its index in kEntries, which must be 0 to 5. The expected lists use it:
// nr(2) is the O'Brien entry.
QString nr(int entry)
{
    return QString::fromUtf8(kEntries[entry].nr);
}

// The range used by the filters. Entries 1 and 4 lie on its first and last second, while entries 0
// and 5 miss it by one second on either side, so a wrong comparison at either end changes the
// result.
const QDate kFirst(2026, 12, 1);
const QDate kLast(2026, 12, 31);

}  // namespace

class LogStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The shapes are compared as exact strings, blanks included. A filled filter adds one "like ?
    // and" with one value, an empty one adds neither, and the two days come last in both the text
    // and the values.
    void conditionShapes_data()
    {
        QTest::addColumn<QString>("operatorText");
        QTest::addColumn<QString>("contentText");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("values");
        // Compares the first ten characters of sj, the day without the time. An entry at 23:59:59
        // on the last day therefore still counts as inside the range.
        const QString range = QStringLiteral(" format(mid(sj,1,10),'yyyy-mm-dd') between ? and ?");
        const QStringList days{QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31")};
        QTest::newRow("dates only") << QString() << QString() << QStringLiteral(" where ") + range << days;
        QTest::newRow("operator") << QStringLiteral("张三") << QString()
                                  << QStringLiteral(" where  czy like ? and ") + range
                                  << QStringList{QStringLiteral("%张三%")} + days;
        QTest::newRow("words") << QString() << QStringLiteral("删除") << QStringLiteral(" where  nr like ? and ") + range
                               << QStringList{QStringLiteral("%删除%")} + days;
        // Four placeholders face four values in the same order: operator, words, first day, last
        // day. The quotes are neither doubled nor removed; the values are just wrapped in percent
        // signs.
        QTest::newRow("both, a quote as it is")
            << QStringLiteral("O'Neil") << QStringLiteral("a'b")
            << QStringLiteral(" where  czy like ? and  nr like ? and ") + range
            << QStringList{QStringLiteral("%O'Neil%"), QStringLiteral("%a'b%")} + days;
    }

    void conditionShapes()
    {
        QFETCH(QString, operatorText);
        QFETCH(QString, contentText);
        QFETCH(QString, where);
        QFETCH(QStringList, values);
        // The parentheses around the braced LogCondition keep the preprocessor from taking its
        // comma as a separator of QCOMPARE's arguments.
        QCOMPARE(LogQueryCondition(SqliteDialect(), {kFirst, kLast, operatorText, contentText}), (LogCondition{where, values}));
        // The range condition has one blank after "where", whereas the query condition with dates
        // only has two.
        QCOMPARE(LogRangeCondition(SqliteDialect(), kFirst, kLast),
                 (LogCondition{QStringLiteral(" where format(mid(sj,1,10),'yyyy-mm-dd') between ? and ?"),
                               {QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31")}}));
        // The condition goes in unchanged between the table name and the order. Sorting by falling
        // id is what puts the newest entry first.
        QCOMPARE(LogSelectStatement(QStringLiteral(" where x")), QStringLiteral("select sj,czy,nr from rz  where x order by id desc"));
    }

    // All rows search the December range, so entries 0 and 5 may not turn up in any result. The
    // expected indexes fall because the ids do.
    void filtersFind_data()
    {
        QTest::addColumn<QString>("operatorText");
        QTest::addColumn<QString>("contentText");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("the range, both ends included, newest first") << QString() << QString()
                                                                    << QStringList{nr(4), nr(3), nr(2), nr(1)};
        // The pattern is %张三%, so 张三丰 in entry 3 is found along with 张三 in entry 1.
        QTest::newRow("part of an operator's name") << QStringLiteral("张三") << QString() << QStringList{nr(3), nr(1)};
        QTest::newRow("operator and words") << QStringLiteral("张三") << QStringLiteral("阅览") << QStringList{nr(1)};
        // 李四 matches entry 4 and 阅览 matches entry 1. Joined by "and" they leave nothing; joined by
        // "or" they would give both.
        QTest::newRow("words of another operator") << QStringLiteral("李四") << QStringLiteral("阅览") << QStringList{};
        QTest::newRow("a quote is text") << QString() << QStringLiteral("O'Brien") << QStringList{nr(2)};
        // Spliced into the statement, this text would make the condition true for other rows. As a
        // bound value it is searched for literally, and no entry contains it.
        QTest::newRow("typed SQL stays text") << QString() << QStringLiteral("' or '1'='1") << QStringList{};
        QTest::newRow("typed SQL in the operator") << QStringLiteral("%' or czy like '%") << QString() << QStringList{};
        QTest::newRow("% is a wildcard") << QString() << QStringLiteral("文件%0003") << QStringList{nr(2)};
        QTest::newRow("_ is a wildcard") << QString() << QStringLiteral("丙_1") << QStringList{nr(4)};
        // No entry holds 删_文件 as typed, so the hit on 删除文件 in entry 2 requires the underscore to
        // stand for 除.
        QTest::newRow("_ matches one character") << QString() << QStringLiteral("删_文件") << QStringList{nr(2)};
    }

    void filtersFind()
    {
        QFETCH(QString, operatorText);
        QFETCH(QString, contentText);
        QFETCH(QStringList, found);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(addEntries(folder));
        LogRows rows;
        QVERIFY(ReadLogRows(folder.db(), LogQueryCondition(folder.db().Dialect(), {kFirst, kLast, operatorText, contentText}), &rows));
        QCOMPARE(contents(rows), found);
        // Reading must leave the table as it was: all six entries are still there.
        QCOMPARE(folder.count(QStringLiteral("select count(*) from rz")), qint64(std::size(kEntries)));
        // The nr texts are all different, so nr identifies the entry a row came from, and its time
        // and operator can be checked against that entry.
        for (int r = 0; r < rows.rowCount(); ++r) {
            for (const Entry& e : kEntries) {
                if (rows.text(r, 2) == QString::fromUtf8(e.nr)) {
                    QCOMPARE(rows.text(r, 0).toString(), QString::fromUtf8(e.sj));
                    QCOMPARE(rows.text(r, 1).toString(), QString::fromUtf8(e.czy));
                }
            }
        }
    }

    // The first read has to succeed and fill rows. Without it, the zero at the end would not show
    // that a failed read clears what the object held before.
    void aQueryThatFailsGivesNoRows()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(addEntries(folder));
        LogRows rows;
        QVERIFY(ReadLogRows(folder.db(), LogRangeCondition(folder.db().Dialect(), kFirst, kLast), &rows));
        QVERIFY(rows.rowCount() > 0);
        QVERIFY(folder.exec(QStringLiteral("drop table rz")));
        QVERIFY(!ReadLogRows(folder.db(), LogRangeCondition(folder.db().Dialect(), kFirst, kLast), &rows));
        QCOMPARE(rows.rowCount(), 0);
    }

    // Entry 3 is from 11:00 on the last day of the range, so the whole of that day must go.
    // Entries 1 to 3 are deleted and 0, 4 and 5 remain.
    void deletesTheRangeOnly()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(addEntries(folder));
        QVERIFY(DeleteLogRange(folder.db(), kFirst, QDate(2026, 12, 20)));
        LogRows rows;
        // An empty condition reads the table without a filter, which makes the entries outside the
        // deleted range visible too.
        QVERIFY(ReadLogRows(folder.db(), LogCondition{}, &rows));
        QCOMPARE(contents(rows), (QStringList{nr(5), nr(4), nr(0)}));
        QCOMPARE(LogDeletedText(kFirst, QDate(2026, 12, 20)), QStringLiteral("清除日志：2026-12-01 至 2026-12-20"));
    }

    void aRefusedDeletionKeepsEverything()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(addEntries(folder));
        // The trigger raises an error before a row is deleted, and SQLite's abort undoes the
        // statement. DeleteLogRange must then report false and all six entries must remain.
        QVERIFY(folder.exec(QStringLiteral("create trigger keep_rz before delete on rz begin select raise(abort, 'kept'); end")));
        QVERIFY(!DeleteLogRange(folder.db(), kFirst, kLast));
        QCOMPARE(folder.count(QStringLiteral("select count(*) from rz")), qint64(std::size(kEntries)));
    }

    // Admin is not inserted here but is expected at the head of the list. 李四 has the zt value 禁用
    // and must be left out; the other two have 可用.
    void operatorsWhoMaySignIn()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(folder.exec(QStringLiteral("insert into czygl(yhm,zt) values ('张三','可用')")));
        QVERIFY(folder.exec(QStringLiteral("insert into czygl(yhm,zt) values ('李四','禁用')")));
        QVERIFY(folder.exec(QStringLiteral("insert into czygl(yhm,zt) values ('王五','可用')")));
        QCOMPARE(ReadSignInOperators(folder.db()),
                 (QStringList{QStringLiteral("Admin"), QStringLiteral("张三"), QStringLiteral("王五")}));
    }
};

// Runs the tests under a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(LogStoreTest)
#include "test_log_store.moc"
