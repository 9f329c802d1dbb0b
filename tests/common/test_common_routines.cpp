// Date, time and weekday texts, size texts, permission tests and the log writer.
#include "common/date_text.h"
#include "common/log_writer.h"
#include "common/permission.h"
#include "common/session.h"
#include "common/size_text.h"
#include "common/ui/session_checks.h"
#include "platform/ui/dialogs.h"
#include "program_folder.h"

#include <QtTest>

using namespace mx;

class CommonRoutinesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The hooks must be in place before a routine can open a dialog; the log tests read the
    // recorded dialogs instead of facing a real one.
    void initTestCase() { mxtest::InstallHooks(); }
    // Runs before each test function and each data row, so that a dialog recorded by one cannot
    // satisfy or spoil the checks of the next.
    void init() { platform::DialogHook::clearShown(); }

    void dateText_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        // Month, day, minute and second have one digit each, so a missing leading zero would show.
        const QDateTime d(QDate(2021, 3, 5), QTime(13, 4, 9));
        QTest::newRow("dash") << d << "-" << "2021-03-05";
        // An empty separator does not mean "nothing between": it selects the form with Chinese
        // units. The bar in the next row is what gives the bare digits.
        QTest::newRow("empty") << d << "" << "2021年03月05日";
        QTest::newRow("bar") << d << "|" << "20210305";
        QTest::newRow("slash") << d << "/" << "2021/03/05";
        QTest::newRow("two digits") << QDateTime(QDate(1999, 12, 31), QTime()) << "-" << "1999-12-31";
        // Only month and day are padded; a year below 1000 keeps its three digits.
        QTest::newRow("year unpadded") << QDateTime(QDate(999, 1, 1), QTime()) << "-" << "999-01-01";
    }
    void dateText()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        QCOMPARE(DateText(when, separator), expected);
    }

    void timeText_data()
    {
        QTest::addColumn<QTime>("when");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("expected");
        QTest::newRow("style 0") << QTime(13, 4, 9) << 0 << "13:04:09";
        QTest::newRow("style 1") << QTime(13, 4, 9) << 1 << "13时04分09秒";
        // Style 2 takes 12 off the hours after noon, 13 - 12 = 1, and adds no mark for morning or
        // afternoon, so 01:04:09 can stand for either.
        QTest::newRow("style 2 afternoon") << QTime(13, 4, 9) << 2 << "01:04:09";
        // The hour 0 stays 00 and does not become 12, and noon below stays 12. Only hours from 13
        // on are reduced.
        QTest::newRow("style 2 midnight") << QTime(0, 30, 0) << 2 << "00:30:00";
        QTest::newRow("style 2 noon") << QTime(12, 0, 5) << 2 << "12:00:05";
        QTest::newRow("style 2 late") << QTime(23, 59, 59) << 2 << "11:59:59";
        // An unknown style falls back to the 24-hour form of style 0.
        QTest::newRow("other style") << QTime(7, 8, 9) << 5 << "07:08:09";
    }
    void timeText()
    {
        QFETCH(QTime, when);
        QFETCH(int, style);
        QFETCH(QString, expected);
        QCOMPARE(TimeText(QDateTime(QDate(2021, 3, 5), when), style), expected);
    }

    void weekdayText_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("expected");
        // Qt numbers Sunday as 7 and Monday as 1, so the two ends of the week, the likely places
        // for an offset error, are both covered.
        QTest::newRow("sunday") << QDate(2021, 3, 7) << "星期日";
        QTest::newRow("monday") << QDate(2021, 3, 8) << "星期一";
        QTest::newRow("friday") << QDate(2021, 3, 5) << "星期五";
        QTest::newRow("saturday") << QDate(2021, 3, 6) << "星期六";
    }
    void weekdayText()
    {
        QFETCH(QDate, day);
        QFETCH(QString, expected);
        QCOMPARE(WeekdayText(QDateTime(day, QTime(10, 0))), expected);
    }

    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << "0BYTE";
        QTest::newRow("1023") << qint64(1023) << "1023BYTE";
        QTest::newRow("1024") << qint64(1024) << "1KB";
        QTest::newRow("1536") << qint64(1536) << "1.5KB";
        // 1234 / 1024 = 1.205..., rounded to two places. Trailing zeros are dropped, as 1KB and
        // 1.5KB show.
        QTest::newRow("rounded") << qint64(1234) << "1.21KB";
        // The unit is chosen from the bytes before rounding: 1048575 is below 1048576, so it stays
        // in KB, and 1023.999 then rounds to 1024.
        QTest::newRow("just below 1MB") << qint64(1048575) << "1024KB";
        QTest::newRow("1MB") << qint64(1048576) << "1MB";
        QTest::newRow("2.25MB") << qint64(2359296) << "2.25MB";
        // MB is the largest unit: 5368709120 / 1048576 = 5120. The value does not fit into 32
        // bits, so this also guards the width of the calculation.
        QTest::newRow("large") << qint64(5368709120LL) << "5120MB";
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QCOMPARE(SizeText(bytes), expected);
    }

    // TruncatedNumber, and the size limit it gives (never above the largest).
    void truncatedNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<qint64>("limit");
        // QTest checks the type of each streamed value against its column, so the constant is
        // first brought to qint64.
        const qint64 largest = kLargestSizeLimitMB;
        QTest::newRow("decimal") << "25.7" << qint64(25) << qint64(25);
        // The fraction is cut towards zero, so -3.9 gives -3 where rounding down would give -4.
        // The limit is bounded from above only and lets negative values through.
        QTest::newRow("negative") << "-3.9" << qint64(-3) << qint64(-3);
        QTest::newRow("blanks") << " 7 " << qint64(7) << qint64(7);
        QTest::newRow("no number") << "abc" << qint64(0) << qint64(0);
        QTest::newRow("empty") << "" << qint64(0) << qint64(0);
        // "nan" can be read as a floating-point value, and converting that to an integer is
        // undefined in C++, so it has to be caught and turned into 0.
        QTest::newRow("not a number") << "nan" << qint64(0) << qint64(0);
        QTest::newRow("the largest limit") << "900.9" << qint64(900) << largest;
        QTest::newRow("above the largest limit") << "2000" << qint64(2000) << largest;
        // Twenty nines are about 1e20, beyond the qint64 maximum of about 9.22e18. The result
        // stops at that maximum and does not wrap to a negative number.
        QTest::newRow("twenty nines") << "99999999999999999999" << std::numeric_limits<qint64>::max() << largest;
        QTest::newRow("huge") << "1e30" << std::numeric_limits<qint64>::max() << largest;
        QTest::newRow("huge negative") << "-1e30" << std::numeric_limits<qint64>::min()
                                       << std::numeric_limits<qint64>::min();
    }
    void truncatedNumber()
    {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        QFETCH(qint64, limit);
        QCOMPARE(TruncatedNumber(text), expected);
        QCOMPARE(SizeLimitFromText(text), limit);
    }

    void permissionCheck_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("expected");
        QTest::newRow("held") << "增加|修改|" << false << "修改" << true;
        // A right matches as a whole entry between the bars. A plain substring search would find
        // 修改 inside 批量修改 and grant too much.
        QTest::newRow("longer name only") << "批量修改|" << false << "修改" << false;
        QTest::newRow("empty list") << "" << false << "增加" << false;
        QTest::newRow("all rights") << "" << true << "系统日志" << true;
        QTest::newRow("case sensitive") << "abc|" << false << "ABC" << false;
        // Each string contains the empty string, so a substring test would answer true here; an
        // empty name must grant nothing.
        QTest::newRow("empty name") << "增加|" << false << "" << false;
    }
    void permissionCheck()
    {
        QFETCH(QString, rights);
        QFETCH(bool, all);
        QFETCH(QString, name);
        QFETCH(bool, expected);
        // session() is shared state that outlives a row. Both fields are set each time, so
        // AllRights from one row cannot decide the next.
        session().OperatorRights = rights;
        session().AllRights = all;
        QCOMPARE(PermissionCheck(name), expected);
    }

    void logTextAndNameWithQuotesStoredUnchanged()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession(QStringLiteral("O'Brien")));
        // The quote and the semicolon would end the statement and drop the log table if the text
        // were pasted into SQL. The checks below find the table in place and the text unchanged.
        const QString text = QStringLiteral("增加文件：0000000001，it's '; drop table rz; --.txt");
        LogWriter(text);
        QCOMPARE(folder.count(QStringLiteral("select count(*) from rz")), qint64(1));
        QCOMPARE(folder.scalar(QStringLiteral("select nr from rz")), text);
        QCOMPARE(folder.scalar(QStringLiteral("select czy from rz")), QStringLiteral("O'Brien"));
        const QString sj = folder.scalar(QStringLiteral("select sj from rz"));
        // The time comes from the clock, so only its form is checked: four-digit year, two digits
        // elsewhere, and a space between date and time.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(sj).hasMatch(),
                 qPrintable(sj));
        QVERIFY(platform::DialogHook::shown().isEmpty());
    }

    // A log entry that cannot be written is reported in a dialog and the caller goes on: the
    // second call runs as usual after the first has failed.
    void logWriterOnReadOnlyDatabaseReports()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // A database that refuses every write (on the server too).
        QVERIFY(folder.exec(QStringLiteral("pragma query_only=1")));
        LogWriter(QStringLiteral("一"));
        LogWriter(QStringLiteral("二"));
        // Two failed writes give two dialogs, so the message is not held back after the first.
        QCOMPARE(platform::DialogHook::shownTexts(), QStringList({QStringLiteral("写出日志失败!"), QStringLiteral("写出日志失败!")}));
        QCOMPARE(platform::DialogHook::shown().first().title, QStringLiteral("提示"));
        QCOMPARE(platform::DialogHook::shown().first().icon, platform::Icon::None);
        // Writing is allowed again before the count, which must still be 0: the failed entries are
        // lost and are not stored later.
        QVERIFY(folder.exec(QStringLiteral("pragma query_only=0")));
        QCOMPARE(folder.count(QStringLiteral("select count(*) from rz")), qint64(0));
    }
};

QTEST_MAIN(CommonRoutinesTest)
#include "test_common_routines.moc"
