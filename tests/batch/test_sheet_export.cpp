// Test runs: sqlite (what it checks does not depend on the backend).
// The export routine shared by the list and log exports (column letters,
// cells, progress, failures) and the column choice kept in dc.dat.
#include "batch/column_choice.h"
#include "batch/sheet_export.h"
#include "platform/ini_file.h"
#include "platform/spreadsheet_app.h"
#include "workbook_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace mx;

namespace {

// Rows held in memory as the source of an export. The column count comes from the titles alone,
// and value() gives an empty text for an index out of range, so a row shorter than the titles
// reads as empty cells at its end.
class TableRows : public SheetRows {
public:
    QStringList titles;
    QList<QStringList> cells;
    int columnCount() const override { return int(titles.size()); }
    int rowCount() const override { return int(cells.size()); }
    QString title(int column) const override { return titles.value(column); }
    QString text(int row, int column) const override { return cells.value(row).value(column); }
};

}  // namespace

class SheetExportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test function. The workbook folder is set globally and outlives the test
    // that set it, while the temporary folder it points to is deleted when that test returns.
    void cleanup() { platform::SetWorkbookFolder(QString()); }

    // Columns count from 1 and the letters have no zero digit: 26 is Z, 27 starts again at AA, 702
    // (26 * 26 + 26) is ZZ and 703 needs a third letter. 0 is no column and gives an empty text.
    void columnLetters_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("letters");
        QTest::newRow("1") << 1 << QStringLiteral("A");
        QTest::newRow("26") << 26 << QStringLiteral("Z");
        QTest::newRow("27") << 27 << QStringLiteral("AA");
        QTest::newRow("52") << 52 << QStringLiteral("AZ");
        QTest::newRow("53") << 53 << QStringLiteral("BA");
        QTest::newRow("702") << 702 << QStringLiteral("ZZ");
        QTest::newRow("703") << 703 << QStringLiteral("AAA");
        QTest::newRow("0") << 0 << QString();
    }

    void columnLetters()
    {
        QFETCH(int, k);
        QFETCH(QString, letters);
        QCOMPARE(ColumnLetters(k), letters);
        // The address goes there and back: it is made from numbers that count from 1 and parsed
        // into indexes that count from 0, so column 27, row 7 must come back as 26 and 6. Column 0
        // has no letters to make an address of.
        if (k > 0) {
            int row = -1;
            int column = -1;
            QVERIFY(platform::ParseCellAddress(CellAddress(k, 7), &row, &column));
            QCOMPARE(column, k - 1);
            QCOMPARE(row, 6);
        }
    }

    void writesTitlesAndRowsAsText()
    {
        QTemporaryDir dir;
        platform::SetWorkbookFolder(dir.path());
        TableRows rows;
        // 28 columns go past Z, so cells in AA and AB are written too.
        for (int k = 1; k <= 28; ++k)
            rows.titles << QStringLiteral("标题%1").arg(k);
        for (int i = 0; i < 3; ++i) {
            QStringList texts;
            for (int k = 1; k <= 28; ++k)
                texts << QStringLiteral("%1-%2").arg(i + 1).arg(k);
            rows.cells << texts;
        }
        // Texts a spreadsheet could take for numbers: as a number, the first would lose its
        // leading zeros. The empty text sits in the middle of its row, so the cells after it must
        // not move to the left.
        rows.cells[1][0] = QStringLiteral("0000000007");
        rows.cells[1][1] = QStringLiteral("3.50KB");
        rows.cells[2][2] = QString();
        SheetExport run;
        run.what = QStringLiteral("文件列表");
        QStringList opened;
        // Stands in for opening the finished workbook and keeps each path it is given. The
        // comparison below wants exactly one call, with the path the export itself put into
        // run.path.
        run.opener = [&opened](const QString& path) {
            opened << path;
            return true;
        };
        QList<QPair<int, int>> reports;
        run.progress = [&reports](int rowsDone, int cellsDone) { reports.append({rowsDone, cellsDone}); };
        QCOMPARE(ExportSheet(rows, run), SheetExportResult::Written);
        QCOMPARE(opened, QStringList{run.path});
        // The last report must cover all 3 rows and 28 cells. With no report at all, value(-1)
        // yields (0, 0) and the comparison fails instead of reading outside the list.
        QCOMPARE(reports.value(reports.size() - 1), qMakePair(3, 28));

        const mxtest::Workbook book = mxtest::ReadWorkbook(run.path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        // One row of titles and three of data. Workbook rows count from 1, so data row i is found
        // at i + 2.
        QCOMPARE(book.rows.size(), 4);
        QCOMPARE(book.rowValues(1), rows.titles);
        for (int i = 0; i < 3; ++i) {
            QStringList expected = rows.cells[i];
            // Only empty texts at the end are left out of the expectation; the one in the middle
            // of the third row stays.
            while (expected.last().isEmpty())
                expected.removeLast();
            QCOMPARE(book.rowValues(i + 2), expected);
            QCOMPARE(book.heights.value(i + 2), 20.0);
        }
        QCOMPARE(book.heights.value(1), 20.0);
        // Each row has all 28 cells, the empty one included. The format @ marks a cell as text and
        // the type s a shared string, so nothing is stored as a number; an empty cell needs the
        // format but not the type.
        for (const auto& row : book.rows) {
            QCOMPARE(row.size(), 28);
            for (const mxtest::SheetCell& cell : row) {
                QCOMPARE(cell.format, QStringLiteral("@"));
                if (!cell.value.isEmpty())
                    QCOMPARE(cell.type, QStringLiteral("s"));
            }
        }
    }

    void nothingIsDoneWhenNoWorkbookCanBeMade()
    {
        QTemporaryDir dir;
        // An ordinary file takes the place of the folder, so no workbook can be created below it,
        // whatever rights the user running the test has.
        QFile blocker(dir.filePath(QStringLiteral("文档")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        platform::SetWorkbookFolder(blocker.fileName());
        TableRows rows;
        rows.titles << QStringLiteral("操作时间");
        rows.cells << QStringList{QStringLiteral("2026-12-01 08:00:00")};
        SheetExport run;
        bool reported = false;
        bool opened = false;
        run.progress = [&reported](int, int) { reported = true; };
        run.opener = [&opened](const QString&) { return opened = true; };
        // The failure must come before any row is reported and before the opener is called; the
        // caller gets only the result and an error text.
        QCOMPARE(ExportSheet(rows, run), SheetExportResult::CannotCreate);
        QVERIFY(!run.error.isEmpty());
        QVERIFY(!reported);
        QVERIFY(!opened);
    }

    void columnChoiceRoundTrips()
    {
        QTemporaryDir dir;
        const QString file = ColumnChoiceFile(dir.path());
        QCOMPARE(file, dir.filePath(QStringLiteral("dc.dat")));
        // With no file yet the answer is "0", the value for nothing kept.
        QCOMPARE(ReadColumnChoice(file, QStringLiteral("文件列表")), QStringLiteral("0"));
        const QStringList titles{QStringLiteral("文件编号"), QStringLiteral("名称"), QStringLiteral("Size")};
        QVERIFY(WriteColumnChoice(file, QStringLiteral("文件列表"), true, {titles[0], titles[2]}));
        // Passing false keeps nothing: the title given is dropped and the list reads as "0" again.
        // It also must leave the entry of the other list in the same section alone.
        QVERIFY(WriteColumnChoice(file, QStringLiteral("系统日志"), false, {titles[1]}));
        QCOMPARE(ReadColumnChoice(file, QStringLiteral("文件列表")), QStringLiteral("文件编号，Size，"));
        QCOMPARE(ReadColumnChoice(file, QStringLiteral("系统日志")), QStringLiteral("0"));
        QFile text(file);
        QVERIFY(text.open(QIODevice::ReadOnly));
        const QString stored = QString::fromUtf8(text.readAll());
        // Each title is followed by a full-width comma, the last one too.
        QVERIFY2(stored.contains(QStringLiteral("[dc]")) && stored.contains(QStringLiteral("文件列表=文件编号，Size，")),
                 qPrintable(stored));
        const ColumnChoice choice = ReadChoiceValue(ReadColumnChoice(file, QStringLiteral("文件列表")), titles);
        QVERIFY(choice.remembered);
        QCOMPARE(choice.ticked, (QList<int>{0, 2}));
        QVERIFY(!choice.all);
    }

    // Each part of the value ticks the first title that starts with it, ignoring case: "SI" finds
    // "size" at index 3, and "名" ticks 名称 at 1 but not 名称2. "0" means nothing was kept, whereas an
    // empty value is a remembered choice with no column ticked.
    void readChoiceValue_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<bool>("all");
        const QStringList four{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("名称2"),
                               QStringLiteral("size")};
        const QStringList three{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("大小")};
        QTest::newRow("nothing kept") << four << QStringLiteral("0") << false << QList<int>{} << false;
        QTest::newRow("every column") << three << QStringLiteral("编号，名称，大小，") << true << QList<int>{0, 1, 2}
                                      << true;
        QTest::newRow("a prefix, any case") << four << QStringLiteral("编，SI，") << true << QList<int>{0, 3} << false;
        QTest::newRow("the first title of the prefix") << four << QStringLiteral("名，") << true << QList<int>{1}
                                                       << false;
        // A title renamed since: as many parts as columns, yet one is not ticked.
        QTest::newRow("a title that no longer matches")
            << four << QStringLiteral("编号，名称，旧标题，Size，") << true << QList<int>{0, 1, 3} << false;
        QTest::newRow("kept but empty") << four << QString() << true << QList<int>{} << false;
    }

    void readChoiceValue()
    {
        QFETCH(QStringList, titles);
        QFETCH(QString, value);
        QFETCH(bool, remembered);
        QFETCH(QList<int>, ticked);
        QFETCH(bool, all);
        const ColumnChoice choice = ReadChoiceValue(value, titles);
        QCOMPARE(choice.remembered, remembered);
        QCOMPARE(choice.ticked, ticked);
        QCOMPARE(choice.all, all);
    }
};

// Creates only a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(SheetExportTest)
#include "test_sheet_export.moc"
